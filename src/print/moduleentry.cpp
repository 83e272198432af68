#include "servicemodule.h"

// The module's one exported symbol: everything else in it is hidden, so that its calls bind to
// its own functions and never to the program's functions of the same names.
extern "C" Q_DECL_EXPORT const print::service::Calls* likozor_print_service_calls()
{
    static const print::service::Calls calls{&print::service::printers, &print::service::choices,
                                             &print::service::print};
    return &calls;
}

#include "passwordanswers.h"
#include "servicemodule.h"

#include <cups/cups.h>

namespace {

void* beginPasswords(print::service::PasswordAsker asker, void* context, const QString& printer)
{
    return new print::service::PasswordAnswers(asker, context, printer);
}

void endPasswords(void* begun)
{
    delete static_cast<print::service::PasswordAnswers*>(begun);
}

QByteArray serviceAddress()
{
    return QByteArray(cupsServer()) + ':' + QByteArray::number(ippPort());
}

} // namespace

// The module's one exported symbol: everything else in it is local, so that its calls bind to
// its own functions and never to the program's functions of the same names.
extern "C" Q_DECL_EXPORT const print::service::Calls* likozor_print_service_calls()
{
    static const print::service::Calls calls{&print::service::printers,
                                             &print::service::choices,
                                             &print::service::print,
                                             &beginPasswords,
                                             &endPasswords,
                                             &print::service::PasswordAnswers::forgetAll,
                                             &serviceAddress};
    return &calls;
}

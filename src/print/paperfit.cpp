#include "printservice.h"

#include <print/layout/pagelayout.h>
#include <sheet/value/sheetvalue.h>

// Pure, with no call to the print service: the program's dialog and the print module each
// build it in.
namespace print::service {

bool holdsThePage(const Paper& paper)
{
    static const QSizeF needed = neededSize(layOut(sheet::storedTemplate()));
    const double shorter = qMin(paper.width, paper.length) / 100.0;
    return shorter >= qMax(needed.width(), needed.height());
}

} // namespace print::service

/*
 * Looks up the tab widget by object name, then the page inside it, and gives both or neither.
 */
#include "copiestab.h"

#include <QPrintDialog>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace print {

CopiesTab findCopiesTab(QPrintDialog& dialog)
{
    auto* tabs = dialog.findChild<QTabWidget*>(u"tabs"_s);
    QWidget* page = tabs ? tabs->findChild<QWidget*>(u"copiesTab"_s) : nullptr;
    if (!tabs || !page || tabs->indexOf(page) < 0)
        return {};
    return {tabs, page};
}

} // namespace print

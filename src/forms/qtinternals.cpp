/*
 * Finds parts of Qt's own widgets among their descendants, by object name or by type alone, and
 * gives null when nothing matches.
 */
#include "qtinternals.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace forms::qtinternals {

QSpinBox* calendarYearEditor(QCalendarWidget& calendar)
{
    return calendar.findChild<QSpinBox*>(u"qt_calendar_yearedit"_s);
}

// The cast is for access: QSpinBox declares event() protected, QObject public. The call is
// virtual, so it still ends in the spin box's own handling.
void giveToYearEditor(QSpinBox& editor, QKeyEvent* event)
{
    // Sent through the application, the key would come back to the filters that hand it here.
    static_cast<QObject&>(editor).event(event);
}

CopiesTab printDialogCopiesTab(QDialog& dialog)
{
    auto* tabs = dialog.findChild<QTabWidget*>(u"tabs"_s);
    QWidget* page = tabs ? tabs->findChild<QWidget*>(u"copiesTab"_s) : nullptr;
    // A page that exists but is not held as a tab has index -1 and counts as not found.
    if (!tabs || !page || tabs->indexOf(page) < 0)
        return {};
    return {tabs, page};
}

QComboBox* printDialogPrinterList(QDialog& dialog)
{
    return dialog.findChild<QComboBox*>(u"printers"_s);
}

QDialogButtonBox* dialogButtons(QDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>();
}

} // namespace forms::qtinternals

#include "qtinternals.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace forms::qtinternals {

QTableView* calendarTable(QCalendarWidget& calendar)
{
    return calendar.findChild<QTableView*>(u"qt_calendar_calendarview"_s);
}

QWidget* calendarNavigationBar(QCalendarWidget& calendar)
{
    return calendar.findChild<QWidget*>(u"qt_calendar_navigationbar"_s);
}

QSpinBox* calendarYearEditor(QCalendarWidget& calendar)
{
    return calendar.findChild<QSpinBox*>(u"qt_calendar_yearedit"_s);
}

void giveToYearEditor(QSpinBox& editor, QKeyEvent* event)
{
    // Sent through the application, the key would come back to the filters that hand it here.
    static_cast<QObject&>(editor).event(event);
}

QString calendarBarText(QCalendarWidget& calendar)
{
    const auto* month = calendar.findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    const auto* year = calendar.findChild<QToolButton*>(u"qt_calendar_yearbutton"_s);
    if (!month || !year)
        return {};
    return month->text() + u' ' + year->text();
}

} // namespace forms::qtinternals

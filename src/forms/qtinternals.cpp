/*
 * Looks up the parts of a QCalendarWidget by object name among all its descendants. Both the name
 * and the requested class must match, or the pointer is null, so a result needs a check before
 * use. The calendar keeps ownership of what is returned.
 */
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

QToolButton* calendarButton(QCalendarWidget& calendar, CalendarButton button)
{
    QString name;
    switch (button) {
    case CalendarButton::PreviousMonth:
        name = u"qt_calendar_prevmonth"_s;
        break;
    case CalendarButton::NextMonth:
        name = u"qt_calendar_nextmonth"_s;
        break;
    case CalendarButton::Month:
        name = u"qt_calendar_monthbutton"_s;
        break;
    case CalendarButton::Year:
        name = u"qt_calendar_yearbutton"_s;
        break;
    }
    return calendar.findChild<QToolButton*>(name);
}

// QSpinBox makes event() protected, so the call goes through QObject, where it is public; being
// virtual, it still reaches the spin box's own handler.
void giveToYearEditor(QSpinBox& editor, QKeyEvent* event)
{
    // Sent through the application, the key would come back to the filters that hand it here.
    static_cast<QObject&>(editor).event(event);
}

QString calendarBarText(QCalendarWidget& calendar)
{
    const QToolButton* month = calendarButton(calendar, CalendarButton::Month);
    const QToolButton* year = calendarButton(calendar, CalendarButton::Year);
    // With either button missing the text is empty, never a month or a year alone.
    if (!month || !year)
        return {};
    return month->text() + u' ' + year->text();
}

} // namespace forms::qtinternals

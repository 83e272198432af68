#include "qtinternals.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace forms::qtinternals {

QSpinBox* calendarYearEditor(QCalendarWidget& calendar)
{
    return calendar.findChild<QSpinBox*>(u"qt_calendar_yearedit"_s);
}

void giveToYearEditor(QSpinBox& editor, QKeyEvent* event)
{
    // Sent through the application, the key would come back to the filters that hand it here.
    static_cast<QObject&>(editor).event(event);
}

} // namespace forms::qtinternals

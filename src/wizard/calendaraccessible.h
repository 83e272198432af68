#pragma once

#include <QDate>
#include <QString>

class QCalendarWidget;
class QWidget;

namespace wizard {

// The month and year on view as the calendar's navigation bar shows them: "апрель 1980".
QString shownMonthText(QCalendarWidget& calendar);

// A date as a screen reader says it, as the result sheet writes it: "15 марта 1965".
QString spokenDate(QDate date);

// Makes the calendar's table read by a screen reader as a table of dates: the table gives the
// month and year on view as its description (the navigation bar's text), each day cell its
// whole date as its name, each header cell the full name of its day of the week, and the
// focused cell the table's own accessible description, where announcements come before Qt 6.8.
// For the calendar's table, once the calendar is built: Qt may have made its own reading of the
// table while the calendar was being made, which goes.
void installCalendarAccessible(QWidget* table);

// Tells a screen reader that the focus is on the table's focused cell: a table that takes the
// focus is otherwise read as a whole, without the day it is on.
void tellFocusedCell(QWidget* table);

} // namespace wizard

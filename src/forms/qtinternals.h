#pragma once

class QCalendarWidget;
class QKeyEvent;
class QSpinBox;
class QString;
class QTableView;
class QWidget;
class QToolButton;

// The one place that reaches into Qt's own widgets by the names and parts Qt gives them
// inside, where no public interface offers what the program needs. Each lookup gives null
// where a Qt version builds the widget otherwise, and tst_qtinternals fails then, naming the
// Qt versions the names were checked with.
namespace forms::qtinternals {

// The table of days of a QCalendarWidget (its focus proxy), and the bar above it with the month
// arrows and the month and year buttons.
QTableView* calendarTable(QCalendarWidget& calendar);
QWidget* calendarNavigationBar(QCalendarWidget& calendar);

// The spin box that QCalendarWidget opens over its year when the year is clicked.
QSpinBox* calendarYearEditor(QCalendarWidget& calendar);

// The buttons of the calendar's navigation bar: the arrows, the month with its menu, the year
// that opens the year editor.
enum class CalendarButton
{
    PreviousMonth,
    NextMonth,
    Month,
    Year
};
QToolButton* calendarButton(QCalendarWidget& calendar, CalendarButton button);

// Gives a key to the year editor itself, past the event filters set on it. Enter there takes
// the typed year: the spin box reports its editing finished, and the calendar turns to that
// year and closes the editor.
void giveToYearEditor(QSpinBox& editor, QKeyEvent* event);

// The month and year that the calendar's navigation bar shows, as it shows them ("апрель 1980"
// under a Russian locale); empty where the bar's buttons are not found.
QString calendarBarText(QCalendarWidget& calendar);

} // namespace forms::qtinternals

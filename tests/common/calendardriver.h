#pragma once

#include <forms/qtinternals.h>

class QToolButton;

namespace wizard {
class MonthView;
}

// Reaches the calendar's navigation bar as the pointer does.
namespace calendardriver {

// One of the bar's buttons, found where the program finds them (forms::qtinternals).
QToolButton* navigation(wizard::MonthView* calendar, forms::qtinternals::CalendarButton button);

// Picks a month from the bar's month menu as the pointer does, by events through the menu's
// window, while the menu runs its own loop: the pointer travels down the menu to the item in
// several moves (a menu takes no item until the pointer has moved since it opened), then clicks.
void pickMonth(wizard::MonthView* calendar, int month);

} // namespace calendardriver

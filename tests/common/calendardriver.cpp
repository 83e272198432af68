/*
 * Works the calendar's navigation bar with synthetic mouse events: the choice of month is queued
 * first and the click that opens the menu comes second, because that click does not return until
 * the menu has closed.
 */
#include "calendardriver.h"

#include <wizard/monthview.h>

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace calendardriver {

QToolButton* navigation(wizard::MonthView* calendar, forms::qtinternals::CalendarButton button)
{
    return forms::qtinternals::calendarButton(*calendar, button);
}

void pickMonth(wizard::MonthView* calendar, int month)
{
    QToolButton* button = navigation(calendar, forms::qtinternals::CalendarButton::Month);
    QMenu* menu = button->menu();
    // Months count from 1 and actions from 0: March, 3, is the action at 2.
    QAction* action = menu->actions().at(month - 1);
    QTimer::singleShot(0, menu, [menu, action] {
        QWindow* window = menu->windowHandle();
        const QPoint item = menu->actionGeometry(action).center();
        constexpr int moves = 8;
        // The eighth step gives item.y() * 8 / 8, exactly the item's centre.
        for (int step = 1; step <= moves; ++step)
            QTest::mouseMove(window, QPoint(item.x(), item.y() * step / moves));
        QTest::mouseClick(window, Qt::LeftButton, {}, item);
    });
    // Should the click miss, the menu still closes and the test fails instead of hanging.
    QTimer::singleShot(2000, menu, &QMenu::close);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace calendardriver

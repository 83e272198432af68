#include "calendardriver.h"

#include <wizard/monthview.h>

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace calendardriver {

QToolButton* navigation(wizard::MonthView* calendar, const char* name)
{
    return calendar->findChild<QToolButton*>(QString::fromLatin1(name));
}

void pickMonth(wizard::MonthView* calendar, int month)
{
    QToolButton* button = navigation(calendar, "qt_calendar_monthbutton");
    QMenu* menu = button->menu();
    QAction* action = menu->actions().at(month - 1);
    QTimer::singleShot(0, menu, [menu, action] {
        QWindow* window = menu->windowHandle();
        const QPoint item = menu->actionGeometry(action).center();
        constexpr int moves = 8;
        for (int step = 1; step <= moves; ++step)
            QTest::mouseMove(window, QPoint(item.x(), item.y() * step / moves));
        QTest::mouseClick(window, Qt::LeftButton, {}, item);
    });
    // Should the click miss, the menu still closes and the test fails instead of hanging.
    QTimer::singleShot(2000, menu, &QMenu::close);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace calendardriver

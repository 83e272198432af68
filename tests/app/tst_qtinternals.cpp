/*
 * Checks that the helpers in forms::qtinternals still find and drive the inner parts of a real
 * QCalendarWidget. They depend on names inside Qt that its public interface does not promise, so a
 * new Qt version can break them without any compile error. The tests therefore click the found
 * parts and look at what the calendar does, and CHECKED_WITH adds the Qt version in use to the
 * failure message.
 */
#include <forms/qtinternals.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace internals = forms::qtinternals;

namespace {

// What every failure here says: the program reaches these parts of Qt by what Qt's own code
// calls them, and that was checked with these versions.
#define CHECKED_WITH(what)                                                                         \
    qPrintable(u"" what u" (as in Qt 6.4 and 6.8; this is Qt " QT_VERSION_STR u")"_s)

// Eats every key: the filters the program sets on the year editor keep Enter and Escape.
class KeyEater final : public QObject
{
protected:
    // Returning true stops an event before it reaches the watched object; other events pass.
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

} // namespace

class TestQtInternals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calendarYearEditorTakesTheTypedYear();
    void calendarBarTextIsWhatTheBarShows();
    void calendarPartsAreFoundByTheirNames();
};

void TestQtInternals::calendarYearEditorTakesTheTypedYear()
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(1980, 4, 11));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    QSpinBox* editor = internals::calendarYearEditor(calendar);
    QVERIFY2(editor,
             CHECKED_WITH("the calendar's year editor is no longer found by its inner name"));
    // The editor exists from the start but is hidden, so finding it says nothing about whether it
    // is open.
    QVERIFY(!editor->isVisible());
    // A click on the year shown opens the editor over it.
    QToolButton* year = internals::calendarButton(calendar, internals::CalendarButton::Year);
    QVERIFY(year);
    QTest::mouseClick(year, Qt::LeftButton);
    QVERIFY2(editor->isVisible(), CHECKED_WITH("a click on the year no longer opens this editor"));

    // The key reaches the editor itself, past the filters on it, and the year is taken.
    KeyEater eater;
    // The filter installed last is asked first, so the eater would swallow any key sent in the
    // ordinary way. The year can change below only if giveToYearEditor() goes round the filters.
    editor->installEventFilter(&eater);
    editor->setValue(1965);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    internals::giveToYearEditor(*editor, &enter);
    QVERIFY2(calendar.yearShown() == 1965 && !editor->isVisible(),
             CHECKED_WITH("Enter in the year editor no longer takes the year and closes it"));
}

void TestQtInternals::calendarBarTextIsWhatTheBarShows()
{
    QCalendarWidget calendar;
    calendar.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendar.setSelectedDate(QDate(1965, 3, 15));
    QStringList shown;
    for (const QToolButton* button : calendar.findChildren<QToolButton*>()) {
        // The year is matched exactly, the month by part of its name and in either case, since the
        // locale decides how it is written.
        if (button->text() == u"1965"_s || button->text().contains(u"март"_s, Qt::CaseInsensitive))
            shown.append(button->text());
    }
    QCOMPARE(shown.size(), 2);
    // findChildren() gives the buttons in the order of the object tree, not as they stand on the
    // bar, so either order of month and year is accepted.
    QVERIFY2(internals::calendarBarText(calendar) == shown.join(u' ') ||
                 internals::calendarBarText(calendar) == shown[1] + u' ' + shown[0],
             CHECKED_WITH("the bar's month and year are no longer found by their inner names"));
    calendar.setCurrentPage(1980, 4);
    // The page has changed since the first call, so the text must be read from the bar anew and
    // not remembered.
    QVERIFY(internals::calendarBarText(calendar).endsWith(u" 1980"_s));
}

void TestQtInternals::calendarPartsAreFoundByTheirNames()
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(1980, 4, 11));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    QTableView* table = internals::calendarTable(calendar);
    QVERIFY2(table, CHECKED_WITH("the calendar's table is no longer found by its inner name"));
    // With the table as focus proxy, giving focus to the calendar puts the keyboard in the table.
    QVERIFY2(calendar.focusProxy() == table,
             CHECKED_WITH("the calendar's table no longer takes its focus"));

    using internals::CalendarButton;
    QToolButton* previous = internals::calendarButton(calendar, CalendarButton::PreviousMonth);
    QToolButton* next = internals::calendarButton(calendar, CalendarButton::NextMonth);
    QToolButton* month = internals::calendarButton(calendar, CalendarButton::Month);
    QToolButton* year = internals::calendarButton(calendar, CalendarButton::Year);
    QVERIFY2(previous && next && month && year,
             CHECKED_WITH("the navigation bar's buttons are no longer found by their inner names"));
    QVERIFY2(month->menu() && month->menu()->actions().size() == 12,
             CHECKED_WITH("the month button no longer offers the twelve months"));
    QCOMPARE(year->text(), u"1980"_s);
    // From April, one click on next gives 5 and two on previous give 3, so swapped buttons would
    // be noticed.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(calendar.monthShown(), 5);
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(calendar.monthShown(), 3);
}

QTEST_MAIN(TestQtInternals)

#include "tst_qtinternals.moc"

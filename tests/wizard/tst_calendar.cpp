/*
 * Drives the respondent page's calendar by mouse and keyboard and checks that the selected date,
 * its year, month and day parts and the month on view still agree, within 1 January 1900 and
 * today. Apart from the parser test, each test opens its own main window and works on the calendar
 * inside the live page, so a key that leaks out of the calendar shows as the page being left.
 * Where the outcome depends on today, a fixed day is set up before the window opens. The last test
 * runs a whole survey by keys, up to the age on the printed sheet.
 */
#include "calendardriver.h"
#include "fixedtoday.h"
#include "mainwindow.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/mainfrm.h>

#include <forms/forms.h>
#include <forms/qtinternals.h>
#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textbox.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>

using namespace Qt::StringLiterals;
using forms::Forms;
using forms::qtinternals::CalendarButton;

using calendardriver::navigation;
using calendardriver::pickMonth;

namespace {

// Today, for every test here: the calendar offers dates up to it.
const QDate today(2026, 12, 22);

// Joins the three separate parts into one date, to be compared with selectedDate(). QDate makes an
// impossible combination invalid, so a day left at 31 after a move to February fails the
// comparison.
QDate selected(const wizard::MonthView* calendar)
{
    return QDate(calendar->Year(), calendar->Month(), calendar->Day());
}

// Opens the header's year editor by a click and types a year into it, then the closing key.
void editYear(wizard::MonthView* calendar, const QString& year, Qt::Key closing)
{
    // The editor is hidden until the header's year is clicked, so it has to be open and focused
    // before any key goes to it.
    QTest::mouseClick(navigation(calendar, CalendarButton::Year), Qt::LeftButton);
    auto* editor = forms::qtinternals::calendarYearEditor(*calendar);
    TRY_VERIFY(editor->isVisible());
    TRY_VERIFY(editor->hasFocus());
    // Ctrl+A selects the year already there, so the typed digits replace it instead of joining it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, year);
    QTest::keyClick(editor, closing);
    // Return and Escape must both close the editor; they differ only in whether the year is taken.
    TRY_VERIFY(!editor->isVisible());
}

// Fills the names so that Enter, if it escaped the calendar, would leave the page.
TestFrm& answeredRespondentPage()
{
    // The callers open the main window first. The reference is to the form the registry holds, so
    // it must not be used once that page is unloaded.
    TestFrm& page = Forms::get<TestFrm>();
    page.Text1->setText(u"Петрова"_s);
    page.Text2->setText(u"Анна"_s);
    page.Text3->setText(u"Сергеевна"_s);
    return page;
}

} // namespace

// Qt Test runs initTestCase() first, then each test slot once per row of the slot with the same
// name plus _data. The window is local to the test function, so no row sees the state another one
// left.
class CalendarTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyRouteSelectsTheDateOnView_data();
    void everyRouteSelectsTheDateOnView();
    void typedDateShowsWhileTyped();
    void escapeInTheYearEditorKeepsThePage();
    void aClickDropsTheTypedDate_data();
    void aClickDropsTheTypedDate();
    void parseTyped_data();
    void parseTyped();
    void keyboardOnlySurveyCountsTheAge_data();
    void keyboardOnlySurveyCountsTheAge();
};

void CalendarTest::initTestCase()
{
    fixture::prepare();
}

void CalendarTest::everyRouteSelectsTheDateOnView_data()
{
    // The route decides how input is read: a month number for the menu, a year for the year
    // editor, a key sequence for keys, characters for typed, and nothing for the arrows. A typed
    // row whose expected date equals its start is a refused one and gets an extra check.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("expected");

    // February 1980 has 29 days, so day 31 is cut to the last day of the month instead of running
    // over into March.
    QTest::newRow("the next-month arrow takes 31 January 1980 to 29 February")
        << QDate(1980, 1, 31) << u"next"_s << QString() << QDate(1980, 2, 29);
    QTest::newRow("the previous-month arrow takes 31 March 1981 to 28 February")
        << QDate(1981, 3, 31) << u"previous"_s << QString() << QDate(1981, 2, 28);
    // A month back would be December 1899, before the first date offered, so the arrow does
    // nothing; it does not jump to 1 January.
    QTest::newRow("the previous-month arrow in January 1900 keeps the date")
        << QDate(1900, 1, 20) << u"previous"_s << QString() << QDate(1900, 1, 20);
    // A month on would be 22 January 2027, which is past the fixed today.
    QTest::newRow("the next-month arrow in this month stops at today")
        << today << u"next"_s << QString() << today;
    QTest::newRow("the month menu takes 31 January 1990 to 28 February")
        << QDate(1990, 1, 31) << u"menu"_s << u"2"_s << QDate(1990, 2, 28);
    QTest::newRow("the month menu keeps the day in a long month")
        << QDate(1980, 4, 11) << u"menu"_s << u"9"_s << QDate(1980, 9, 11);
    QTest::newRow("the year editor takes 29 February 1980 to 28 February 1981")
        << QDate(1980, 2, 29) << u"year"_s << u"1981"_s << QDate(1981, 2, 28);
    QTest::newRow("the year editor reaches 1900")
        << QDate(1980, 4, 11) << u"year"_s << u"1900"_s << QDate(1900, 4, 11);
    // The same day in 2026 would be 31 December, nine days past today, so the date is cut to 22
    // December.
    QTest::newRow("the year editor to this year past today stops at today")
        << QDate(1980, 12, 31) << u"year"_s << u"2026"_s << today;
    QTest::newRow("Escape in the year editor keeps the date")
        << QDate(1980, 4, 11) << u"year-escape"_s << u"1975"_s << QDate(1980, 4, 11);
    QTest::newRow("PageDown takes 31 January 1980 to 29 February")
        << QDate(1980, 1, 31) << u"keys"_s << u"PgDown"_s << QDate(1980, 2, 29);
    QTest::newRow("PageUp takes 31 March 1980 to 29 February")
        << QDate(1980, 3, 31) << u"keys"_s << u"PgUp"_s << QDate(1980, 2, 29);
    QTest::newRow("Ctrl+PageUp goes a year back")
        << QDate(1980, 4, 11) << u"keys"_s << u"Ctrl+PgUp"_s << QDate(1979, 4, 11);
    QTest::newRow("Ctrl+PageUp from 29 February goes to 28 February")
        << QDate(1980, 2, 29) << u"keys"_s << u"Ctrl+PgUp"_s << QDate(1979, 2, 28);
    // Unlike the arrow in January 1900, this key moves to the limit: 5 June 1899 is too early, so
    // the first date offered is taken.
    QTest::newRow("Ctrl+PageUp in 1900 stops at 1 January 1900")
        << QDate(1900, 6, 5) << u"keys"_s << u"Ctrl+PgUp"_s << QDate(1900, 1, 1);
    // The smallest overshoot: a year on is 23 December 2026, one day past today.
    QTest::newRow("Ctrl+PageDown past today stops at today")
        << QDate(2025, 12, 23) << u"keys"_s << u"Ctrl+PgDown"_s << today;
    QTest::newRow("the right arrow moves a day")
        << QDate(1980, 1, 31) << u"keys"_s << u"Right"_s << QDate(1980, 2, 1);
    QTest::newRow("eight digits type the date")
        << QDate(1980, 4, 11) << u"typed"_s << u"15031965"_s << QDate(1965, 3, 15);
    QTest::newRow("a date with dots types the date")
        << QDate(1980, 4, 11) << u"typed"_s << u"15.03.1965"_s << QDate(1965, 3, 15);
    QTest::newRow("single-digit day and month type the date")
        << QDate(1980, 4, 11) << u"typed"_s << u"1.3.1965"_s << QDate(1965, 3, 1);
    // This row and the next show that both limits are themselves allowed; the two after them lie
    // one day outside and are refused, not cut to the limit as the keys would do.
    QTest::newRow("1 January 1900 can be typed")
        << QDate(1980, 4, 11) << u"typed"_s << u"01011900"_s << QDate(1900, 1, 1);
    QTest::newRow("today can be typed")
        << QDate(1980, 4, 11) << u"typed"_s << u"22.12.2026"_s << today;
    QTest::newRow("a date before 1900 changes nothing")
        << QDate(1980, 4, 11) << u"typed"_s << u"31121899"_s << QDate(1980, 4, 11);
    QTest::newRow("a date after today changes nothing")
        << QDate(1980, 4, 11) << u"typed"_s << u"23122026"_s << QDate(1980, 4, 11);
    // The typed date is not rolled over to 1 March; an impossible day is refused whole.
    QTest::newRow("30 February changes nothing")
        << QDate(1980, 4, 11) << u"typed"_s << u"30.02.1980"_s << QDate(1980, 4, 11);
    QTest::newRow("a two-digit year changes nothing")
        << QDate(1980, 4, 11) << u"typed"_s << u"15.3.65"_s << QDate(1980, 4, 11);
    // Read as day 1 of month 13. The day always comes first, so this is not turned into 13
    // January.
    QTest::newRow("a month 13 changes nothing")
        << QDate(1980, 4, 11) << u"typed"_s << u"01131980"_s << QDate(1980, 4, 11);
}

void CalendarTest::everyRouteSelectsTheDateOnView()
{
    QFETCH(QDate, from);
    QFETCH(QString, route);
    QFETCH(QString, input);
    QFETCH(QDate, expected);
    // Made before the window and so destroyed after it: the survey is opened, used and closed
    // under one and the same today.
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm& page = answeredRespondentPage();
    wizard::MonthView* calendar = page.MonthView1;
    calendar->setSelectedDate(from);
    // The calendar hands its focus to an inner widget, and that is where the keys must be sent.
    QWidget* table = calendar->focusProxy();
    table->setFocus();
    TRY_VERIFY(table->hasFocus());

    // Every name not listed falls to the last branch and is typed as a date, so a new route needs
    // its own branch here.
    if (route == u"next"_s) {
        QTest::mouseClick(navigation(calendar, CalendarButton::NextMonth), Qt::LeftButton);
    } else if (route == u"previous"_s) {
        QTest::mouseClick(navigation(calendar, CalendarButton::PreviousMonth), Qt::LeftButton);
    } else if (route == u"menu"_s) {
        pickMonth(calendar, input.toInt());
    } else if (route == u"year"_s) {
        editYear(calendar, input, Qt::Key_Return);
    } else if (route == u"year-escape"_s) {
        editYear(calendar, input, Qt::Key_Escape);
    } else if (route == u"keys"_s) {
        // The text becomes a key with its modifiers: Ctrl+PgUp gives PageUp with Control. Only the
        // first combination is used, so a row can hold one key press.
        const QKeySequence sequence(input);
        const QKeyCombination combination = sequence[0];
        QTest::keyClick(table, combination.key(), combination.keyboardModifiers());
    } else {
        QTest::keyClicks(table, input);
        QTest::keyClick(table, Qt::Key_Return);
        // A date not taken stays on show until Escape drops it.
        if (expected == from)
            QCOMPARE(calendar->typedDate(), input);
        // Sent after a taken date too: in both cases no typed text may remain and the page must
        // still be there.
        QTest::keyClick(table, Qt::Key_Escape);
        QCOMPARE(calendar->typedDate(), QString());
    }

    QCOMPARE(calendar->selectedDate(), expected);
    QCOMPARE(selected(calendar), expected);
    // The header has to follow the date, also when the date was cut to a limit: from December 1980
    // to year 2026 it must show December 2026.
    QCOMPARE(calendar->yearShown(), expected.year());
    QCOMPARE(calendar->monthShown(), expected.month());
    // Neither Enter nor Escape reached the page's buttons.
    QVERIFY(page.isShown());
}

void CalendarTest::typedDateShowsWhileTyped()
{
    // No start date is set here; the 10 April expected at the end relies on the calendar opening
    // on 11 April 1980.
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = answeredRespondentPage().MonthView1;
    QWidget* table = calendar->focusProxy();
    table->setFocus();
    auto* shown = calendar->findChild<QLabel*>(u"typedDate"_s);
    QVERIFY(shown && !shown->isVisible());
    // One digit short of a date. Unfinished text is shown as it stands and is judged only on
    // Enter.
    QTest::keyClicks(table, u"15.03.196"_s);
    TRY_VERIFY(shown->isVisible());
    QCOMPARE(shown->text(), u"Дата: 15.03.196"_s);
    QTest::keyClick(table, Qt::Key_Backspace);
    QCOMPARE(shown->text(), u"Дата: 15.03.19"_s);
    // Another key drops the typing and does its own work.
    QTest::keyClick(table, Qt::Key_Left);
    QVERIFY(!shown->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(1980, 4, 10));
}

void CalendarTest::aClickDropsTheTypedDate_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QDate>("expected");
    // The expected dates count from 11 April 1980, which the refused text must leave in place: the
    // arrow gives 11 May and the menu 11 September.
    QTest::newRow("a day") << u"day"_s << QDate(1980, 4, 20);
    QTest::newRow("the next month's arrow, under the strip") << u"next"_s << QDate(1980, 5, 11);
    QTest::newRow("a month from the menu") << u"menu"_s << QDate(1980, 9, 11);
}

// A refused typed date stays on show over the month bar; the mouse, like Escape, drops it, and
// the click reaches what lies beneath it: it goes through the window as a pointer's does.
void CalendarTest::aClickDropsTheTypedDate()
{
    QFETCH(QString, target);
    QFETCH(QDate, expected);
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = answeredRespondentPage().MonthView1;
    QWidget* table = calendar->focusProxy();
    table->setFocus();
    TRY_VERIFY(table->hasFocus());
    // 31 February does not exist, so Enter refuses it and the strip stays up, which is the state
    // each click starts from.
    QTest::keyClicks(table, u"31.02.1990"_s);
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(calendar->typedDateRefused());
    auto* strip = calendar->findChild<QLabel*>(u"typedDate"_s);
    QVERIFY(strip->isVisible());

    QWidget* window = calendar->window();
    // The click goes to the window at a mapped point, so Qt picks the widget that receives it.
    // Sent straight to the target, it would arrive even if the strip covered it and blocked a real
    // pointer.
    const auto clickAt = [window](QWidget* widget, QPoint point) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, point));
    };
    if (target == u"day"_s) {
        auto* view = forms::qtinternals::calendarTable(*calendar);
        QModelIndex day;
        // Cells are matched by day number alone, and days of the neighbouring months can repeat a
        // number at the edges of the grid. The search skips the top three rows and stops after the
        // first row with a match.
        for (int row = 3; row < view->model()->rowCount() && !day.isValid(); ++row) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                const QModelIndex index = view->model()->index(row, column);
                if (index.data().toInt() == expected.day())
                    day = index;
            }
        }
        QVERIFY(day.isValid());
        clickAt(view->viewport(), view->visualRect(day).center());
    } else if (target == u"next"_s) {
        QToolButton* arrow = navigation(calendar, CalendarButton::NextMonth);
        // Guards the point of this row: if the arrow did not lie under the strip, the click would
        // prove nothing. The arrow's rectangle is mapped to the calendar for the comparison.
        QVERIFY(
            strip->geometry().intersects(QRect(arrow->mapTo(calendar, QPoint()), arrow->size())));
        clickAt(arrow, arrow->rect().center());
    } else {
        pickMonth(calendar, expected.month());
    }
    TRY_COMPARE(calendar->selectedDate(), expected);
    QVERIFY(!strip->isVisible());
    QCOMPARE(calendar->typedDate(), QString());
}

void CalendarTest::escapeInTheYearEditorKeepsThePage()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm& page = answeredRespondentPage();
    wizard::MonthView* calendar = page.MonthView1;
    // With the forward button on, the page could be left. Without this wait, its staying after
    // Escape would prove little, and the Enter below might find the button still off.
    TRY_VERIFY(page.Command1->isEnabled());
    editYear(calendar, u"1975"_s, Qt::Key_Escape);
    QVERIFY(page.isShown());
    QCOMPARE(calendar->selectedDate(), QDate(1980, 4, 11));
    // The abandoned year is not taken by a later Enter, which is the page's again.
    TRY_VERIFY(calendar->focusProxy()->hasFocus());
    // Nothing is typed in the calendar now, so Enter passes through it and presses the page's
    // forward button.
    QTest::keyClick(calendar->focusProxy(), Qt::Key_Return);
    QVERIFY(!page.isShown());
    // The page is hidden but still loaded, so its calendar can be read after the step.
    QCOMPARE(calendar->selectedDate(), QDate(1980, 4, 11));
}

void CalendarTest::parseTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    // An invalid QDate() is how the parser refuses a text.
    QTest::newRow("eight digits") << u"15031965"_s << QDate(1965, 3, 15);
    QTest::newRow("dots") << u"15.03.1965"_s << QDate(1965, 3, 15);
    QTest::newRow("slashes and single digits") << u"5/3/1965"_s << QDate(1965, 3, 5);
    QTest::newRow("dashes") << u"05-03-1965"_s << QDate(1965, 3, 5);
    // Without separators the text must have two digits for the day, two for the month and four for
    // the year; 1531965 is not guessed to be 15.3.1965.
    QTest::newRow("seven digits are not a date") << u"1531965"_s << QDate();
    QTest::newRow("a five-digit year is not a date") << u"15.03.19650"_s << QDate();
    QTest::newRow("day zero is not a date") << u"00.03.1965"_s << QDate();
    QTest::newRow("a missing part is not a date") << u"15..1965"_s << QDate();
}

void CalendarTest::parseTyped()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // Called without a calendar or window: these rows cover the format, while the limits of 1900
    // and today are tested through the widget above.
    QCOMPARE(wizard::MonthView::parseTyped(text), expected);
}

void CalendarTest::keyboardOnlySurveyCountsTheAge_data()
{
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QString>("age");
    // 2026 minus 1986 is 40, and the birthday itself already counts. Born on 23 December, the
    // respondent has it still ahead by one day and is 39.
    QTest::newRow("born 40 years ago today is 40") << QDate(1986, 12, 22) << u", 40 лет"_s;
    QTest::newRow("born 40 years ago tomorrow is 39") << QDate(1986, 12, 23) << u", 39 лет"_s;
}

void CalendarTest::keyboardOnlySurveyCountsTheAge()
{
    QFETCH(QDate, born);
    QFETCH(QString, age);
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());

    // The names, then the birth date typed into the calendar and confirmed by Enter there.
    surveydriver::Answers answers;
    // Only the birth date is set; the names expected on the sheet below come from the default
    // answers.
    answers.born = born;
    TestFrm& respondent = Forms::get<TestFrm>();
    QVERIFY(surveydriver::answer(u"TestFrm"_s, answers, surveydriver::Input::Keys));
    QCOMPARE(respondent.MonthView1->selectedDate(), born);
    // The Enter that confirmed the typed date must stop at the calendar; leaving the page takes
    // the separate forward step that follows.
    QVERIFY(respondent.isShown());
    QVERIFY(surveydriver::goForward(u"TestFrm"_s, surveydriver::Input::Keys));
    // The respondent page comes first in the list and has just been left, so the loop begins at
    // the second.
    for (const QString& page : wizard::pageNames().mid(1))
        QVERIFY2(surveydriver::leave(page, answers, surveydriver::Input::Keys), qPrintable(page));

    PrintFrm& sheet = Forms::get<PrintFrm>();
    TRY_VERIFY(sheet.isShown());
    // The age is joined to the full name on one line, which is why the expected text in the rows
    // starts with a comma.
    QCOMPARE(sheet.Label1[3]->caption(), u"Петрова Анна Сергеевна"_s + age);
}

// Supplies main() with a QApplication. As the class with Q_OBJECT is defined in a source file, its
// moc output has to be included after it.
QTEST_MAIN(CalendarTest)
#include "tst_calendar.moc"

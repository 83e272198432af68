#include "calendardriver.h"
#include "fixedtoday.h"
#include "mainwindow.h"
#include "rerun.h"
#include "surveydriver.h"
#include "trywait.h"
#include "xdesktop.h"

#include <forms/forms.h>
#include <forms/qtinternals.h>
#include <sheet/printfrm.h>
#include <sheet/sheetaccessible.h>
#include <sheet/sheetlabel.h>
#include <wizard/calendaraccessible.h>
#include <wizard/monthview.h>
#include <wizard/questionpage.h>
#include <wizard/testfrm.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using forms::Forms;

using calendardriver::navigation;
using calendardriver::pickMonth;

namespace {

const QDate today(2026, 12, 22);

// What the program tells a screen reader, as the accessibility bridge would get it.
struct Heard
{
    QAccessible::Event type;
    QString source;  // accessible name of the object or cell the event is about
    QString message; // an announcement's text, or the description the object then has
    bool focused;    // whether the object or cell had the focus then
    QAccessible::Role role;
    const QObject* object; // the widget the event is about (a table's, for one of its cells)
};

QList<Heard> heard;

void record(QAccessibleEvent* event)
{
    QAccessibleInterface* about = event->accessibleInterface();
    Heard entry{event->type(),
                about ? about->text(QAccessible::Name) : QString(),
                {},
                about && about->state().focused,
                about ? about->role() : QAccessible::NoRole,
                event->object()};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        entry.message = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#endif
    if (event->type() == QAccessible::DescriptionChanged && about)
        entry.message = about->text(QAccessible::Description);
    heard.append(entry);
}

// The news a screen reader reads out unasked: announcements on Qt 6.8; before it, a new
// description of the object it is on, the focused one (in a table, the focused cell), and a
// notification that shows.
QStringList news()
{
    QStringList said;
    for (const Heard& entry : std::as_const(heard)) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (entry.type == QAccessible::Announcement)
            said.append(entry.message);
#else
        if (entry.type == QAccessible::DescriptionChanged && entry.focused &&
            entry.role != QAccessible::Table && !entry.message.isEmpty())
            said.append(entry.message);
        if (entry.type == QAccessible::ObjectShow && entry.role == QAccessible::Notification)
            said.append(entry.source);
#endif
    }
    return said;
}

// The names of the objects and cells that took the focus, in turn.
QStringList focusedNames()
{
    QStringList names;
    for (const Heard& entry : std::as_const(heard)) {
        if (entry.type == QAccessible::Focus)
            names.append(entry.source);
    }
    return names;
}

// Returns once the calendar has handled what the last key or click set off: what it left for
// the event loop (its page's turn, told once the calendar has settled) ran before a
// zero-timer started now.
bool settled()
{
    bool reached = false;
    QTimer::singleShot(0, qApp, [&reached] { reached = true; });
    return QTest::qWaitFor([&reached] { return reached; });
}

QList<Heard> focusEvents()
{
    QList<Heard> events;
    for (const Heard& entry : std::as_const(heard)) {
        if (entry.type == QAccessible::Focus)
            events.append(entry);
    }
    return events;
}

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The widgets the focus events since the last clear were about that are not the given ones,
// by their accessible names: a screen reader reads each of them, or is left on the last.
QStringList focusedElsewhere(std::initializer_list<const QWidget*> landed)
{
    QStringList elsewhere;
    for (const Heard& entry : focusEvents()) {
        if (std::ranges::find(landed, entry.object) == landed.end()) {
            QString form;
            for (const QObject* up = entry.object; up && form.isEmpty(); up = up->parent()) {
                if (const auto* page = qobject_cast<const forms::Form*>(up))
                    form = page->formName();
            }
            elsewhere.append(entry.source + u" on "_s + (form.isEmpty() ? u"no form"_s : form));
        }
    }
    return elsewhere;
}

// Whether a key has come up on the widget, through the window system.
struct KeysSeen final : QObject
{
    explicit KeysSeen(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        released = released || event->type() == QEvent::KeyRelease;
        return false;
    }
    bool released = false;
};

qsizetype occurrences(const QString& text, const QString& part)
{
    return part.isEmpty() ? 0 : text.count(part);
}

// A date through its day, month and year, as the page writes them into its calendar.
void showDate(wizard::MonthView* calendar, QDate date)
{
    calendar->setDay(1);
    calendar->setYear(date.year());
    calendar->setMonth(date.month());
    calendar->setDay(date.day());
}

// Tab, or Shift+Tab, as the keyboard gives them through the X server.
void tabKey(bool backwards)
{
    constexpr unsigned tab = 0xff09;
    if (backwards)
        xdesktop::down(xdesktop::keysym::ShiftLeft);
    xdesktop::tap(tab);
    if (backwards)
        xdesktop::up(xdesktop::keysym::ShiftLeft);
    xdesktop::sync();
}

// A key held down: the press, then presses repeated by the keyboard, then the release.
void holdKey(QWidget* box, Qt::Key key, const QString& text, int repeats)
{
    for (int press = 0; press <= repeats; ++press) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, press > 0);
        QApplication::sendEvent(box, &event);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

} // namespace

class AccessibilityTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyPageIsAnnouncedOnArrival_data();
    void everyPageIsAnnouncedOnArrival();
    void arrivalNewsGoesAtTheNextKey_data();
    void arrivalNewsGoesAtTheNextKey();
    void everyTabStopIsHeardWhereTheFocusStays_data();
    void everyTabStopIsHeardWhereTheFocusStays();
    void calendarCellsAreWholeDates();
    void everyCellOfAMonthReadsItsOwnDate_data();
    void everyCellOfAMonthReadsItsOwnDate();
    void calendarTellsTheNewDate_data();
    void calendarTellsTheNewDate();
    void typedDateIsHeardAsShown();
    void sheetReadsAsOneDocumentInReadingOrder();
    void fullBoxSaysSoOnce_data();
    void fullBoxSaysSoOnce();
};

void AccessibilityTest::initTestCase()
{
    fixture::prepare();
    QAccessible::installUpdateHandler(record);
    // On as soon as Qt has found the accessibility bus; the harness gives it one.
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
             "accessibility is off: no accessibility bus (tests/app/accessibility-harness.sh)");
}

void AccessibilityTest::init()
{
    heard.clear();
}

void AccessibilityTest::everyPageIsAnnouncedOnArrival_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("by keys") << u"keys"_s;
    QTest::newRow("by clicks") << u"mouse"_s;
}

void AccessibilityTest::everyPageIsAnnouncedOnArrival()
{
    QFETCH(QString, input);
    const auto by = input == u"keys"_s ? surveydriver::Input::Keys : surveydriver::Input::Mouse;
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    // As a respondent meets it: the window system has made the new main window active, and
    // the page in it, before the first key. Its activation arriving mid-survey would put the
    // focus back where the window system keeps it.
    TRY_VERIFY(QApplication::activeWindow() &&
               QApplication::activeWindow()->isAncestorOf(QApplication::focusWidget()));
    surveydriver::settle();
    const QStringList pages = wizard::pageNames();
    // The controls the respondent used to leave the page before: the one with the focus as
    // Enter went down, the forward button clicked.
    QPointer<QWidget> pressed;
    QPointer<QWidget> clicked;
    for (qsizetype place = 0; place < pages.size(); ++place) {
        forms::Form& page = Forms::instance().form(pages[place]);
        TRY_VERIFY(page.isShown());
        TRY_VERIFY(page.isAncestorOf(QApplication::focusWidget()));
        surveydriver::settle();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && page.isAncestorOf(focused));
        const QString question = place == 0
                                     ? u"Ваши данные. Пол, Дата рождения, Фамилия, Имя, Отчество"_s
                                 : place == pages.size() - 1
                                     ? u"Опишите современного учителя по следующим параметрам: "
                                       u"Пол, Цвет глаз, Голос, Возраст, Рост"_s
                                     : static_cast<wizard::QuestionPage&>(page).Label2->caption();
        QCOMPARE(page.accessibleDescription(), question);
        const QString caption = accessible(page.parentWidget())->text(QAccessible::Name);
        QCOMPARE(caption, page.caption());

        // What a screen reader says as the page arrives: the window the focus comes into, the
        // control it lands on, and the page's news; the caption once, the question once.
        const QStringList told = news();
        QVERIFY2(told.size() <= 1, qPrintable(told.join(u" | "_s)));
        const QString said =
            QStringList{caption, accessible(focused)->text(QAccessible::Name), told.join(u' ')}
                .join(u" · "_s);
        QVERIFY2(occurrences(said, caption) == 1, qPrintable(said));
        QVERIFY2(occurrences(said, question) == 1, qPrintable(said));
        if (place > 0) {
            // The focus went once, to the control it is on: nothing on the way, neither a
            // control of either page nor a window nor the client area, is told as focused.
            const QStringList elsewhere = focusedElsewhere({focused, pressed, clicked});
            QVERIFY2(elsewhere.isEmpty(),
                     qPrintable(pages[place] + u": "_s + elsewhere.join(u" | "_s)));
            QVERIFY(!focusEvents().isEmpty());
            QCOMPARE(focusEvents().constLast().object, focused);
        }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Carried by the focused control until it loses the focus, then its own again.
        QCOMPARE(focused->accessibleDescription(), told.value(0));
#endif
        QVERIFY2(surveydriver::answer(pages[place], surveydriver::Answers::usual(), by),
                 qPrintable(pages[place]));
        pressed = QApplication::focusWidget();
        clicked = surveydriver::forwardButton(pages[place]);
        heard.clear();
        QVERIFY2(surveydriver::goForward(pages[place], by), qPrintable(pages[place]));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        QVERIFY(focused->accessibleDescription().isEmpty());
#endif
    }
    auto& sheet = Forms::instance().form(u"PrintFrm"_s);
    TRY_VERIFY(sheet.isShown());
    TRY_COMPARE(QApplication::focusWidget(), &sheet);
    surveydriver::settle();
    // The sheet's window and the document in it: its name is said once, as the window's.
    const QString sheetName = accessible(sheet.parentWidget())->text(QAccessible::Name);
    QCOMPARE(sheetName, u"Результат опроса"_s);
    const QString said =
        QStringList{sheetName, accessible(&sheet)->text(QAccessible::Name), news().join(u' ')}.join(
            u" · "_s);
    QVERIFY2(occurrences(said, sheetName) == 1, qPrintable(said));
    const QStringList elsewhere = focusedElsewhere({&sheet, pressed, clicked});
    QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere.join(u" | "_s)));
}

void AccessibilityTest::arrivalNewsGoesAtTheNextKey_data()
{
    // The pages whose first focus is on a control that does not say the question itself.
    QTest::addColumn<int>("place");
    QTest::newRow("the respondent page, on the selected sex") << 0;
    QTest::newRow("page 1, on its back button") << 1;
    QTest::newRow("page 4, on its back button") << 4;
    QTest::newRow("the last page, on its back button") << 7;
}

void AccessibilityTest::arrivalNewsGoesAtTheNextKey()
{
    QFETCH(int, place);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(place, surveydriver::Answers::usual(), surveydriver::Input::Keys));
    forms::Form& page = Forms::instance().form(wizard::pageNames().at(place));
    TRY_VERIFY(page.isAncestorOf(QApplication::focusWidget()));
    surveydriver::settle();
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(!news().isEmpty());
    QCOMPARE(news().constLast(), page.accessibleDescription());
    // A key that changes nothing on the control, the focus staying: the news is not read
    // again with the control, which says its own description from then on.
    KeysSeen keys(focused);
    xdesktop::tap(0xffe3); // left Control
    TRY_VERIFY(keys.released);
    QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY2(focused->accessibleDescription().isEmpty(),
             qPrintable(focused->accessibleDescription()));
    QCOMPARE(accessible(focused)->text(QAccessible::Description), QString());
}

void AccessibilityTest::everyTabStopIsHeardWhereTheFocusStays_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("backwards");
    const QStringList pages = wizard::pageNames();
    for (int place = 0; place < pages.size(); ++place) {
        QTest::addRow("%s by Tab", qPrintable(pages[place])) << place << false;
        QTest::addRow("%s by Shift+Tab", qPrintable(pages[place])) << place << true;
    }
}

void AccessibilityTest::everyTabStopIsHeardWhereTheFocusStays()
{
    QFETCH(int, place);
    QFETCH(bool, backwards);
    QVERIFY(xdesktop::available());
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    const QString name = wizard::pageNames().at(place);
    QVERIFY(surveydriver::walkTo(place, surveydriver::Answers::usual(), surveydriver::Input::Keys));
    QVERIFY(surveydriver::answer(name, surveydriver::Answers::usual()));
    QPushButton* forward = surveydriver::forwardButton(name);
    TRY_VERIFY(forward->isEnabled());
    forms::Form& page = Forms::instance().form(name);
    TRY_VERIFY(page.isAncestorOf(QApplication::focusWidget()));
    surveydriver::settle();

    // Round the page's tab order and back to where it began, key by key: each key's focus
    // events are about the control the focus then stays on, and there is one at least.
    QWidget* start = QApplication::focusWidget();
    QStringList stops;
    QWidget* at = start;
    for (int key = 0; key < 40; ++key) {
        heard.clear();
        tabKey(backwards);
        TRY_VERIFY(QApplication::focusWidget() != at);
        surveydriver::settle();
        at = QApplication::focusWidget();
        QVERIFY2(page.isAncestorOf(at), qPrintable(stops.join(u" | "_s)));
        const QString control = accessible(at)->text(QAccessible::Name);
        stops.append(control);
        QVERIFY2(!focusEvents().isEmpty(), qPrintable(control + u": no focus event"_s));
        const QStringList elsewhere = focusedElsewhere({at});
        QVERIFY2(elsewhere.isEmpty(),
                 qPrintable(control + u", then "_s + elsewhere.join(u" | "_s)));
        QCOMPARE(focusEvents().constLast().object, at);
        if (at == start)
            break;
    }
    QCOMPARE(at, start);
    // Both buttons among them, wherever they are enabled.
    QVERIFY2(stops.contains(forward->text()), qPrintable(stops.join(u" | "_s)));
    QPushButton* back = surveydriver::backButton(name);
    QCOMPARE(stops.contains(back->text()), back->isEnabled());
}

void AccessibilityTest::calendarCellsAreWholeDates()
{
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    QWidget* table = calendar->focusProxy();
    heard.clear();
    table->setFocus();
    TRY_VERIFY(table->hasFocus());

    // Taking the focus, the table says the day it is on, not only itself.
    TRY_VERIFY(focusedNames().contains(u"11 апреля 1980"_s));

    QAccessibleInterface* face = accessible(table);
    QCOMPARE(face->role(), QAccessible::Table);
    QCOMPARE(face->text(QAccessible::Name), u"Дата рождения"_s);
    // The month and year as the navigation bar shows them.
    QCOMPARE(face->text(QAccessible::Description), forms::qtinternals::calendarBarText(*calendar));
    QCOMPARE(face->text(QAccessible::Description), u"апрель 1980"_s);
    QAccessibleInterface* focused = face->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->role(), QAccessible::Cell);
    QCOMPARE(focused->text(QAccessible::Name), u"11 апреля 1980"_s);
    QVERIFY(focused->state().focused && focused->state().selected);

    QAccessibleTableInterface* grid = face->tableInterface();
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 7);
    // April 1980 starts on a Tuesday: the week before shows March's last day first.
    QCOMPARE(grid->cellAt(0, 0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(grid->cellAt(0, 0)->text(QAccessible::Name), u"понедельник"_s);
    QCOMPARE(grid->cellAt(1, 0)->text(QAccessible::Name), u"31 марта 1980"_s);
    QCOMPARE(grid->cellAt(1, 1)->text(QAccessible::Name), u"1 апреля 1980"_s);
    QCOMPARE(grid->cellAt(grid->rowCount() - 1, 6)->text(QAccessible::Name), u"11 мая 1980"_s);
    QCOMPARE(grid->cellAt(1, 1)->tableCellInterface()->columnHeaderCells().constFirst()->text(
                 QAccessible::Name),
             u"вторник"_s);
    // Every cell reports itself at its own index, the one Qt's events give it.
    for (int index = 0; index < face->childCount(); ++index)
        QCOMPARE(face->indexOfChild(face->child(index)), index);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column)
            QVERIFY(face->indexOfChild(grid->cellAt(row, column)) >= 0);
    }
    QCOMPARE(wizard::spokenDate(QDate(1965, 3, 15)), u"15 марта 1965"_s);
}

void AccessibilityTest::everyCellOfAMonthReadsItsOwnDate_data()
{
    QTest::addColumn<QDate>("month");
    QTest::newRow("April 1980: May's days in the fifth week and the sixth") << QDate(1980, 4, 1);
    QTest::newRow("March 2026: the month itself over six weeks") << QDate(2026, 3, 1);
    QTest::newRow("February 2021: four weeks from a Monday") << QDate(2021, 2, 1);
    QTest::newRow("December 1979: January of the next year after it") << QDate(1979, 12, 1);
    QTest::newRow("January 1980: December of the year before it") << QDate(1980, 1, 1);
}

void AccessibilityTest::everyCellOfAMonthReadsItsOwnDate()
{
    QFETCH(QDate, month);
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    showDate(calendar, month);
    TRY_COMPARE(calendar->yearShown(), month.year());
    TRY_COMPARE(calendar->monthShown(), month.month());
    auto* view = qobject_cast<QAbstractItemView*>(calendar->focusProxy());
    QAccessibleTableInterface* grid = accessible(view)->tableInterface();
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 7);
    // The dates the weeks on view can hold, by the name a cell would give each.
    QHash<QString, QDate> dates;
    for (QDate day = month.addDays(-15); day < month.addMonths(1).addDays(15); day = day.addDays(1))
        dates.insert(wizard::spokenDate(day), day);

    // Every cell, week by week: the day after the cell before it, with the number the calendar
    // shows in it, under the header of its day of the week, and each day of the month once.
    QDate previous;
    int ofTheMonth = 0;
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QAccessibleInterface* cell = grid->cellAt(row, column);
            const QString name = cell->text(QAccessible::Name);
            const QString where = u"week %1, day %2: %3"_s.arg(row).arg(column + 1).arg(name);
            QVERIFY2(dates.contains(name), qPrintable(where));
            const QDate date = dates.value(name);
            const QModelIndex shown =
                view->indexAt(view->viewport()->mapFromGlobal(cell->rect().center()));
            QVERIFY2(shown.data(Qt::DisplayRole).toInt() == date.day(), qPrintable(where));
            if (previous.isValid())
                QVERIFY2(date == previous.addDays(1), qPrintable(where));
            QCOMPARE(grid->cellAt(0, column)->text(QAccessible::Name),
                     calendar->locale().dayName(date.dayOfWeek()));
            if (date.year() == month.year() && date.month() == month.month())
                ++ofTheMonth;
            previous = date;
        }
    }
    QCOMPARE(ofTheMonth, month.daysInMonth());
}

void AccessibilityTest::calendarTellsTheNewDate_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<bool>("keepsCell");
    const QDate designDate(1980, 4, 11);
    QTest::newRow("the right arrow moves to the next day")
        << u"Right"_s << QDate(1980, 4, 12) << designDate << false;
    QTest::newRow("the down arrow moves a week")
        << u"Down"_s << QDate(1980, 4, 18) << designDate << false;
    QTest::newRow("PageDown turns a month")
        << u"PgDown"_s << QDate(1980, 5, 11) << designDate << false;
    QTest::newRow("PageUp turns a month back")
        << u"PgUp"_s << QDate(1980, 3, 11) << designDate << false;
    QTest::newRow("Ctrl+PageUp turns a year back")
        << u"Ctrl+PgUp"_s << QDate(1979, 4, 11) << designDate << false;
    QTest::newRow("Ctrl+PageDown turns a year")
        << u"Ctrl+PgDown"_s << QDate(1981, 4, 11) << designDate << false;
    QTest::newRow("a click on the next-month arrow")
        << u"next"_s << QDate(1980, 5, 11) << designDate << false;
    QTest::newRow("a click on the previous-month arrow")
        << u"previous"_s << QDate(1980, 3, 11) << designDate << false;
    QTest::newRow("a month picked from the bar's menu")
        << u"menu"_s << QDate(1980, 9, 11) << designDate << false;
    QTest::newRow("a year typed into the bar's editor")
        << u"year"_s << QDate(1965, 4, 11) << designDate << false;
    QTest::newRow("a click on a day of the month before")
        << u"click"_s << QDate(1980, 3, 31) << designDate << false;
    // February and March 2021 both begin on a Monday: a turn between them keeps the cell.
    QTest::newRow("PageDown to a month laid out alike")
        << u"PgDown"_s << QDate(2021, 3, 15) << QDate(2021, 2, 15) << true;
    QTest::newRow("the next-month arrow to a month laid out alike")
        << u"next"_s << QDate(2021, 3, 15) << QDate(2021, 2, 15) << true;
    QTest::newRow("PageUp to a month laid out alike")
        << u"PgUp"_s << QDate(2021, 2, 10) << QDate(2021, 3, 10) << true;
}

void AccessibilityTest::calendarTellsTheNewDate()
{
    QFETCH(QString, route);
    QFETCH(QDate, expected);
    QFETCH(QDate, from);
    QFETCH(bool, keepsCell);
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    auto* table = qobject_cast<QAbstractItemView*>(calendar->focusProxy());
    table->setFocus();
    TRY_VERIFY(table->hasFocus());
    showDate(calendar, from);
    TRY_COMPARE(calendar->selectedDate(), from);
    surveydriver::settle();
    const QModelIndex cellBefore = table->currentIndex();
    // Every cell read once, as a screen reader that holds on to the names it has read.
    QAccessibleTableInterface* grid = accessible(table)->tableInterface();
    QStringList before;
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column)
            before.append(grid->cellAt(row, column)->text(QAccessible::Name));
    }
    QCoreApplication::processEvents();
    heard.clear();

    if (route == u"next"_s) {
        QTest::mouseClick(navigation(calendar, forms::qtinternals::CalendarButton::NextMonth),
                          Qt::LeftButton);
    } else if (route == u"previous"_s) {
        QTest::mouseClick(navigation(calendar, forms::qtinternals::CalendarButton::PreviousMonth),
                          Qt::LeftButton);
    } else if (route == u"menu"_s) {
        pickMonth(calendar, expected.month());
    } else if (route == u"year"_s) {
        QTest::mouseClick(navigation(calendar, forms::qtinternals::CalendarButton::Year),
                          Qt::LeftButton);
        auto* editor = forms::qtinternals::calendarYearEditor(*calendar);
        TRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::number(expected.year()));
        QTest::keyClick(editor, Qt::Key_Return);
        TRY_VERIFY(table->hasFocus());
    } else if (route == u"click"_s) {
        const QRect cell = grid->cellAt(1, 0)->rect();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->viewport()->mapFromGlobal(cell.center()));
    } else {
        const QKeyCombination combination = QKeySequence(route)[0];
        QTest::keyClick(table, combination.key(), combination.keyboardModifiers());
    }
    TRY_COMPARE(calendar->selectedDate(), expected);
    // The page's turn is told once the calendar has settled.
    QVERIFY(settled());

    // The new day is heard by its whole date: as the cell the focus moves to, or told.
    const QString date = wizard::spokenDate(expected);
    QAccessibleInterface* focused = accessible(table)->focusChild();
    QCOMPARE(focused->text(QAccessible::Name), date);
    const QStringList said = news();
    const bool movedTo = focusedNames().contains(date);
    QVERIFY2(movedTo || said.join(u'|').contains(date), qPrintable(said.join(u'|')));
    // Where the focused cell stays in its place the screen reader hears of no new cell, and
    // the date comes with the new month.
    QCOMPARE(table->currentIndex().row() == cellBefore.row() &&
                 table->currentIndex().column() == cellBefore.column(),
             keepsCell);
    if (keepsCell)
        QVERIFY2(said.join(u'|').contains(date), qPrintable(said.join(u'|')));
    // Each cell whose date changed says its new name.
    QStringList renamed;
    for (const Heard& entry : std::as_const(heard)) {
        if (entry.type == QAccessible::NameChanged && entry.role == QAccessible::Cell)
            renamed.append(entry.source);
    }
    for (int row = 1, index = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column, ++index) {
            const QString name = grid->cellAt(row, column)->text(QAccessible::Name);
            if (name != before.at(index))
                QVERIFY2(renamed.contains(name), qPrintable(name));
        }
    }
    // A new month or year is told as the bar shows it, and once.
    const QString bar = forms::qtinternals::calendarBarText(*calendar);
    QCOMPARE(accessible(table)->text(QAccessible::Description), bar);
    if (expected.month() == from.month() && expected.year() == from.year()) {
        QCOMPARE(said, QStringList());
    } else {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.constFirst().startsWith(bar), qPrintable(said.constFirst()));
    }
}

void AccessibilityTest::typedDateIsHeardAsShown()
{
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    QWidget* table = calendar->focusProxy();
    table->setFocus();
    TRY_VERIFY(table->hasFocus());
    heard.clear();
    QTest::keyClicks(table, u"3112"_s);
    QTest::keyClick(table, Qt::Key_Return);
    QTest::keyClick(table, Qt::Key_Backspace);
    QTest::keyClicks(table, u"21899"_s);
    QTest::keyClick(table, Qt::Key_Return);
    const QStringList expected{u"Дата: 3"_s,
                               u"Дата: 31"_s,
                               u"Дата: 311"_s,
                               u"Дата: 3112"_s,
                               u"Дата: 3112 — неверно"_s,
                               u"Дата: 311"_s,
                               u"Дата: 3112"_s,
                               u"Дата: 31121"_s,
                               u"Дата: 311218"_s,
                               u"Дата: 3112189"_s,
                               u"Дата: 31121899"_s,
                               u"Дата: 31121899 — неверно"_s};
    QCOMPARE(news(), expected);
    // What is heard is what the strip shows.
    QCOMPARE(calendar->findChild<QLabel*>(u"typedDate"_s)->text(), expected.constLast());

    // A date taken is heard as the cell the focus is on.
    heard.clear();
    QTest::keyClick(table, Qt::Key_Escape);
    QTest::keyClicks(table, u"15.03.1965"_s);
    QTest::keyClick(table, Qt::Key_Return);
    TRY_COMPARE(calendar->selectedDate(), QDate(1965, 3, 15));
    QVERIFY(settled());
    QCOMPARE(accessible(table)->focusChild()->text(QAccessible::Name), u"15 марта 1965"_s);
    QVERIFY(focusedNames().contains(u"15 марта 1965"_s) ||
            news().join(u'|').contains(u"15 марта 1965"_s));
}

void AccessibilityTest::sheetReadsAsOneDocumentInReadingOrder()
{
    const fixture::FixedToday fixed(today);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    surveydriver::Answers answers;
    answers.born = QDate(1965, 3, 15);
    QVERIFY(surveydriver::completeSurvey(answers, surveydriver::Input::Keys));
    auto& sheet = Forms::get<PrintFrm>();
    TRY_VERIFY(sheet.isShown());

    // The window is named by its title, and the focus is on the sheet, which is a document.
    QCOMPARE(accessible(sheet.parentWidget())->text(QAccessible::Name), u"Результат опроса"_s);
    TRY_COMPARE(QApplication::focusWidget(), &sheet);
    QAccessibleInterface* document = accessible(&sheet);
    QCOMPARE(document->role(), QAccessible::Document);
    // Named once, by its window.
    QCOMPARE(document->text(QAccessible::Name), QString());
    QVERIFY(document->state().focused);
    QAccessibleTextInterface* text = document->textInterface();
    QVERIFY(text);

    // The shown labels, as they stand on screen: top to bottom, then left to right.
    QList<const SheetLabel*> shown;
    for (const SheetLabel* label : sheet.Label1) {
        if (label->isVisible())
            shown.append(label);
    }
    std::ranges::sort(shown, [](const SheetLabel* a, const SheetLabel* b) {
        const QPoint first = a->mapToGlobal(QPoint(0, 0));
        const QPoint second = b->mapToGlobal(QPoint(0, 0));
        return std::abs(first.y() - second.y()) > 1 ? first.y() < second.y()
                                                    : first.x() < second.x();
    });
    const QString whole = text->text(0, text->characterCount());
    QCOMPARE(whole, sheet::readingText(sheet));
    qsizetype from = 0;
    for (const SheetLabel* label : std::as_const(shown)) {
        // Each caption once, in order, exactly as the sheet shows it and prints it.
        const qsizetype at = whole.indexOf(label->caption(), from);
        QVERIFY2(at >= from, qPrintable(label->caption()));
        from = at + label->caption().size();
    }
    const QStringList lines = whole.split(u'\n');
    QCOMPARE(lines.constFirst(), u"Ликозор"_s);
    QCOMPARE(lines.at(1), sheet.Label1[2]->caption() + sheet.Label1[3]->caption());
    QVERIFY(lines.at(1).startsWith(u"Опрошена Петрова Анна Сергеевна, 61"_s));
    QCOMPARE(lines.constLast(), sheet.Label1[1]->caption());
    QVERIFY(lines.constLast().contains(u"2026"_s));

    // Read line by line, as "read all" does, each line whole with its break, back to the text.
    QStringList byLines;
    for (int offset = 0; offset < text->characterCount();) {
        int start = 0;
        int end = 0;
        byLines.append(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end));
        QCOMPARE(start, offset);
        QVERIFY(end > offset);
        offset = end;
    }
    QCOMPARE(byLines.join(QString()), whole);
    QCOMPARE(byLines.constFirst(), u"Ликозор\n"_s);
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
             lines.at(1) + u'\n');
    QCOMPARE(text->textBeforeOffset(end, QAccessible::LineBoundary, &start, &end),
             lines.at(1) + u'\n');
}

void AccessibilityTest::fullBoxSaysSoOnce_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("notice");
    QTest::newRow("page 2, a box of several lines") << 2 << 57 << u"Не более 57 символов"_s;
    QTest::newRow("page 3, a one-line box") << 3 << 31 << u"Не более 31 символа"_s;
}

void AccessibilityTest::fullBoxSaysSoOnce()
{
    QFETCH(int, page);
    QFETCH(int, limit);
    QFETCH(QString, notice);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(page, surveydriver::Answers::usual(), surveydriver::Input::Keys));
    QWidget* box = surveydriver::textPage(QString(wizard::pages()[std::size_t(page)].name)).Text1;
    TRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QString(limit - 1, u'a'));
    heard.clear();
    // The last character fits; the held key's repeats do not, and are told once.
    holdKey(box, Qt::Key_B, u"b"_s, 5);
    const auto length = [box] {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return int(line->text().size());
        return int(static_cast<QPlainTextEdit*>(box)->toPlainText().size());
    };
    QCOMPARE(length(), limit);
    QCOMPARE(news(), QStringList{notice});
    // Another key at the same full box is not told again; after a change it is.
    QTest::keyClick(box, Qt::Key_C, Qt::NoModifier);
    QCOMPARE(news(), QStringList{notice});
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, u"de"_s);
    QCOMPARE(length(), limit);
    QCOMPARE(news(), (QStringList{notice, notice}));
}

int main(int argc, char** argv)
{
    // Runs itself again on an X server of its own, with an accessibility bus.
    if (!qEnvironmentVariableIsSet("LIKOZOR_X_HARNESS")) {
        rerunUnder({LIKOZOR_X_HARNESS, LIKOZOR_ACCESSIBILITY_HARNESS}, argc, argv);
        return 1;
    }
    if (!qEnvironmentVariableIsSet("LIKOZOR_ACCESSIBILITY_BUS")) {
        rerunUnder({LIKOZOR_ACCESSIBILITY_HARNESS}, argc, argv);
        return 1;
    }
    QApplication app(argc, argv);
    AccessibilityTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_accessibility.moc"

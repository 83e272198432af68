#include "mainwindow.h"
#include "rerun.h"
#include "surveydriver.h"
#include "trywait.h"
#include "xdesktop.h"

#include <app/mainfrm.h>
#include <forms/forms.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
using forms::Forms;

// What a user meets on a desktop: a fresh page after a new survey, a date typed into the
// calendar, keys held down as a keyboard sends them to a window system, and a terminal without
// a display. The suite runs on an X server of its own with a window manager (x-harness.sh).
class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void freshRespondentPageTakesTheSameFocus_data();
    void freshRespondentPageTakesTheSameFocus();
    void typedDateLeavesTheDaysInSightAndShowsARefusal();
    void enterOnAFocusedChoiceGoesForward_data();
    void enterOnAFocusedChoiceGoesForward();
    void aHeldKeyStepsOnePage_data();
    void aHeldKeyStepsOnePage();
    void withoutADisplayItSaysSoInRussian_data();
    void withoutADisplayItSaysSoInRussian();
    void unknownArgumentsAreIgnored();

private:
    fixture::MainWindow m_main;
};

void TestDesktop::initTestCase()
{
    fixture::prepare();
}

void TestDesktop::cleanup()
{
    m_main.close();
}

void TestDesktop::freshRespondentPageTakesTheSameFocus_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("at start-up") << QString();
    QTest::newRow("after the menu's new survey") << u"menu"_s;
    QTest::newRow("after the toolbar's new survey") << u"toolbar"_s;
    QTest::newRow("after F3") << u"F3"_s;
    QTest::newRow("after F3 with the page closed") << u"closed"_s;
}

void TestDesktop::freshRespondentPageTakesTheSameFocus()
{
    QFETCH(QString, route);
    QVERIFY(m_main.open());
    if (route == u"closed"_s) {
        Forms::instance().unload(u"TestFrm"_s);
        QTest::keyClick(m_main.get(), Qt::Key_F3);
    } else if (!route.isEmpty()) {
        QVERIFY(surveydriver::completeSurvey());
        if (route == u"menu"_s)
            m_main->NewTest->trigger();
        else if (route == u"F3"_s)
            QTest::keyClick(m_main.get(), Qt::Key_F3);
        else
            QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->NewTest), Qt::LeftButton);
    }
    TRY_VERIFY(Forms::instance().isLoaded(u"TestFrm"_s) &&
               Forms::instance().form(u"TestFrm"_s).isShown());
    TestFrm& respondent = Forms::get<TestFrm>();
    // Centred in the client area, as at start-up, to the pixel.
    QWidget* frame = &respondent;
    while (frame && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    QVERIFY(frame);
    const QRect window = frame->geometry();
    const QRect area = m_main->clientArea()->rect();
    TRY_VERIFY2(qAbs(window.center().x() - area.center().x()) <= 1 &&
                    qAbs(window.center().y() - area.center().y()) <= 1,
                qPrintable(u"the page at %1,%2 %5x%6 in %3x%4"_s.arg(window.x())
                               .arg(window.y())
                               .arg(area.width())
                               .arg(area.height())
                               .arg(window.width())
                               .arg(window.height())));
    QVERIFY(respondent.Option2->isChecked());
    // The selected sex, "Женский", as the first stop of the tab order; and it stays there once
    // the events of the showing and two rounds of its completion rule have run.
    TRY_COMPARE(QApplication::focusWidget(), respondent.Option2);
    QVERIFY(surveydriver::waitForTicks(u"TestFrm"_s));
    QCOMPARE(QApplication::focusWidget(), respondent.Option2);
    // The group is one stop of the tab order, at its selected button, both ways.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), respondent.MonthView1->focusProxy());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), respondent.Option2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != respondent.Option1);
}

void TestDesktop::typedDateLeavesTheDaysInSightAndShowsARefusal()
{
    QVERIFY(m_main.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    QWidget* table = calendar->focusProxy();
    table->setFocus();
    const QDate before = calendar->selectedDate();
    auto* strip = calendar->findChild<QLabel*>(u"typedDate"_s);
    QVERIFY(strip);
    QTest::keyClicks(table, u"31.02.1990"_s);
    TRY_VERIFY(strip->isVisible());
    // Above the table of days, over the month's name, not over any day.
    QVERIFY(!strip->geometry().intersects(table->geometry()));
    const QColor usual = strip->palette().color(strip->foregroundRole());

    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(calendar->typedDateRefused());
    QCOMPARE(strip->text(), u"Дата: 31.02.1990 — неверно"_s);
    QVERIFY(strip->palette().color(strip->foregroundRole()) != usual);
    QCOMPARE(calendar->selectedDate(), before);
    // Mending the text takes the mark away.
    QTest::keyClick(table, Qt::Key_Backspace);
    QVERIFY(!calendar->typedDateRefused());
    QCOMPARE(strip->text(), u"Дата: 31.02.199"_s);
    QCOMPARE(strip->palette().color(strip->foregroundRole()), usual);

    QTest::keyClicks(table, u"0"_s);
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(calendar->typedDateRefused());
    QTest::keyClick(table, Qt::Key_Escape);
    QVERIFY(!strip->isVisible());
    QCOMPARE(calendar->typedDate(), QString());
    QCOMPARE(calendar->selectedDate(), before);
    // Escape went no further: the page is still there.
    QVERIFY(Forms::get<TestFrm>().isShown());
}

void TestDesktop::enterOnAFocusedChoiceGoesForward_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("a check box") << 1;
    QTest::newRow("an option button") << 4;
}

void TestDesktop::enterOnAFocusedChoiceGoesForward()
{
    QFETCH(int, page);
    // Under a style where Enter toggles a focused box, as GNOME's theme does (the suite's
    // run with QT_QPA_PLATFORMTHEME=gtk3), a box of no page is toggled by it.
    if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == u"gtk3"_s) {
        QCheckBox alone;
        alone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        QTest::keyClick(&alone, Qt::Key_Return);
        QVERIFY2(alone.isChecked(), "the GTK 3 theme was not loaded");
    }
    QVERIFY(m_main.open());
    QVERIFY(surveydriver::walkTo(page));
    QAbstractButton* choice = nullptr;
    if (page == 1)
        choice = Forms::get<TestFrm1>().Check1[1];
    else
        choice = Forms::get<TestFrm4>().Option1[2];
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Space);
    QVERIFY(choice->isChecked());
    const QString name = wizard::pageNames().at(page);
    TRY_VERIFY(surveydriver::forwardButton(name)->isEnabled());
    // Enter is the page's, not the box's: the box stays ticked and the next page comes.
    QTest::keyClick(choice, Qt::Key_Return);
    QVERIFY(choice->isChecked());
    TRY_VERIFY(Forms::instance().form(wizard::pageNames().at(page + 1)).isShown());
}

namespace {

// Every answer the pages before the last give, as text to compare.
QStringList earlierAnswers()
{
    const wizard::Answers answers = wizard::answers();
    const wizard::Respondent& who = answers.respondent;
    QStringList all{who.male ? u"male"_s : u"female"_s, who.surname, who.name, who.patronymic,
                    u"%1-%2-%3"_s.arg(who.birthYear).arg(who.birthMonth).arg(who.birthDay)};
    for (const bool ticked : answers.qualities)
        all << (ticked ? u"ticked"_s : u"unticked"_s);
    all << answers.lack << answers.valued << QString::number(answers.influence.option.value_or(-1))
        << answers.traits << answers.duties;
    return all;
}

// What the program is given of one key, and when the window system has given all of it.
class KeyWatch final : public QObject
{
public:
    explicit KeyWatch(Qt::Key key)
        : m_key(key)
    {
        qApp->installEventFilter(this);
    }
    ~KeyWatch() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(KeyWatch)

    int presses = 0;
    int unflaggedPresses = 0;
    bool markerSeen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // An event reaches the filter once for each widget it is offered to; its time tells.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->timestamp() == m_lastStamp && event->type() == m_lastType &&
            key->key() == m_lastKey)
            return false;
        m_lastStamp = key->timestamp();
        m_lastType = event->type();
        m_lastKey = key->key();
        if (event->type() == QEvent::KeyPress && key->key() == m_key) {
            ++presses;
            unflaggedPresses += key->isAutoRepeat() ? 0 : 1;
        }
        if (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_Shift)
            markerSeen = true;
        return false;
    }

private:
    Qt::Key m_key;
    quint64 m_lastStamp = 0;
    QEvent::Type m_lastType = QEvent::None;
    int m_lastKey = 0;
};

// Holds the key down for the time given, on a busy machine, then lets it go; returns once the
// program has had every event of it.
void hold(unsigned keysym, int ms, KeyWatch& watch)
{
    {
        const xdesktop::OneCore busy;
        xdesktop::down(keysym);
        QTest::qWait(ms);
        xdesktop::up(keysym);
    }
    // The window system delivers in order: a tap of Shift after the release comes after it.
    xdesktop::tap(xdesktop::keysym::ShiftLeft);
    xdesktop::sync();
    TRY_VERIFY_WITH_TIMEOUT(watch.markerSeen, 10000);
    qInfo("%d presses, %d of them not marked as repeats by Qt", watch.presses,
          watch.unflaggedPresses);
}

} // namespace

void TestDesktop::aHeldKeyStepsOnePage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<unsigned>("keysym");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lands");
    // Every page answered, so that each press the program took would move on.
    QTest::newRow("Escape on the last page")
        << 7 << xdesktop::keysym::Escape << int(Qt::Key_Escape) << u"TestFrm6"_s;
    QTest::newRow("Enter on the respondent page")
        << 0 << xdesktop::keysym::Return << int(Qt::Key_Return) << u"TestFrm1"_s;
}

void TestDesktop::aHeldKeyStepsOnePage()
{
    QFETCH(int, from);
    QFETCH(unsigned, keysym);
    QFETCH(int, key);
    QFETCH(QString, lands);
    if (!xdesktop::available())
        QSKIP("needs the X server of x-harness.sh");
    QVERIFY(m_main.open());
    if (from == 7) {
        QVERIFY(surveydriver::fillToLastPage());
    } else {
        QVERIFY(surveydriver::answer(u"TestFrm"_s));
        // The pages after it answered already, so that every press the program took would
        // move on.
        Forms::get<TestFrm1>().Check1[0]->setChecked(true);
        for (const QString& page : {u"TestFrm2"_s, u"TestFrm3"_s}) {
            QWidget* box =
                static_cast<wizard::TextQuestionPage&>(Forms::instance().form(page)).Text1;
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->setText(u"терпения"_s);
            else
                static_cast<QPlainTextEdit*>(box)->setPlainText(u"терпения"_s);
        }
    }
    const QStringList before = earlierAnswers();
    KeyWatch watch{Qt::Key(key)};
    hold(keysym, 3000, watch);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fixture::MainWindow::shownForms(), QStringList{lands});
    QCOMPARE(earlierAnswers(), before);
}

// The program itself, started as from a terminal.
QProcess* program(QObject* parent, const QStringList& unset, const QStringList& set,
                  const QStringList& arguments = {})
{
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        environment.remove(name);
    for (const QString& pair : set)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(LIKOZOR_PROGRAM), arguments);
    return process;
}

// A display no X server has, neither by a socket file nor by an abstract socket (nor a lock
// file of one starting): a fixed number may be taken on a machine that runs many servers.
QString absentDisplay()
{
    QFile sockets(u"/proc/net/unix"_s);
    const QByteArray listed = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int number = 900;; ++number) {
        const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(number);
        if (!QFileInfo::exists(socket) && !QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(number)) &&
            !listed.contains(QByteArray(QFile::encodeName(socket) + '\n')))
            return u":%1"_s.arg(number);
    }
}

void TestDesktop::withoutADisplayItSaysSoInRussian_data()
{
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QString>("says");
    QTest::newRow("no display at all")
        << QStringList()
        << u"Ликозор: нет графического сеанса (DISPLAY/WAYLAND_DISPLAY не заданы)."_s;
    const QString absent = absentDisplay();
    QTest::newRow("a display that is not there")
        << QStringList{u"DISPLAY="_s + absent}
        << u"Ликозор: не удаётся открыть графический сеанс (DISPLAY=%1)."_s.arg(absent);
    QTest::newRow("a Wayland socket that is not there")
        << QStringList{u"WAYLAND_DISPLAY=likozor-none"_s, u"QT_QPA_PLATFORM=wayland"_s}
        << u"Ликозор: не удаётся открыть графический сеанс (WAYLAND_DISPLAY=likozor-none)."_s;
    // A Wayland-only session names no platform: the program goes past its own check to Qt's.
    QTest::newRow("only a Wayland socket, no platform named")
        << QStringList{u"WAYLAND_DISPLAY=likozor-none"_s}
        << u"Ликозор: не удаётся открыть графический сеанс (WAYLAND_DISPLAY=likozor-none)."_s;
}

void TestDesktop::withoutADisplayItSaysSoInRussian()
{
    QFETCH(QStringList, set);
    QFETCH(QString, says);
    QProcess* process = program(this, {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s},
                                set, {u"--unknown"_s, u"whatever"_s});
    QVERIFY(process->waitForFinished(20000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 1);
    const QString errors = QString::fromUtf8(process->readAllStandardError());
    QVERIFY2(errors.contains(says), qPrintable(errors));
    QVERIFY2(!errors.contains(u"Reinstalling"_s), qPrintable(errors));
}

void TestDesktop::unknownArgumentsAreIgnored()
{
    QProcess* process = program(this, {}, {u"QT_QPA_PLATFORM=offscreen"_s},
                                {u"--unknown"_s, u"-x"_s, u"file.txt"_s});
    QVERIFY(process->waitForStarted());
    // Still running, its window open, until it is told to end.
    QVERIFY(!process->waitForFinished(1500));
    process->terminate();
    QVERIFY(process->waitForFinished(10000));
}

int main(int argc, char** argv)
{
    // Runs itself again on an X server of its own.
    if (!qEnvironmentVariableIsSet("LIKOZOR_X_HARNESS")) {
        rerunUnder({LIKOZOR_X_HARNESS}, argc, argv);
        return 1;
    }
    QApplication app(argc, argv);
    TestDesktop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktop.moc"

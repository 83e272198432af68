#include "mainwindow.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/mainfrm.h>
#include <forms/forms.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
using forms::Forms;

// What a user meets on another desktop than the one the program was made on: a fresh page
// after a new survey, a date typed into the calendar, and a terminal without a display.
class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void freshRespondentPageTakesTheSameFocus_data();
    void freshRespondentPageTakesTheSameFocus();
    void typedDateLeavesTheDaysInSightAndShowsARefusal();
    void enterOnAFocusedChoiceGoesForward();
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
        else
            QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->NewTest), Qt::LeftButton);
    }
    TRY_VERIFY(Forms::instance().isLoaded(u"TestFrm"_s) &&
               Forms::instance().form(u"TestFrm"_s).isShown());
    TestFrm& respondent = Forms::get<TestFrm>();
    QVERIFY(respondent.Option2->isChecked());
    // The selected sex, "Женский", as the first stop of the tab order; and it stays there once
    // the events of the showing have run.
    TRY_COMPARE(QApplication::focusWidget(), respondent.Option2);
    QTest::qWait(50);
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

void TestDesktop::enterOnAFocusedChoiceGoesForward()
{
    QVERIFY(m_main.open());
    QVERIFY(surveydriver::walkTo(1));
    TestFrm1& qualities = Forms::get<TestFrm1>();
    QCheckBox* box = qualities.Check1[1];
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(box->isChecked());
    TRY_VERIFY(qualities.Command1->isEnabled());
    // Enter is the page's, not the box's: the box stays ticked and the next page comes.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->isChecked());
    TRY_VERIFY(Forms::instance().form(u"TestFrm2"_s).isShown());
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

void TestDesktop::withoutADisplayItSaysSoInRussian_data()
{
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QString>("says");
    QTest::newRow("no display at all")
        << QStringList()
        << u"Ликозор: нет графического сеанса (DISPLAY/WAYLAND_DISPLAY не заданы)."_s;
    QTest::newRow("a display that is not there")
        << QStringList{u"DISPLAY=:97"_s}
        << u"Ликозор: не удаётся открыть графический сеанс (DISPLAY=:97)."_s;
    QTest::newRow("a Wayland socket that is not there")
        << QStringList{u"WAYLAND_DISPLAY=likozor-none"_s, u"QT_QPA_PLATFORM=wayland"_s}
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

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"

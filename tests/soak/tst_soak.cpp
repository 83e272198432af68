#include "mainwindow.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/aboutfrm.h>
#include <app/mainfrm.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <print/printing.h>
#include <sheet/printfrm.h>
#include <wizard/testfrm7.h>

#include <wizard/textbox.h>
#include <wizard/textquestionpage.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

// Long use in one process: survey after survey through the same main window, as a day at a
// workstation goes. Built with the sanitizers, it is where memory errors and leaks show.
class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void surveyAfterSurvey();

private:
    void goBackAndForthAtTheEnd(const surveydriver::Answers& answers);
    void readAboutOverTheSheet();
    void printToPdf(const QString& name);
    static void pressKey(Qt::Key key);

    fixture::MainWindow m_main;
    QTemporaryDir m_dir;
};

void TestSoak::initTestCase()
{
    fixture::prepare();
    QVERIFY(m_dir.isValid());
    QVERIFY(m_main.open());
}

void TestSoak::cleanupTestCase()
{
    m_main.close();
    surveydriver::settle();
    // Unowned windows are still reachable by Qt, so the leak checker would not see them.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void TestSoak::pressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// Escape twice from the last page discards its answers and those of the page before; the
// respondent answers both again.
void TestSoak::goBackAndForthAtTheEnd(const surveydriver::Answers& answers)
{
    using forms::Forms;
    pressKey(Qt::Key_Escape);
    TRY_VERIFY(surveydriver::textPage(u"TestFrm6"_s).isShown());
    pressKey(Qt::Key_Escape);
    TRY_VERIFY(surveydriver::textPage(u"TestFrm5"_s).isShown());
    QVERIFY(surveydriver::goForward(u"TestFrm5"_s));
    QVERIFY(surveydriver::leave(u"TestFrm6"_s, answers));
    QVERIFY(surveydriver::answerLastPage(answers));
}

void TestSoak::readAboutOverTheSheet()
{
    bool shown = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        shown = qobject_cast<AboutFrm*>(&dialog) != nullptr && dialog.isVisible();
        // A click on the box closes it.
        QTest::mouseClick(&dialog, Qt::LeftButton);
        return dialog.result();
    });
    QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->AboutProgram), Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(!forms::Modal::hasPendingAnswer());
    // A window manager gives the activation back to the main window once the box has gone; the
    // offscreen platform leaves no window active.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // The sheet is active again once the box has closed.
    TRY_VERIFY(m_main->PrintResult->isEnabled());
}

void TestSoak::printToPdf(const QString& name)
{
    print::PrintSettings settings;
    settings.target = print::PrintSettings::Target::File;
    settings.fileName = m_dir.filePath(name);
    m_main->printing().setSettings(settings);
    QTest::keyClick(m_main.get(), Qt::Key_P, Qt::ControlModifier);
    QFile pdf(settings.fileName);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(name));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 1000);
    pdf.remove();
}

void TestSoak::surveyAfterSurvey()
{
    // Enough surveys for every combination of the variations below to repeat several times,
    // few enough for a sanitizer build to finish well inside a minute.
    constexpr int Surveys = 60;
    qsizetype objectsAfterFirst = 0;
    qsizetype windowsAfterFirst = 0;
    for (int survey = 0; survey < Surveys; ++survey) {
        surveydriver::Answers answers;
        answers.male = survey % 2 == 1;
        answers.teacherMale = survey % 3 == 0;
        answers.ageGroup = survey % 4;
        answers.influence = survey % 5;
        // The question pages keep the last survey's answers: the first two qualities stay
        // ticked, and each later survey swaps which of the other two is ticked.
        if (survey > 0)
            answers.qualities = {0, 1, 2 + survey % 2};

        QVERIFY2(surveydriver::fillToLastPage(answers), qPrintable(u"survey %1"_s.arg(survey)));
        if (survey % 3 == 1)
            goBackAndForthAtTheEnd(answers);
        QVERIFY2(surveydriver::finish(), qPrintable(u"survey %1"_s.arg(survey)));
        TRY_VERIFY(m_main->PrintResult->isEnabled());
        QVERIFY(forms::Forms::get<PrintFrm>().isShown());

        if (survey % 4 == 2)
            readAboutOverTheSheet();
        printToPdf(u"survey-%1.pdf"_s.arg(survey));

        // "Новый опрос" from the toolbar, then what the event loop would have run meanwhile.
        QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->NewTest), Qt::LeftButton);
        surveydriver::settle();
        QVERIFY(!forms::Forms::get<PrintFrm>().isShown());

        // Objects that outlive their survey are reachable, so only their number shows them.
        const qsizetype objects = m_main->findChildren<QObject*>().size();
        const qsizetype windows = QApplication::topLevelWidgets().size();
        if (survey == 0) {
            objectsAfterFirst = objects;
            windowsAfterFirst = windows;
        }
        QCOMPARE(objects, objectsAfterFirst);
        QCOMPARE(windows, windowsAfterFirst);
    }
}

int main(int argc, char** argv)
{
    // Before the first print: the surveys print into files, never to a print service.
    qputenv("CUPS_SERVER", "/nonexistent/likozor-no-print-service");
    QApplication app(argc, argv);
    TestSoak test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"

#include "surveydriver.h"

#include <app/aboutfrm.h>
#include <app/mainfrm.h>
#include <app/startup.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <print/printsetupdialog.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr char StageOption[] = "--close-at";
// The child writes this line the moment it closes the main window.
constexpr char ClosingLine[] = "closing";

enum class Stage
{
    Page,
    Sheet,
    AboutOverPage,
    AboutOverSheet,
    PrintSetup,
    PrinterWarning,
};

struct StageInfo
{
    Stage stage;
    int page; // the page shown, or 8 for the sheet
};

// The main window of the running program, as the start-up opened it.
MainFrm* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<MainFrm*>(widget))
            return frame;
    }
    return nullptr;
}

void fail(const char* what)
{
    std::fprintf(stderr, "could not reach the stage: %s\n", what);
    std::fflush(stderr);
    std::_Exit(3);
}

// Closes the main window as the window manager's close box does.
void closeMainWindow()
{
    std::printf("%s\n", ClosingLine);
    std::fflush(stdout);
    mainWindow()->close();
}

// Answers the next modal window by leaving it open, as a user who has not got to it yet: the
// main window is closed meanwhile, and the answer waits as the window's own loop would.
void closeWhileOpen(const QMetaObject& kind)
{
    forms::Modal::setNextAnswer([&kind](QDialog& dialog) {
        if (!dialog.isVisible() || !dialog.inherits(kind.className()))
            fail("the expected modal window is not open");
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        // Once the loop runs, with the window shown.
        if (!QTest::qWaitForWindowExposed(&dialog))
            fail("the modal window is not shown");
        QTimer::singleShot(0, &dialog, closeMainWindow);
        loop.exec();
        return dialog.result();
    });
}

void clickToolbar(MainFrm& main, QAction* command)
{
    QTest::mouseClick(main.toolbar()->widgetForAction(command), Qt::LeftButton);
}

// Drives the program, as a user would, to the stage, and closes the main window there.
void driveAndClose(StageInfo info)
{
    MainFrm* main = mainWindow();
    if (!main)
        fail("no main window");
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        fail("the main window is not active");
    if (info.page == 8) {
        if (!surveydriver::completeSurvey())
            fail("the survey did not complete");
        if (!QTest::qWaitFor([main] { return main->PrintResult->isEnabled(); }))
            fail("the sheet is not active");
    } else if (!surveydriver::walkTo(info.page)) {
        fail("the page is not shown");
    }

    switch (info.stage) {
    case Stage::Page:
    case Stage::Sheet:
        closeMainWindow();
        break;
    case Stage::AboutOverPage:
    case Stage::AboutOverSheet:
        closeWhileOpen(AboutFrm::staticMetaObject);
        clickToolbar(*main, main->AboutProgram);
        break;
    case Stage::PrintSetup:
        closeWhileOpen(print::PrintSetupDialog::staticMetaObject);
        clickToolbar(*main, main->PrintSetup);
        break;
    case Stage::PrinterWarning:
        // No print service is reachable: the print fails and its warning opens.
        closeWhileOpen(QMessageBox::staticMetaObject);
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
        break;
    }
}

int runChild(int argc, char** argv)
{
    const StageInfo info{Stage(std::atoi(argv[2])), std::atoi(argv[3])};
    QApplication application(argc, argv);
    app::prepareApplication(application);
    forms::Modal::requireAnswers();
    // Runs once the start-up's event loop does, as the user's first action would.
    QTimer::singleShot(0, [info] { driveAndClose(info); });
    return Main();
}

} // namespace

// Closing the main window at each stage of a survey ends the program at once, with status 0.
// Each stage runs in a program of its own: this test started again with the stage to reach.
class TestClosing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();
};

void TestClosing::closingEndsTheProgram_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("page");
    QTest::newRow("closed on the respondent page") << int(Stage::Page) << 0;
    for (int page = 1; page <= 7; ++page) {
        QTest::addRow("closed on question page %d", page) << int(Stage::Page) << page;
    }
    QTest::newRow("closed on the result sheet") << int(Stage::Sheet) << 8;
    QTest::newRow("closed with the About box open over a page") << int(Stage::AboutOverPage) << 3;
    QTest::newRow("closed with the About box open over the sheet")
        << int(Stage::AboutOverSheet) << 8;
    QTest::newRow("closed with printer setup open") << int(Stage::PrintSetup) << 8;
    QTest::newRow("closed during a print, its warning open") << int(Stage::PrinterWarning) << 8;
}

void TestClosing::closingEndsTheProgram()
{
    QFETCH(int, stage);
    QFETCH(int, page);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // No print service is reachable from the child.
    environment.insert(u"CUPS_SERVER"_s, u"/nonexistent/likozor-no-print-service"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(StageOption), QString::number(stage), QString::number(page)});
    QVERIFY(child.waitForStarted());

    // Reaching the stage may take a while in a sanitizer build; the closing itself may not.
    QByteArray output;
    while (!output.contains(ClosingLine) && child.state() == QProcess::Running)
        if (child.waitForReadyRead(30000))
            output += child.readAllStandardOutput();
        else
            break;
    QVERIFY2(output.contains(ClosingLine), output.constData());
    QElapsedTimer closing;
    closing.start();
    const bool ended = child.waitForFinished(5000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "the program was still running 5 s after its main window closed");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(closing.elapsed() < 3000, qPrintable(u"closing took %1 ms"_s.arg(closing.elapsed())));
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], StageOption) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestClosing test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closing.moc"

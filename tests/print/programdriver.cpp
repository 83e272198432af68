// Loaded into the program itself (LD_PRELOAD) by the print tests, so that its own main, start-up,
// window and exit run as a user runs them: once the event loop runs, it answers the survey as
// a respondent would, through the window's controls alone, and then gives the command that
// LIKOZOR_DRIVE names: "print" (Ctrl+P on the sheet) or "setup" (printer setup from the
// toolbar). It says "command" on standard output before, and gives it once a line comes on
// standard input. It knows nothing of the
// program's code: only Qt's widgets and the captions and names the window shows.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"MainFrm"_s && widget->isVisible())
            return widget;
    }
    return nullptr;
}

template <typename Control> QList<Control*> shown(QWidget* main)
{
    QList<Control*> controls;
    for (Control* control : main->findChildren<Control*>()) {
        if (control->isVisible() && control->isEnabled())
            controls << control;
    }
    return controls;
}

// Gives every empty box of the shown page some text, and each group of the page's options
// and boxes a choice.
void answerShownPage(QWidget* main)
{
    for (QLineEdit* box : shown<QLineEdit>(main)) {
        if (box->text().isEmpty()) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, u"Ivanova"_s);
        }
    }
    for (QPlainTextEdit* box : shown<QPlainTextEdit>(main)) {
        if (box->toPlainText().isEmpty()) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, u"terpenie"_s);
        }
    }
    const QList<QCheckBox*> boxes = shown<QCheckBox>(main);
    if (!boxes.isEmpty() &&
        std::none_of(boxes.begin(), boxes.end(), [](QCheckBox* box) { return box->isChecked(); }))
        QTest::mouseClick(boxes.first(), Qt::LeftButton);
    QList<QWidget*> groups;
    for (QRadioButton* option : shown<QRadioButton>(main)) {
        if (!groups.contains(option->parentWidget()))
            groups << option->parentWidget();
    }
    for (QWidget* group : groups) {
        QList<QRadioButton*> options;
        for (QRadioButton* option : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (option->isVisible())
                options << option;
        if (std::none_of(options.begin(), options.end(),
                         [](QRadioButton* option) { return option->isChecked(); }))
            QTest::mouseClick(options.first(), Qt::LeftButton);
    }
}

// The shown page's button that goes on, by its caption.
QPushButton* forward(QWidget* main)
{
    for (QPushButton* button : shown<QPushButton>(main)) {
        const QString caption = button->text().remove(u'&');
        if (caption == u"Далее >"_s || caption == u"Готово"_s)
            return button;
    }
    return nullptr;
}

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "programdriver: %s\n", why);
    std::fflush(stderr);
    std::_Exit(3);
}

void drive()
{
    QWidget* main = mainWindow();
    if (!main)
        fail("no main window");
    const QByteArray command = qgetenv("LIKOZOR_DRIVE");
    auto* print = main->findChild<QAction*>(u"PrintResult"_s);
    auto* setup = main->findChild<QAction*>(u"PrintSetup"_s);
    if (!print || !setup)
        fail("no print commands");
    if (command == "print") {
        // Page by page until the sheet is active and the print command available.
        for (int page = 0; !print->isEnabled(); ++page) {
            if (page > 12)
                fail("the survey does not end");
            QPushButton* next = nullptr;
            if (!QTest::qWaitFor([&] { return (next = forward(main)) || print->isEnabled(); },
                                 10000))
                fail("no page shown");
            if (!next)
                break;
            answerShownPage(main);
            if (!QTest::qWaitFor([next] { return next->isEnabled(); }, 10000))
                fail("the page does not let the survey go on");
            QTest::mouseClick(next, Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return forward(main) != next || print->isEnabled(); },
                                 10000))
                fail("the next page does not come");
        }
    }
    std::printf("command\n");
    std::fflush(stdout);
    // The test readies the print service, then lets the command go.
    char go[16] = {};
    if (!std::fgets(go, sizeof go, stdin))
        fail("no word to go on");
    // Runs as soon as an event loop does: the command's own wait, or a dialog of its.
    QTimer::singleShot(0, [] {
        std::printf("waiting\n");
        std::fflush(stdout);
    });
    auto* modal = new QTimer(qApp);
    QObject::connect(modal, &QTimer::timeout, modal, [modal] {
        if (QWidget* window = QApplication::activeModalWidget(); window && window->isVisible()) {
            std::printf("modal %s\n", window->metaObject()->className());
            std::fflush(stdout);
            modal->stop();
        }
    });
    modal->start(10);
    if (command == "print") {
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main))
            fail("the main window is not active");
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
    } else {
        auto* toolbar = main->findChild<QToolBar*>(u"Toolbar1"_s);
        QWidget* button = toolbar ? toolbar->widgetForAction(setup) : nullptr;
        if (!button)
            fail("no setup button");
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void startDriving()
{
    if (!qEnvironmentVariableIsEmpty("LIKOZOR_DRIVE"))
        QTimer::singleShot(0, drive);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)

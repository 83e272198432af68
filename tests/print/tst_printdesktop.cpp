#include "mainwindow.h"
#include "pausedscheduler.h"
#include "rerun.h"
#include "schedulercommands.h"
#include "setupdriver.h"
#include "surveydriver.h"
#include "trywait.h"
#include "warningcatcher.h"
#include "xdesktop.h"

#include <app/mainfrm.h>
#include <forms/forms.h>
#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// A print from the main window on a desktop, while the print service keeps the program
// waiting: what the user's keys, clicks and pointer meet meanwhile and afterwards. On an X
// server with a window manager (x-harness.sh) and a CUPS scheduler of the test's own
// (cups-harness.sh), both started by the test itself.
class TestPrintDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keysAndClicksWaitForTheEndOfAPrint();
    void theCursorIsNormalAgainAfterAPrint_data();
    void theCursorIsNormalAgainAfterAPrint();
    void setupTabReachesEveryControlAndOk_data();
    void setupTabReachesEveryControlAndOk();

private:
    QStringList captions() const;

    fixture::MainWindow m_main;
};

namespace {

const QString Queue = u"Likozor_PDF"_s;

// The screen's own pixels of a place in Qt's, which are larger where Qt scales (at 120 dpi).
QPointF native(QPointF global)
{
    return global * qApp->devicePixelRatio();
}

// The pointer reached the place given, in the screen's own pixels: every event sent before it
// has been given out.
class PointerWatch final : public QObject
{
public:
    explicit PointerWatch(QPoint place)
        : m_place(place)
    {
        qApp->installEventFilter(this);
    }
    ~PointerWatch() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PointerWatch)

    bool arrived = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove &&
            (native(static_cast<QMouseEvent*>(event)->globalPosition()) - QPointF(m_place))
                    .manhattanLength() < 2.0)
            arrived = true;
        return false;
    }

private:
    QPoint m_place;
};

// Runs the action, in the print's own event loop, once the print waits on the service: the
// program shows its busy cursor then, with keys and clicks held back. Not after the scope has
// gone, should the print never wait.
void onceThePrintWaits(QObject& scope, std::function<void()> action)
{
    auto* poll = new QTimer(&scope);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        const QCursor* cursor = QApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::BusyCursor)
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(10);
}

// Moves the pointer to that place of Qt's, and waits until the program has had it: events sent
// before reach the program first. A pointer that is there already comes from beside it, as Qt
// passes on no move that ends where the pointer was.
bool pointTo(QPoint global)
{
    const QPoint at = native(global).toPoint();
    for (const QPoint place : {at + QPoint(5, 5), at}) {
        const PointerWatch watch(place);
        xdesktop::movePointer(place);
        xdesktop::sync();
        if (!QTest::qWaitFor([&] { return watch.arrived; }, 5000))
            return false;
    }
    return true;
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

void TestPrintDesktop::initTestCase()
{
    fixture::prepare();
    if (!xdesktop::available())
        QSKIP("needs the X server of x-harness.sh");
    QVERIFY2(!qEnvironmentVariableIsEmpty("LIKOZOR_CUPS_SCHEDULER_PID"),
             "run under cups-harness.sh");
    QVERIFY(schedulercommands::addQueue(Queue));
    QVERIFY(schedulercommands::run(u"lpadmin"_s, {u"-d"_s, Queue}));
}

void TestPrintDesktop::init()
{
    QVERIFY(m_main.open());
    QVERIFY(surveydriver::completeSurvey());
    TRY_VERIFY(m_main->PrintResult->isEnabled());
}

void TestPrintDesktop::cleanup()
{
    m_main.close();
}

QStringList TestPrintDesktop::captions() const
{
    QStringList all;
    for (const SheetLabel* label : forms::Forms::get<PrintFrm>().Label1)
        all << label->caption();
    return all;
}

void TestPrintDesktop::keysAndClicksWaitForTheEndOfAPrint()
{
    // The service is silent: the print ends in the warning, and what the user pressed and
    // clicked meanwhile did nothing.
    const QStringList before = captions();
    std::optional<PausedScheduler> paused(std::in_place);
    QVERIFY(paused->paused());
    QStringList during;
    bool sent = false;
    QObject scope;
    onceThePrintWaits(scope, [&] {
        QWidget* newSurvey = m_main->toolbar()->widgetForAction(m_main->NewTest);
        xdesktop::click(native(centreOf(newSurvey)).toPoint());
        for (const unsigned key :
             {xdesktop::keysym::F3, xdesktop::keysym::Escape, xdesktop::keysym::Return})
            xdesktop::tap(key);
        sent = pointTo(centreOf(m_main->clientArea()));
        during = fixture::MainWindow::shownForms();
    });
    {
        WarningCatcher warning;
        m_main->PrintResult->trigger();
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    paused.reset();
    QVERIFY(sent);
    QCOMPARE(during, QStringList{u"PrintFrm"_s});
    // Nothing of it comes once the print is over: the pointer's next move arrives after it.
    QVERIFY(pointTo(centreOf(m_main->clientArea()) + QPoint(1, 1)));
    QCOMPARE(fixture::MainWindow::shownForms(), QStringList{u"PrintFrm"_s});
    QCOMPARE(captions(), before);
}

void TestPrintDesktop::theCursorIsNormalAgainAfterAPrint_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("a print that waits on the service for a second") << true;
    QTest::newRow("a print that ends in the warning") << false;
}

void TestPrintDesktop::theCursorIsNormalAgainAfterAPrint()
{
    QFETCH(bool, answers);
    QVERIFY(pointTo(centreOf(forms::Forms::get<PrintFrm>().Label1[0])));
    const QImage normal = xdesktop::cursor();
    QVERIFY(!normal.isNull());

    std::optional<PausedScheduler> paused(std::in_place);
    QVERIFY(paused->paused());
    bool busyShown = false;
    QObject scope;
    onceThePrintWaits(scope, [&] {
        // The program shows that it is busy while it waits.
        busyShown = QTest::qWaitFor([&] { return xdesktop::cursor() != normal; }, 2000);
        if (answers)
            paused->resume();
    });
    {
        std::optional<WarningCatcher> warning;
        if (!answers)
            warning.emplace();
        m_main->PrintResult->trigger();
        if (warning)
            QVERIFY2(warning->problem().isEmpty(), qPrintable(warning->problem()));
    }
    paused.reset();
    QVERIFY(busyShown);
    TRY_VERIFY(xdesktop::cursor() == normal);
}

void TestPrintDesktop::setupTabReachesEveryControlAndOk_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("on a printer") << false;
    QTest::newRow("on the file") << true;
}

void TestPrintDesktop::setupTabReachesEveryControlAndOk()
{
    // Tab pressed on the keyboard, under the platform theme the run has (GNOME's lays the
    // buttons out Cancel first): round the dialog, every control that takes input and OK.
    QFETCH(bool, toFile);
    constexpr unsigned Tab = 0xff09;
    QStringList reached;
    QStringList expected;
    bool active = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        if (!setupdriver::waitUntilSettled(dialog) ||
            (toFile && !setupdriver::pickFile(dialog, u"/tmp/likozor-tab.pdf"_s)))
            return int(QDialog::Rejected);
        dialog.activateWindow();
        active = QTest::qWaitForWindowActive(&dialog);
        setupdriver::printerList(dialog)->setFocus();
        const auto nameOf = [](const QWidget* widget) {
            if (!widget)
                return u"nothing"_s;
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
                button && widget->objectName().isEmpty())
                return button->text().remove(u'&');
            return widget->objectName();
        };
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            const auto* choice = qobject_cast<const QAbstractButton*>(widget);
            const bool unchecked =
                choice && choice->isCheckable() && !choice->isChecked() && choice->autoExclusive();
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
                widget->isVisible() && !unchecked && !widget->focusProxy())
                expected << nameOf(widget);
        }
        QWidget* start = dialog.focusWidget();
        reached << nameOf(start);
        for (int press = 0; press < 20; ++press) {
            QWidget* before = QApplication::focusWidget();
            xdesktop::tap(Tab);
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 5000))
                break;
            if (QApplication::focusWidget() == start)
                break;
            reached << nameOf(QApplication::focusWidget());
        }
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    m_main->PrintSetup->trigger();
    QVERIFY(active);
    qInfo("Tab under the theme \"%s\": %s", qgetenv("QT_QPA_PLATFORMTHEME").constData(),
          qPrintable(reached.join(u" → "_s)));
    expected.sort();
    QStringList sorted = reached;
    sorted.sort();
    QCOMPARE(sorted, expected);
    const QString ok =
        QDialogButtonBox(QDialogButtonBox::Ok).button(QDialogButtonBox::Ok)->text().remove(u'&');
    QVERIFY2(reached.contains(ok), qPrintable(reached.join(u" → "_s)));
}

int main(int argc, char** argv)
{
    // Runs itself again under a scheduler of its own, and there on an X server of its own.
    if (qEnvironmentVariableIsEmpty("LIKOZOR_CUPS_ROOT") ||
        !qEnvironmentVariableIsSet("LIKOZOR_X_HARNESS")) {
        rerunUnder({LIKOZOR_CUPS_HARNESS, LIKOZOR_X_HARNESS}, argc, argv);
        return 1;
    }
    QApplication app(argc, argv);
    TestPrintDesktop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printdesktop.moc"

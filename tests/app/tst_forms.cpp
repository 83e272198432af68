/*
 * Exercises the forms runtime: loading, showing, hiding and unloading forms, focus, Enter and
 * Escape, modal windows and sizes in twips. Two small pages append their handler calls and button
 * clicks to one shared journal, and many tests compare that list, order included, with what they
 * expect. A single client area is opened once and attached to the Forms singleton; the journal is
 * cleared before a test and the forms are discarded after it, so tests should not lean on one
 * another. Given one special argument, main runs a tiny suite that fails on purpose; the last test
 * starts that run as a child process and reads its output.
 */
#include "atdpi.h"
#include "modalanswers.h"
#include "trywait.h"

#include <forms/controls.h>
#include <forms/forms.h>
#include <forms/modal.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Every handler call of the test forms, in order, as "Form:Handler".
QStringList journal;

// A form with a text box and two buttons. The children are created in the order edit, back, next,
// which is also their tab order, so the focus tests depend on it.
class Page : public forms::Form
{
public:
    explicit Page(const QString& name)
        : forms::Form(name)
    {
        setCaption(name);
        // Sizes here are twips. The controls fit inside the client area without overlapping: back
        // ends at 120 + 1215 = 1335, before next starts at 1440, and next ends at 2655 of 3000.
        setClientSize(3000, 2000);
        edit = new QLineEdit(this);
        forms::place(edit, 120, 120, 1500, 285);
        back = new QPushButton(u"< Назад"_s, this);
        forms::place(back, 120, 1200, 1215, 375);
        next = new QPushButton(u"Далее >"_s, this);
        forms::place(next, 1440, 1200, 1215, 375);
        // Enter in the text box goes to next and Escape to back; the key tests rely on this
        // pairing.
        setDefaultButton(next);
        setCancelButton(back);
        connect(next, &QPushButton::clicked, this, [this] { journal << formName() + u":next"_s; });
        connect(back, &QPushButton::clicked, this, [this] { journal << formName() + u":back"_s; });
    }

    QLineEdit* edit;
    QPushButton* back;
    QPushButton* next;
    // Run from Form_Unload while the controls can still be read. Empty unless a test sets it,
    // hence the check before the call.
    std::function<void()> onUnload;

protected:
    void Form_Load() override { journal << formName() + u":Load"_s; }
    void Form_Activate() override { journal << formName() + u":Activate"_s; }
    void Form_Deactivate() override { journal << formName() + u":Deactivate"_s; }
    void Form_Unload() override
    {
        // Logged before the hook runs, so the Unload entry precedes anything the hook itself
        // causes to be logged.
        journal << formName() + u":Unload"_s;
        if (onUnload)
            onUnload();
    }
};

// Forms::get names this page by type while isLoaded and unload take its name as text, so FormName
// and the name given to Page must stay the same. The journal entries are prefixed with that name
// too.
struct PageA : Page
{
    static constexpr char FormName[] = "PageA";
    PageA()
        : Page(u"PageA"_s)
    {
    }
};

struct PageB : Page
{
    static constexpr char FormName[] = "PageB";
    PageB()
        : Page(u"PageB"_s)
    {
    }
};

// main compares its argument with this text and the last test passes it to the child, so both
// sides share the one constant.
constexpr char UnansweredOption[] = "--unanswered-modal";

// Run in a process of its own (UnansweredOption): a suite whose first test opens a modal window
// that nothing answers.
class UnansweredModal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { fixture::requireModalAnswers(); }
    void opensAWindowUnanswered()
    {
        QMessageBox box(QMessageBox::Warning, u"Ликозор"_s, u"Принтер не готов!"_s,
                        QMessageBox::Ok);
        // No answer is set beforehand, which is the point: the test function is meant to fail
        // here, yet exec must still return so that the line after it can report the result.
        const int result = forms::Modal::exec(box);
        qInfo("closed with %d, %s", result, box.isVisible() ? "still shown" : "not shown");
    }
    // Passing shows two things: the suite went on after the failure, and no answer was left
    // waiting for a later window.
    void runsAfterIt() { QVERIFY(!forms::Modal::hasPendingAnswer()); }
};

} // namespace

// QtTest runs the slots in the order they are declared, with init and cleanup around each test
// function.
class TestForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void referenceLoadsOnceAndHidden();
    void showActivatesAndHideKeepsValues();
    void unloadRunsHandlerWhileReadableThenDiscards();
    void unloadHandlerCanShowAnotherForm();
    void closeBoxUnloads();
    void staleReferenceCannotComeBack();
    void modalWindowDeactivatesAndReactivates();
    void movePreservesHalfTwips();
    void outerSizeIncludesTheFrame();
    void enterAndEscapePressDefaultAndCancel_data();
    void enterAndEscapePressDefaultAndCancel();
    void disabledButtonsRaiseNothing();
    void firstShowFocusesFirstControl();
    void hiddenFormTakesNoKeystrokes();
    void returningFormGetsItsFocusBack();
    void focusGoesOnceAndNeverToTheWindow_data();
    void focusGoesOnceAndNeverToTheWindow();
    void endDiscardsWithoutHandlers();
    void titleBarDragDoesNotMove();
    void autoSizeLabelFollowsCaptionAndFont();
    void anUnansweredModalFailsOnlyItsTest();

private:
    QMdiArea* m_area = nullptr;
};

void TestForms::initTestCase()
{
    fixture::requireModalAnswers();
    m_area = new QMdiArea;
    m_area->resize(800, 600);
    m_area->show();
    // Focus and key tests need an active window: QApplication::focusWidget() is null while no
    // window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    forms::Forms::instance().attach(m_area);
}

void TestForms::init()
{
    // Several tests compare the whole journal, so a single entry left from an earlier test would
    // fail them.
    journal.clear();
}

void TestForms::cleanup()
{
    forms::Forms::instance().reset();
    // Objects given to deleteLater() normally wait for the event loop; this deletes them now, so
    // that widgets discarded by one test are gone before the next starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestForms::referenceLoadsOnceAndHidden()
{
    PageA& first = forms::Forms::get<PageA>();
    PageA& again = forms::Forms::get<PageA>();
    QCOMPARE(&first, &again);
    // One Load entry after two references: the first call creates the form, the second finds it.
    // Loading alone neither shows nor activates it.
    QCOMPARE(journal, QStringList{u"PageA:Load"_s});
    QVERIFY(!first.isShown());
    QVERIFY(forms::Forms::instance().isLoaded(u"PageA"_s));
}

void TestForms::showActivatesAndHideKeepsValues()
{
    PageA& a = forms::Forms::get<PageA>();
    a.edit->setText(u"Петров"_s);
    a.showForm();
    QVERIFY(a.isShown());
    QCOMPARE(forms::Forms::instance().activeForm(), &a);

    PageB& b = forms::Forms::get<PageB>();
    a.hideForm();
    b.showForm();
    // PageB is loaded while PageA is still active, so its Load comes before PageA's Deactivate;
    // only showing it brings its Activate.
    QCOMPARE(journal, (QStringList{u"PageA:Load"_s, u"PageA:Activate"_s, u"PageB:Load"_s,
                                   u"PageA:Deactivate"_s, u"PageB:Activate"_s}));
    QVERIFY(!a.isShown());
    QCOMPARE(forms::Forms::get<PageA>().edit->text(), u"Петров"_s);
}

void TestForms::unloadRunsHandlerWhileReadableThenDiscards()
{
    PageA& a = forms::Forms::get<PageA>();
    a.edit->setText(u"Иванов"_s);
    a.showForm();
    QString readDuringUnload;
    // Capturing locals by reference works because unload() runs the handler before it returns.
    a.onUnload = [&a, &readDuringUnload] {
        readDuringUnload = a.edit->text();
    };
    a.unload();
    QCOMPARE(readDuringUnload, u"Иванов"_s);
    QVERIFY(!forms::Forms::instance().isLoaded(u"PageA"_s));
    // Unloading the active form runs Unload without a Deactivate before it.
    QVERIFY(!journal.contains(u"PageA:Deactivate"_s));
    QCOMPARE(forms::Forms::instance().activeForm(), nullptr);

    // Unloading what is not loaded does nothing; the next reference starts afresh.
    forms::Forms::instance().unload(u"PageA"_s);
    // The one entry comes from a.unload() above; the unload by name found nothing loaded and ran
    // no handler.
    QCOMPARE(journal.count(u"PageA:Unload"_s), 1);
    QVERIFY(forms::Forms::get<PageA>().edit->text().isEmpty());
}

void TestForms::unloadHandlerCanShowAnotherForm()
{
    PageB& b = forms::Forms::get<PageB>();
    b.showForm();
    // PageA is shown in the middle of PageB's unload. The rest of that unload must leave PageA
    // active and not clear the active form.
    b.onUnload = [] {
        forms::Forms::get<PageA>().showForm();
    };
    b.back->click();
    b.unload();
    QCOMPARE(forms::Forms::instance().activeForm(), &forms::Forms::get<PageA>());
    QVERIFY(forms::Forms::get<PageA>().isShown());
    QVERIFY(!forms::Forms::instance().isLoaded(u"PageB"_s));
    QVERIFY(!journal.contains(u"PageB:Deactivate"_s));
}

void TestForms::closeBoxUnloads()
{
    PageA& a = forms::Forms::get<PageA>();
    a.showForm();
    // The form's parent is its window in the client area; closing that window has to end in the
    // same unload as a direct call.
    a.parentWidget()->close();
    QVERIFY(journal.contains(u"PageA:Unload"_s));
    QVERIFY(!forms::Forms::instance().isLoaded(u"PageA"_s));
}

void TestForms::modalWindowDeactivatesAndReactivates()
{
    PageA& a = forms::Forms::get<PageA>();
    a.showForm();
    journal.clear();
    QDialog dialog;
    bool answered = false;
    // The answer runs in place of a user once the dialog is on the screen, and what it returns
    // becomes the result of exec. Its journal entry must fall between the form's Deactivate and
    // Activate.
    forms::Modal::setNextAnswer([&](QDialog& shown) {
        answered = shown.isVisible();
        journal << u"dialog"_s;
        return 7;
    });
    QCOMPARE(forms::Modal::exec(dialog), 7);
    QVERIFY(answered);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(journal, (QStringList{u"PageA:Deactivate"_s, u"dialog"_s, u"PageA:Activate"_s}));
    QCOMPARE(forms::Forms::instance().activeForm(), &a);
}

void TestForms::movePreservesHalfTwips()
{
    PageA& a = forms::Forms::get<PageA>();
    a.moveTwips(1234.5, -300.5);
    QCOMPARE(a.twipsLeft(), 1234.5);
    QCOMPARE(a.twipsTop(), -300.5);
    // Only the pixel position is rounded. At 15 twips to the pixel, 1234.5 / 15 = 82.3 gives 82
    // and -300.5 / 15 gives -20; at 12 twips, 102.9 gives 103 and -25.04 gives -25. The twips read
    // back above keep their halves.
    QCOMPARE(a.parentWidget()->pos(), atDpi(QPoint(82, -20), QPoint(103, -25)));
}

void TestForms::outerSizeIncludesTheFrame()
{
    PageA& a = forms::Forms::get<PageA>();
    const QMargins frame = a.parentWidget()->contentsMargins();
    QVERIFY(frame.top() > frame.bottom()); // the title bar
    QCOMPARE(a.twipsWidth(), 3000 + (frame.left() + frame.right()) * atDpi(15.0, 12.0));
    // The client height is counted as given, not worked back from pixels: 2000 / 15 is 133.3, and
    // 133 whole pixels would come back as only 1995 twips.
    QCOMPARE(a.twipsHeight(), 2000 + (frame.top() + frame.bottom()) * atDpi(15.0, 12.0));

    // A larger outer size leaves the controls where they are and grows the client area.
    const QPoint nextAt = a.next->pos();
    // The outer size grows by 450 twips each way, 30 pixels at 15 twips to the pixel. The frame
    // keeps its width, so the client area must take up the growth.
    a.moveTwips(0, 0, a.twipsWidth() + 450, a.twipsHeight() + 450);
    QCOMPARE(a.next->pos(), nextAt);
    QCOMPARE(a.QWidget::size(), a.parentWidget()->size() - QSize(frame.left() + frame.right(),
                                                                 frame.top() + frame.bottom()));
}

void TestForms::staleReferenceCannotComeBack()
{
    forms::Forms& runtime = forms::Forms::instance();
    PageA& stale = forms::Forms::get<PageA>();
    stale.showForm();
    // The old object has to outlive its unload, since the calls below go through it. Nothing here
    // runs the event loop, which is when deferred deletes take place.
    runtime.unload(u"PageA"_s);
    PageA& fresh = forms::Forms::get<PageA>();
    QVERIFY(&fresh != &stale);
    fresh.showForm();
    journal.clear();

    // A reference kept across the unload names the discarded window: showing, hiding or
    // unloading through it touches neither the form loaded since nor the screen.
    stale.showForm();
    stale.hideForm();
    stale.unload();
    QVERIFY(journal.isEmpty());
    QVERIFY(!stale.window()->isVisible());
    QCOMPARE(runtime.activeForm(), &fresh);
    QVERIFY(fresh.isShown());
    QCOMPARE(&forms::Forms::get<PageA>(), &fresh);
    const auto topLevels = QApplication::topLevelWidgets();
    // Nothing but the client area shows a form.
    QVERIFY(std::none_of(topLevels.begin(), topLevels.end(), [this](const QWidget* widget) {
        return widget != m_area && widget->isVisible() && widget->findChild<forms::Form*>();
    }));
}

void TestForms::enterAndEscapePressDefaultAndCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("Enter in a text box presses the default button")
        << int(Qt::Key_Return) << u"edit"_s << u"PageA:next"_s;
    QTest::newRow("keypad Enter does the same")
        << int(Qt::Key_Enter) << u"edit"_s << u"PageA:next"_s;
    // The focused button wins over the default one: Enter on back must not press next.
    QTest::newRow("Enter on a focused button presses that button")
        << int(Qt::Key_Return) << u"back"_s << u"PageA:back"_s;
    QTest::newRow("Escape presses the cancel button")
        << int(Qt::Key_Escape) << u"edit"_s << u"PageA:back"_s;
}

void TestForms::enterAndEscapePressDefaultAndCancel()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(QString, pressed);
    PageA& a = forms::Forms::get<PageA>();
    a.showForm();
    journal.clear();
    QWidget* target = focus == u"edit"_s ? static_cast<QWidget*>(a.edit) : a.back;
    QTest::keyClick(target, Qt::Key(key));
    // Comparing the whole journal also proves that the key pressed one button, once.
    QCOMPARE(journal, QStringList{pressed});
}

void TestForms::disabledButtonsRaiseNothing()
{
    PageA& a = forms::Forms::get<PageA>();
    a.showForm();
    a.next->setEnabled(false);
    a.back->setEnabled(false);
    journal.clear();
    // With both buttons disabled, neither the keys that stand for them nor a direct click may
    // reach a clicked handler.
    QTest::keyClick(a.edit, Qt::Key_Return);
    QTest::keyClick(a.edit, Qt::Key_Escape);
    QTest::mouseClick(a.next, Qt::LeftButton);
    QVERIFY(journal.isEmpty());
}

void TestForms::firstShowFocusesFirstControl()
{
    PageA& a = forms::Forms::get<PageA>();
    // With the text box disabled, the first control able to take the focus is back, the second in
    // tab order.
    a.edit->setEnabled(false);
    a.showForm();
    QCOMPARE(a.focusWidget(), a.back);
}

void TestForms::hiddenFormTakesNoKeystrokes()
{
    PageA& a = forms::Forms::get<PageA>();
    a.showForm();
    a.edit->setFocus();
    a.hideForm();
    QVERIFY(!a.edit->hasFocus());
    QCOMPARE(forms::Forms::instance().activeForm(), nullptr);
}

void TestForms::returningFormGetsItsFocusBack()
{
    PageA& a = forms::Forms::get<PageA>();
    a.showForm();
    a.next->setFocus();
    QCOMPARE(QApplication::focusWidget(), a.next);
    a.hideForm();
    forms::Forms::get<PageB>().showForm();
    forms::Forms::get<PageB>().hideForm();
    a.showForm();
    QCOMPARE(a.focusWidget(), a.next);

    // Back from a modal window, the form keeps the focus it has now, not the one it had then.
    a.edit->setFocus();
    // PageA last went out of sight with the focus on next, so a return to that older memory would
    // show up here as next instead of edit.
    QDialog dialog;
    forms::Modal::setNextAnswer([](QDialog&) { return 0; });
    forms::Modal::exec(dialog);
    QCOMPARE(a.focusWidget(), a.edit);
}

void TestForms::focusGoesOnceAndNeverToTheWindow_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("lands");
    QTest::newRow("Tab from the last control") << u"tab"_s << u"edit"_s;
    QTest::newRow("Shift+Tab from the first control") << u"backtab"_s << u"next"_s;
    QTest::newRow("one form hidden, another shown") << u"switch"_s << u"other edit"_s;
    QTest::newRow("a form hidden, none shown") << u"hide"_s << u"area"_s;
}

void TestForms::focusGoesOnceAndNeverToTheWindow()
{
    // Each control or window the focus passes through, in turn: a screen reader is told of
    // each, and reads the last it was told of.
    QFETCH(QString, step);
    QFETCH(QString, lands);
    PageA& a = forms::Forms::get<PageA>();
    PageB& b = forms::Forms::get<PageB>();
    a.showForm();
    // For the two hiding steps the focus starts on back, which is none of the places where it may
    // land, so the move is sure to be seen.
    QWidget* from = step == u"backtab"_s ? static_cast<QWidget*>(a.edit)
                    : step == u"tab"_s   ? static_cast<QWidget*>(a.next)
                                         : static_cast<QWidget*>(a.back);
    from->setFocus();
    // Guarded pointers, because a widget may be deleted before the list is read; one that was
    // becomes null.
    QList<QPointer<QWidget>> passed;
    const QMetaObject::Connection watch =
        connect(qApp, &QApplication::focusChanged, this,
                [&passed](QWidget*, QWidget* now) { passed.append(now); });
    if (step == u"tab"_s) {
        QTest::keyClick(a.next, Qt::Key_Tab);
    } else if (step == u"backtab"_s) {
        QTest::keyClick(a.edit, Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
        a.hideForm();
        if (step == u"switch"_s)
            b.showForm();
    }
    const QHash<QString, QWidget*> controls{
        {u"edit"_s, a.edit}, {u"next"_s, a.next}, {u"other edit"_s, b.edit}, {u"area"_s, m_area}};
    // The client area takes it once the step has run, if no form did.
    TRY_COMPARE(m_area->window()->focusWidget(), controls.value(lands));
    disconnect(watch);
    QStringList names;
    for (const QPointer<QWidget>& widget : std::as_const(passed)) {
        if (widget)
            names.append(QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                         widget->accessibleName());
    }
    // Qt reports a null widget when the focus leaves without a new owner, and those entries are
    // not counted. A null followed by PageB's text box gives 2 - 1 = 1. With the check below, the
    // one widget counted must be the expected one.
    QCOMPARE(passed.size() - passed.count(nullptr), 1);
    QVERIFY2(passed.contains(controls.value(lands)), qPrintable(names.join(u" | "_s)));
}

void TestForms::endDiscardsWithoutHandlers()
{
    forms::Forms::get<PageA>().showForm();
    journal.clear();
    forms::Forms::instance().end();
    QVERIFY(forms::Forms::instance().hasEnded());
    QVERIFY(journal.isEmpty());
    QVERIFY(!forms::Forms::instance().isLoaded(u"PageA"_s));
    // end() leaves the shared runtime ended, so the area is attached again for the tests that
    // follow.
    forms::Forms::instance().attach(m_area);
}

void TestForms::titleBarDragDoesNotMove()
{
    PageA& a = forms::Forms::get<PageA>();
    a.moveTwips(300, 300);
    a.showForm();
    QWidget* window = a.parentWidget();
    const QPoint before = window->pos();
    // The top margin of the window is its title bar, so half of it down and half the width across
    // is a point inside the bar.
    const QPoint title(window->width() / 2, window->contentsMargins().top() / 2);
    QTest::mousePress(window, Qt::LeftButton, {}, title);
    for (int step = 1; step <= 5; ++step) {
        // The moves are sent by hand with the left button held, as a real drag has it. Five steps
        // reach 100 pixels across and 75 down, where the button is released.
        QMouseEvent drag(QEvent::MouseMove, title + QPoint(20 * step, 15 * step),
                         window->mapToGlobal(title + QPoint(20 * step, 15 * step)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drag);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, title + QPoint(100, 75));
    QCOMPARE(window->pos(), before);
    QCOMPARE(a.twipsLeft(), 300.0);
    QVERIFY(a.isShown());
}

void TestForms::autoSizeLabelFollowsCaptionAndFont()
{
    QWidget parent;
    forms::Label label(&parent);
    label.setAutoSize(true);
    label.setCaption(u"Дата рождения"_s);
    QCOMPARE(label.size(), label.sizeHint());
    const int longWidth = label.width();
    label.setCaption(u"Дата"_s);
    const int shortWidth = label.width();
    QVERIFY(shortWidth < longWidth);
    // A larger font refits the same caption at once.
    label.setFont(forms::designFont(u"Arial"_s, 18, true));
    // No events are processed between setFont and this check, so the label must resize within the
    // call itself.
    QVERIFY(label.width() > shortWidth);
    QCOMPARE(label.size(), label.sizeHint());
    // Markup is shown as it was typed.
    label.setCaption(u"<b>Петрова</b>"_s);
    QCOMPARE(label.textFormat(), Qt::PlainText);
}

// A modal window that opens without an answer fails the test function that opened it, says
// which window it was, and is closed as cancelled; the suite's other tests still run.
void TestForms::anUnansweredModalFailsOnlyItsTest()
{
    QProcess child;
    // Test results and messages are read as one text, whichever output stream the child writes
    // them to.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(UnansweredOption)});
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAll());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The three passes are initTestCase, runsAfterIt and the cleanupTestCase that QtTest counts
    // even when a suite defines none. The exit code checked below is the number of failed
    // functions, here 1.
    for (const QString& line :
         {u"FAIL!  : UnansweredModal::opensAWindowUnanswered() A modal window opened without an "
          "answer: QMessageBox \"Ликозор\" saying \"Принтер не готов!\""_s,
          u"QINFO  : UnansweredModal::opensAWindowUnanswered() closed with 0, not shown"_s,
          u"PASS   : UnansweredModal::runsAfterIt()"_s, u"Totals: 3 passed, 1 failed"_s})
        QVERIFY2(output.contains(line), qPrintable(output));
    QCOMPARE(child.exitCode(), 1);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], UnansweredOption) == 0) {
        UnansweredModal suite;
        // Passing an argument count of 1 hides the special option from QtTest, which would
        // otherwise try to parse it as one of its own.
        return QTest::qExec(&suite, 1, argv);
    }
    TestForms test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_forms.moc"

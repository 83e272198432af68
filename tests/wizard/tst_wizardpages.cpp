/*
 * Drives the questionnaire's pages with simulated clicks, keys, pastes, drops and input-method
 * text, and checks when a page lets the user go forward, what its boxes keep, how its options
 * group, and how the calendar, names and Tab order behave. Apart from two tests that build pages
 * or a calendar on their own, a test opens a fresh main window and fetches the pages from Forms or
 * surveydriver. Text goes in through bring() or surveydriver, and textOf() and cursorOf() read the
 * result back from either kind of box. Forward buttons follow the answers on ticks rather than at
 * once, so checks on them wait with TRY_VERIFY or waitForTicks. Tests that need a known current
 * day put a FixedToday before the widgets they build.
 */
#include "fixedtoday.h"
#include "mainwindow.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/mainfrm.h>

#include <forms/forms.h>
#include <forms/qtinternals.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textbox.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using forms::Forms;

namespace {

// The answers these tests look for on the pages they reach.
const surveydriver::Answers tour = surveydriver::Answers::wizardTour();
// The text boxes whose texts a page's completion rule reads.
QList<QWidget*> textBoxes(const QString& page)
{
    // The respondent page is the one page here with several boxes in its rule, and it needs text
    // in all three.
    if (page == u"TestFrm"_s) {
        TestFrm& respondent = Forms::get<TestFrm>();
        // The order surname, name, patronymic matters: the "emptied" and "box" columns of the data
        // tables are positions in this list.
        return {respondent.Text1, respondent.Text2, respondent.Text3};
    }
    if (page == u"TestFrm2"_s)
        return {surveydriver::textPage(u"TestFrm2"_s).Text1};
    if (page == u"TestFrm3"_s)
        return {surveydriver::textPage(u"TestFrm3"_s).Text1};
    if (page == u"TestFrm5"_s)
        return {surveydriver::textPage(u"TestFrm5"_s).Text1};
    // Whatever name is left falls through to page 6, so a page without a text box must not be
    // passed in.
    return {surveydriver::textPage(u"TestFrm6"_s).Text1};
}

// Reads a box of either kind, so a test can run the same steps on one-line and many-line pages.
QString textOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    // The cast is unchecked: a box that is not a QLineEdit has to be a wizard::TextBox.
    return static_cast<wizard::TextBox*>(box)->text();
}

// Both branches count in UTF-16 units with a line break as one, so the result can be compared with
// QString sizes directly.
int cursorOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->cursorPosition();
    return static_cast<wizard::TextBox*>(box)->textCursor().position();
}

// The ways text can reach a box. It serves as a data column, so one test body can run once per
// path.
enum class Input
{
    Typing,
    Paste,
    // Goes through the same code in bring() as Paste; the test itself has to move the cursor into
    // the text beforehand.
    PasteInMiddle,
    InputMethod,
    Drop
};

// Sends text as one key press, as a keyboard layout or compose key gives a whole character.
void typeOne(QWidget* box, const QString& character)
{
    // The text rides on the event with no real key code, so a character made of two UTF-16 units,
    // such as an emoji, arrives in one event and not as two halves.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, character, Qt::NoModifier);
}

// Drops text at the cursor's end of the box, as from another program.
void drop(QWidget* box, const QString& text)
{
    // A scroll area receives drag and drop events on its viewport, while a line edit takes them
    // itself.
    QWidget* target = box;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        target = area->viewport();
    // The drag events hold just a pointer to this data, so it has to outlive both sendEvent calls.
    QMimeData data;
    data.setText(text);
    // Two pixels inside the right edge and half way down. The box turns this point into a text
    // position, which for the short texts used here is their end.
    const QPointF end(target->width() - 2, target->height() / 2.0);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QApplication delivers a drop to the widget that accepted the drag on entry; without this
    // event the drop would go nowhere.
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

// Brings text into the box at its cursor by one path of input.
void bring(QWidget* box, Input input, const QString& text)
{
    // Each path uses the event a user would cause, so the box's own handling of that input runs
    // instead of a plain setText.
    switch (input) {
    case Input::Typing:
        surveydriver::type(box, text);
        break;
    case Input::Paste:
    case Input::PasteInMiddle:
        // The clipboard is shared by the whole process, so its former content is lost; a test that
        // pastes has to set it first, as here.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::InputMethod: {
        // A commit without a preceding preedit text, as when an input method hands over finished
        // text in one piece.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Input::Drop:
        drop(box, text);
        break;
    }
}
} // namespace

// Lets QTest::addColumn and QFETCH carry an Input through QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Input)

class WizardPagesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, then runs them in the order declared here. A
    // slot ending in _data is not a test itself: it fills the table for the slot of the same name
    // without the ending.
    void initTestCase();
    void forwardIsEnabledUntilTheFirstTick();
    void textRule_data();
    void textRule();
    void tickRule_data();
    void tickRule();
    void rulesFollowEveryInputPath_data();
    void rulesFollowEveryInputPath();
    void controlCharactersAloneAreNoAnswer_data();
    void controlCharactersAloneAreNoAnswer();
    void partlyTickedBoxAnswersPage1();
    void choiceRuleAndGroup();
    void lastPageRule_data();
    void lastPageRule();
    void lastPageGroupsAreIndependent();
    void textLimits_data();
    void textLimits();
    void limitsKeepWholeCharacters_data();
    void limitsKeepWholeCharacters();
    void singleLineBoxesTakeNoLineBreaks_data();
    void singleLineBoxesTakeNoLineBreaks();
    void boxesKeepWhatWasTyped_data();
    void boxesKeepWhatWasTyped();
    void aFullOneLineBoxRefusesAKeyAndKeepsItsUndo();
    void enterInAnEmptyBoxBreaksTheLine();
    void figureFollowsTheSex();
    void calendar();
    void calendarEndsOnTheClocksDay();
    void calendarParts_data();
    void calendarParts();
    void accessibleNames();
    void tabOrder_data();
    void tabOrder();
};

void WizardPagesTest::initTestCase()
{
    // Has to come before the first window or page is built, which is why it sits in initTestCase
    // and not in the tests.
    fixture::prepare();
}

void WizardPagesTest::forwardIsEnabledUntilTheFirstTick()
{
    // Both pages are built directly from their descriptions, without a main window, so they can be
    // looked at before a tick has reached them.
    TestFrm4 choice(wizard::pages()[4]);
    TestFrm7 looks(wizard::pages()[7]);
    // These two checks must stay ahead of the first TRY_VERIFY: waiting lets the ticks run, and
    // with nothing chosen yet they disable both buttons.
    QVERIFY(choice.Command1->isEnabled());
    QVERIFY(looks.Command1->isEnabled());
    TRY_VERIFY(!choice.Command1->isEnabled());
    TRY_VERIFY(!looks.Command1->isEnabled());
}

void WizardPagesTest::textRule_data()
{
    QTest::addColumn<QString>("page");
    // Position in textBoxes(page) of the box to clear again. Pages with a single box can use 0
    // alone.
    QTest::addColumn<int>("emptied");
    QTest::newRow("respondent page: spaces count, an empty surname disables Далее >")
        << u"TestFrm"_s << 0;
    QTest::newRow("respondent page: an empty name disables Далее >") << u"TestFrm"_s << 1;
    QTest::newRow("respondent page: an empty patronymic disables Далее >") << u"TestFrm"_s << 2;
    QTest::newRow("page 2: a single space is an answer") << u"TestFrm2"_s << 0;
    QTest::newRow("page 3: a single space is an answer") << u"TestFrm3"_s << 0;
    QTest::newRow("page 5: a single space is an answer") << u"TestFrm5"_s << 0;
    QTest::newRow("page 6: a single space is an answer") << u"TestFrm6"_s << 0;
}

// Fills the boxes of a page with a space each, clears one and refills it, expecting the button to
// go on, off and on. With "emptied" 1 on the respondent page the surname and patronymic still hold
// their space, so the empty name alone must disable the button.
void WizardPagesTest::textRule()
{
    QFETCH(QString, page);
    QFETCH(int, emptied);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    // The rule runs on a hidden page too.
    QPushButton* forward = surveydriver::forwardButton(page);
    // Waiting for the disabled state comes first because a button can start out enabled. Without
    // it, the later wait for the enabled state might pass before the rule had run at all.
    TRY_VERIFY(!forward->isEnabled());

    const QList<QWidget*> boxes = textBoxes(page);
    for (QWidget* box : boxes)
        QTest::keyClick(box, Qt::Key_Space);
    // A space in each box is enough, so the rule does not trim what it reads.
    TRY_VERIFY(forward->isEnabled());
    surveydriver::clear(boxes[emptied]);
    // Confirms the clearing worked before the button is blamed or credited for it.
    QCOMPARE(textOf(boxes[emptied]), QString());
    TRY_VERIFY(!forward->isEnabled());
    // The button comes back after being disabled, so an emptied box does not leave the page stuck.
    surveydriver::type(boxes[emptied], u"Я"_s);
    TRY_VERIFY(forward->isEnabled());
}

void WizardPagesTest::tickRule_data()
{
    // Index into Check1 of the one box that is ticked; the other three stay clear.
    QTest::addColumn<int>("box");
    QTest::newRow("professional qualities alone answer page 1") << 0;
    QTest::newRow("personal qualities alone answer page 1") << 1;
    QTest::newRow("intellectual qualities alone answer page 1") << 2;
    QTest::newRow("communicative qualities alone answer page 1") << 3;
}

// One tick out of four suffices, and taking it away again disables the button: the rule looks at
// the present state of the boxes, not at whether one was ever clicked.
void WizardPagesTest::tickRule()
{
    QFETCH(int, box);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm1& page = Forms::get<TestFrm1>();
    TRY_VERIFY(!page.Command1->isEnabled());
    QTest::mouseClick(page.Check1[std::size_t(box)], Qt::LeftButton);
    TRY_VERIFY(page.Command1->isEnabled());
    // A second click on the same box unticks it, which brings the page back to no answer.
    QTest::mouseClick(page.Check1[std::size_t(box)], Qt::LeftButton);
    TRY_VERIFY(!page.Command1->isEnabled());
}

void WizardPagesTest::rulesFollowEveryInputPath_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Input>("input");
    // The three pages cover several one-line boxes, a single one-line box and a many-line box.
    // With three paths each this gives nine rows.
    for (const QString& page : {u"TestFrm"_s, u"TestFrm3"_s, u"TestFrm5"_s}) {
        // Qt Test copies the row name, so the temporary string behind qPrintable may vanish at the
        // end of the statement.
        QTest::newRow(qPrintable(page + u": paste"_s)) << page << Input::Paste;
        QTest::newRow(qPrintable(page + u": input method"_s)) << page << Input::InputMethod;
        QTest::newRow(qPrintable(page + u": drop"_s)) << page << Input::Drop;
    }
}

// The pages keep what their rules read as their boxes change: text brought in by any path, and
// taken away again by undo, switches the forward button on the next ticks.
void WizardPagesTest::rulesFollowEveryInputPath()
{
    QFETCH(QString, page);
    QFETCH(Input, input);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QPushButton* forward = surveydriver::forwardButton(page);
    TRY_VERIFY(!forward->isEnabled());
    const QList<QWidget*> boxes = textBoxes(page);
    for (QWidget* box : boxes) {
        box->setFocus();
        bring(box, input, u"ответ"_s);
        // Makes sure the event really put text in, so a button that stays disabled below points to
        // the rule and not to lost input.
        QVERIFY(!textOf(box).isEmpty());
    }
    TRY_VERIFY(forward->isEnabled());
    // Undo is sent to the last box alone. On the respondent page the other two keep their text, so
    // one emptied box must be enough to disable the button. The comparison below also requires the
    // whole insertion to be a single undo step.
    QTest::keyClick(boxes.last(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(textOf(boxes.last()), QString());
    TRY_VERIFY(!forward->isEnabled());
}

// Three sets of invisible characters on three pages give nine rows that must not answer. Five more
// rows add a line break or a space, which must.
void WizardPagesTest::controlCharactersAloneAreNoAnswer_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("answers");

    // The first half of a pair ends up in the row's name, the second is what gets pasted.
    const QList<std::pair<const char*, QString>> nothing{
        {"a start-of-heading control, a tab and a delete", u"\u0001\t\u007F"_s},
        {"a byte order mark and a noncharacter", u"\uFEFF\uFFFE"_s},
        {"direction marks, an override and isolates", u"\u200E\u202E\u2067\u2069"_s},
    };
    // A one-line box of the respondent page, a one-line and a many-line answer box.
    for (const QString& page : {u"TestFrm"_s, u"TestFrm3"_s, u"TestFrm2"_s}) {
        for (const auto& [what, text] : nothing)
            QTest::addRow("%s: %s is no answer", qPrintable(page), what) << page << text << false;
    }
    // A line break or a space answers as it always has; a one-line box makes the break a space.
    QTest::newRow("TestFrm: a pasted line separator, a space there, answers")
        << u"TestFrm"_s << u"\u2028"_s << true;
    QTest::newRow("TestFrm3: a pasted next line, a space there, answers")
        << u"TestFrm3"_s << u"\u0085"_s << true;
    QTest::newRow("TestFrm2: a pasted paragraph separator answers")
        << u"TestFrm2"_s << u"\u2029"_s << true;
    QTest::newRow("TestFrm5: a byte order mark before a line break answers")
        << u"TestFrm5"_s << u"\uFEFF\n"_s << true;
    // Three characters come in, and the single space between the two controls is what makes this
    // an answer.
    QTest::newRow("TestFrm6: a space among controls answers")
        << u"TestFrm6"_s << u"\u0001 \uFEFF"_s << true;
}

// Pasted, as such characters come in: on the respondent page into the surname, with the other
// two names typed.
void WizardPagesTest::controlCharactersAloneAreNoAnswer()
{
    QFETCH(QString, page);
    QFETCH(QString, pasted);
    QFETCH(bool, answers);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QPushButton* forward = surveydriver::forwardButton(page);
    TRY_VERIFY(!forward->isEnabled());
    const QList<QWidget*> boxes = textBoxes(page);
    // Leaves out the first box, which gets the paste. On a page with one box the list is empty and
    // nothing is typed; on the respondent page both other names are filled, so the surname alone
    // decides.
    for (QWidget* box : boxes.mid(1))
        surveydriver::type(box, u"Анна"_s);
    QWidget* box = boxes.first();
    box->setFocus();
    bring(box, Input::Paste, pasted);
    // The characters do stay in the box. The rule therefore has to look at what the text consists
    // of, not merely at whether it is empty.
    QVERIFY(!textOf(box).isEmpty());
    // TRY_VERIFY would not do here: the button is already disabled, so in the rows expecting that
    // it would pass before the rule had seen the paste. Waiting for ticks makes both outcomes
    // meaningful.
    QVERIFY(surveydriver::waitForTicks(page));
    QCOMPARE(forward->isEnabled(), answers);
    // A letter typed after it answers.
    QTest::keyClick(box, Qt::Key_End);
    // The controls are still in the box, so they must not spoil a real answer that follows them.
    surveydriver::type(box, u"я"_s);
    TRY_VERIFY(forward->isEnabled());
}

void WizardPagesTest::partlyTickedBoxAnswersPage1()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm1& page = Forms::get<TestFrm1>();
    TRY_VERIFY(!page.Command1->isEnabled());
    // Set through the API, since the half-ticked state is not what a plain click on an unticked
    // box gives. The rule has to count this state as an answer as well, not just a full tick.
    page.Check1[2]->setCheckState(Qt::PartiallyChecked);
    TRY_VERIFY(page.Command1->isEnabled());
    // Goes straight to unticked, so the button must be disabled without a full tick in between.
    page.Check1[2]->setCheckState(Qt::Unchecked);
    TRY_VERIFY(!page.Command1->isEnabled());
}

// Clicks the options one after another, so from the second on the click also has to release the
// one before.
void WizardPagesTest::choiceRuleAndGroup()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm4& page = Forms::get<TestFrm4>();
    TRY_VERIFY(!page.Command1->isEnabled());
    for (QRadioButton* option : page.Option1) {
        QTest::mouseClick(option, Qt::LeftButton);
        // The clicked option is part of the comparison too: it is expected to be checked where
        // "other == option" holds, and the rest to be unchecked.
        for (QRadioButton* other : page.Option1)
            QCOMPARE(other->isChecked(), other == option);
        TRY_VERIFY(page.Command1->isEnabled());
    }
}

void WizardPagesTest::lastPageRule_data()
{
    // Title of the frame in which nothing is chosen. The last row names no frame, so all five get
    // a choice.
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("without the sex Готово stays disabled") << u"Пол"_s << false;
    QTest::newRow("without the age Готово stays disabled") << u"Возраст"_s << false;
    QTest::newRow("without the height Готово stays disabled") << u"Рост"_s << false;
    QTest::newRow("without the eye colour Готово stays disabled") << u"Цвет глаз"_s << false;
    QTest::newRow("without the voice Готово stays disabled") << u"Голос"_s << false;
    QTest::newRow("with all five chosen Готово is enabled") << QString() << true;
}

void WizardPagesTest::lastPageRule()
{
    QFETCH(QString, missing);
    QFETCH(bool, enabled);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm7& page = Forms::get<TestFrm7>();
    // One option from each of the five frames. Option3[3] and Option3[4] are neighbours in the
    // array but lie in different frames, so an array does not tell which question an option
    // answers.
    const QList<QRadioButton*> choices{page.Option1, page.Option4[4], page.Option5[3],
                                       page.Option3[3], page.Option3[4]};
    for (QRadioButton* option : choices) {
        // The frame is recognised by the title of the option's parent, which must be a QGroupBox
        // for this to work.
        if (qobject_cast<QGroupBox*>(option->parentWidget())->title() != missing)
            QTest::mouseClick(option, Qt::LeftButton);
    }
    // Five of the six rows expect a disabled button, so the test waits for the rule to run on the
    // finished choices before it compares.
    QVERIFY(surveydriver::waitForTicks(u"TestFrm7"_s));
    QCOMPARE(page.Command1->isEnabled(), enabled);
}

void WizardPagesTest::lastPageGroupsAreIndependent()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    // The teacher's sex has nothing to do with the respondent's preselected "Женский".
    QVERIFY(Forms::get<TestFrm>().Option2->isChecked());
    TestFrm7& page = Forms::get<TestFrm7>();
    const QList<QRadioButton*> all = page.findChildren<QRadioButton*>();
    // Guards the loop below, which would pass without checking anything if the search found no
    // buttons, and shows when an option is added or removed.
    QCOMPARE(all.size(), 19);
    for (QRadioButton* option : all)
        QVERIFY2(!option->isChecked(), qPrintable(option->text()));

    // Option3 lies in two frames: an eye colour and a voice stand together.
    QTest::mouseClick(page.Option3[1], Qt::LeftButton);
    QTest::mouseClick(page.Option3[5], Qt::LeftButton);
    QVERIFY(page.Option3[1]->isChecked());
    QVERIFY(page.Option3[5]->isChecked());
    // A new eye colour must release the old one, Option3[1], and leave the voice in Option3[5]
    // alone, although the three share one array.
    QTest::mouseClick(page.Option3[2], Qt::LeftButton);
    QVERIFY(!page.Option3[1]->isChecked());
    QVERIFY(page.Option3[2]->isChecked());
    QVERIFY(page.Option3[5]->isChecked());

    // Within one frame a second choice replaces the first.
    QTest::mouseClick(page.Option4[0], Qt::LeftButton);
    QTest::mouseClick(page.Option4[2], Qt::LeftButton);
    QVERIFY(!page.Option4[0]->isChecked());
    QVERIFY(page.Option4[2]->isChecked());
}

void WizardPagesTest::textLimits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Input>("input");
    // Text typed before the input under test. A "|" in it marks where the cursor goes and is not
    // typed itself.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("expected");

    // Longer than the largest limit, 60, so on each page it is the limit that ends the text.
    const QString letters = QString(100, u'я');
    QTest::newRow("page 2 takes 57 typed characters")
        << u"TestFrm2"_s << Input::Typing << QString() << letters << QString(57, u'я');
    QTest::newRow("page 2 cuts a long paste to 57")
        << u"TestFrm2"_s << Input::Paste << QString() << letters << QString(57, u'я');
    QTest::newRow("page 3 cuts a long paste to 31")
        << u"TestFrm3"_s << Input::Paste << QString() << letters << QString(31, u'я');
    QTest::newRow("page 3 takes 31 typed characters")
        << u"TestFrm3"_s << Input::Typing << QString() << letters << QString(31, u'я');
    QTest::newRow("page 5 cuts a long paste to 60")
        << u"TestFrm5"_s << Input::Paste << QString() << letters << QString(60, u'я');
    // Three characters a line and 30 lines make 90; the first 60 are exactly 20 lines with their
    // breaks.
    const QString lines = u"да\n"_s.repeated(30);
    QTest::newRow("page 6 counts each line break of a paste as a character")
        << u"TestFrm6"_s << Input::Paste << QString() << lines << lines.left(60);
    // The paste is four characters a line, 120 in all, yet the expected text is the same 20 lines:
    // the break is turned into one character before counting. Counted as two, just 15 lines would
    // fit.
    QTest::newRow("page 6 counts a Windows line break as one character")
        << u"TestFrm6"_s << Input::Paste << QString() << u"да\r\n"_s.repeated(30) << lines.left(60);
    // The eleven letters around the cursor are already there, so 60 - 11 = 49 of the pasted
    // letters fit between them, and none of the old text is pushed out.
    QTest::newRow("a paste into the middle of page 5 keeps the text after the cursor")
        << u"TestFrm5"_s << Input::PasteInMiddle << u"начало|конец"_s << letters
        << u"начало"_s + QString(49, u'я') + u"конец"_s;
    // 50 letters are in the box already, so 7 of the committed 100 bring it to 57.
    QTest::newRow("an input method cannot overfill page 2")
        << u"TestFrm2"_s << Input::InputMethod << QString(50, u'а') << letters
        << QString(50, u'а') + QString(7, u'я');

    // A line break becomes one character, or one space on page 3, before the limit is counted.
    const QString capitals(29, u'Я');
    // The same row is made for three paths: 29 capitals, one space for the break and the "b" are
    // exactly 31. If the break took two places, the "b" would be cut off.
    const std::pair<const char*, Input> paths[] = {
        {"pasted", Input::Paste}, {"dropped", Input::Drop}, {"committed", Input::InputMethod}};
    for (const auto& [path, input] : paths) {
        QTest::addRow("page 3 counts a %s Windows line break as one space", path)
            << u"TestFrm3"_s << input << QString() << capitals + u"\r\nb"_s << capitals + u" b"_s;
    }
    // Twenty pairs of letter and space would be 40 characters; 31 leaves room for 15 pairs and one
    // more letter.
    QTest::newRow("page 3 takes as much of a paste full of line breaks as fits")
        << u"TestFrm3"_s << Input::Paste << QString() << u"а\r\n"_s.repeated(20)
        << u"а "_s.repeated(15) + u"а"_s;
    QTest::newRow("page 3 takes a vertical tab, a form feed and a next line as spaces")
        << u"TestFrm3"_s << Input::Paste << QString() << u"а\vб\fв\u0085г"_s << u"а б в г"_s;
    QTest::newRow("page 6 takes a vertical tab, a form feed and a next line as line breaks")
        << u"TestFrm6"_s << Input::Paste << QString() << u"а\vб\fв\u0085г"_s << u"а\nб\nв\nг"_s;
    // 55 letters, one line break and the last letter are exactly 57, so a break counted as two
    // would lose the letter.
    QTest::newRow("an input method's Windows line break is one character on page 2")
        << u"TestFrm2"_s << Input::InputMethod << QString(55, u'а') << u"\r\nб"_s
        << QString(55, u'а') + u"\nб"_s;
    // 58 letters, one break and one letter fill the 60 places exactly.
    QTest::newRow("a dropped form feed is one line break on page 5")
        << u"TestFrm5"_s << Input::Drop << QString(58, u'а') << u"\fб"_s
        << QString(58, u'а') + u"\nб"_s;
}

// Puts "before" into the page's first box, brings in the new text and compares both the text and
// the cursor, as a cut in the wrong place can leave the text right and the cursor astray.
void WizardPagesTest::textLimits()
{
    QFETCH(QString, page);
    QFETCH(Input, input);
    QFETCH(QString, before);
    QFETCH(QString, incoming);
    QFETCH(QString, expected);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QWidget* box = textBoxes(page).first();

    // Gives -1 when there is no mark; the cursor then stays at the end, where typing left it.
    qsizetype split = before.indexOf(u'|');
    // remove() changes the string it is called on, so it works on a copy and "before" keeps its
    // mark for the cursor check at the end.
    surveydriver::type(box, QString(before).remove(u'|'));
    if (split >= 0) {
        // Goes to the very start and then right one character at a time: for "начало|конец" that
        // is six steps, which puts the cursor after the "о".
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        for (qsizetype step = 0; step < split; ++step)
            QTest::keyClick(box, Qt::Key_Right);
    }
    bring(box, input, incoming);
    QCOMPARE(textOf(box), expected);
    // The cursor stays just after what was taken in.
    const qsizetype taken = expected.size() - QString(before).remove(u'|').size();
    // With a mark the cursor belongs at 6 + 49 = 55, ahead of "конец"; without one the sum is
    // simply the length of the whole text.
    QCOMPARE(cursorOf(box), int((split >= 0 ? split : before.size()) + taken));
}

// Four pages with four paths each make sixteen rows. The limits are repeated here so that the test
// can fill a box to one short of full.
void WizardPagesTest::limitsKeepWholeCharacters_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("limit");
    QTest::addColumn<Input>("input");

    // This emoji is one character to the user but two UTF-16 units, the unit in which the limits
    // are counted.
    const QString emoji = u"\U0001F600"_s;
    const QList<std::pair<QString, int>> limits = {
        {u"TestFrm2"_s, 57}, {u"TestFrm3"_s, 31}, {u"TestFrm5"_s, 60}, {u"TestFrm6"_s, 60}};
    for (const auto& [page, limit] : limits) {
        // Held in a variable because its bytes are handed to four addRow calls.
        const QByteArray name = page.toLatin1();
        QTest::addRow("%s drops a pasted emoji that has one place left", name.constData())
            << page << limit << Input::Paste;
        QTest::addRow("%s drops a typed emoji that has one place left", name.constData())
            << page << limit << Input::Typing;
        QTest::addRow("%s drops an emoji from an input method that has one place left",
                      name.constData())
            << page << limit << Input::InputMethod;
        QTest::addRow("%s drops a dropped emoji that has one place left", name.constData())
            << page << limit << Input::Drop;
    }
}

// Leaves one place free and offers a character that needs two. Taking one half would leave a
// broken surrogate in the answer, so the whole emoji has to stay out.
void WizardPagesTest::limitsKeepWholeCharacters()
{
    QFETCH(QString, page);
    QFETCH(int, limit);
    QFETCH(Input, input);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QWidget* box = textBoxes(page).first();
    const QString emoji = u"\U0001F600"_s;
    const QString start(limit - 1, u'я');
    // On page 2 this is 56 letters of 57.
    surveydriver::type(box, start);

    // Each path brings the emoji with more after it, so nothing ends short by chance.
    const QString incoming = emoji + u"ы"_s;
    // A key that gives the emoji whole, as a keyboard layout or compose key does.
    if (input == Input::Typing)
        typeOne(box, emoji);
    else
        bring(box, input, incoming);
    // The "ы" behind the emoji would have fitted in the one free place, but it is dropped as well:
    // the text is cut where it stops fitting, with nothing picked from further on.
    QCOMPARE(textOf(box), start);
    QCOMPARE(cursorOf(box), limit - 1);

    // With room for the whole emoji it comes in whole.
    QTest::keyClick(box, Qt::Key_Backspace);
    // After the Backspace two places are free. The emoji takes both, so this time it comes in and
    // just the "ы" is cut.
    QApplication::clipboard()->setText(incoming);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textOf(box), start.chopped(1) + emoji);
}

void WizardPagesTest::singleLineBoxesTakeNoLineBreaks_data()
{
    QTest::addColumn<QString>("page");
    // Position in textBoxes(page); on the respondent page 0, 1 and 2 are the three names.
    QTest::addColumn<int>("box");
    QTest::addColumn<Input>("input");

    QTest::newRow("a paste into the surname keeps one line") << u"TestFrm"_s << 0 << Input::Paste;
    QTest::newRow("a paste into the name keeps one line") << u"TestFrm"_s << 1 << Input::Paste;
    QTest::newRow("a paste into the patronymic keeps one line")
        << u"TestFrm"_s << 2 << Input::Paste;
    QTest::newRow("a paste into page 3 keeps one line") << u"TestFrm3"_s << 0 << Input::Paste;
    QTest::newRow("a drop into the surname keeps one line") << u"TestFrm"_s << 0 << Input::Drop;
    QTest::newRow("a drop into page 3 keeps one line") << u"TestFrm3"_s << 0 << Input::Drop;
    QTest::newRow("an input method's text in the name keeps one line")
        << u"TestFrm"_s << 1 << Input::InputMethod;
    QTest::newRow("a paste into the middle of the surname keeps one line")
        << u"TestFrm"_s << 0 << Input::PasteInMiddle;
    QTest::newRow("a paste into the middle of page 3 keeps one line")
        << u"TestFrm3"_s << 0 << Input::PasteInMiddle;
}

// Checks that line breaks become spaces and that the other spaces stay, then types one more letter
// to show that the cursor is where the user would expect it.
void WizardPagesTest::singleLineBoxesTakeNoLineBreaks()
{
    QFETCH(QString, page);
    QFETCH(int, box);
    QFETCH(Input, input);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    auto* line = qobject_cast<QLineEdit*>(textBoxes(page).at(box));
    // Stops the test if the box is not a line edit, before the pointer is used.
    QVERIFY(line);
    // Starts with a space, so a box that trimmed its text would be noticed.
    surveydriver::type(line, u" Ив"_s);

    if (input == Input::PasteInMiddle) {
        // Between "И" and "в": the typed letter comes right after what was pasted.
        line->setCursorPosition(2);
        bring(line, input, u"a\r\nb"_s);
        // The Windows break counts as one space, so three characters come in at position 2 and the
        // cursor moves to 5, just before "в".
        QCOMPARE(line->text(), u" Иa bв"_s);
        QCOMPARE(line->cursorPosition(), 5);
        surveydriver::type(line, u"ю"_s);
        QCOMPARE(line->text(), u" Иa bюв"_s);
        return;
    }
    // Every kind of line break, with the spaces around it kept as they are.
    const QString incoming = u"ан \r\nИ\rв\nа\u2028н\u2029о\r\n"_s;
    // A drop chooses its own place, so the cursor is set to the end first to match the point at
    // which drop() lets go.
    if (input == Input::Drop)
        line->setCursorPosition(int(line->text().size()));
    bring(line, input, incoming);
    // "ан " keeps its own space and gets another for the break, hence two spaces before "И"; the
    // other breaks give one each, including the last. The result has 17 characters, below the
    // limit of page 3, so nothing is cut.
    const QString expected = u" Иван  И в а н о "_s;
    QCOMPARE(line->text(), expected);
    QCOMPARE(line->cursorPosition(), int(expected.size()));
    // Typed after the trailing space, which therefore must not have been stripped.
    surveydriver::type(line, u"в"_s);
    QCOMPARE(line->text(), expected + u"в"_s);
}

void WizardPagesTest::boxesKeepWhatWasTyped_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("box");
    QTest::addColumn<Input>("input");

    // The seven text boxes of the pages, each as page and position in textBoxes(), give two rows
    // apiece.
    const QList<std::pair<QString, int>> boxes = {
        {u"TestFrm"_s, 0},  {u"TestFrm"_s, 1},  {u"TestFrm"_s, 2}, {u"TestFrm2"_s, 0},
        {u"TestFrm3"_s, 0}, {u"TestFrm5"_s, 0}, {u"TestFrm6"_s, 0}};
    for (const auto& [page, box] : boxes) {
        const QByteArray name = page.toLatin1();
        QTest::addRow("%s box %d keeps a typed no-break space", name.constData(), box)
            << page << box << Input::Typing;
        QTest::addRow("%s box %d keeps a pasted no-break space", name.constData(), box)
            << page << box << Input::Paste;
    }
}

// Qt's own plain-text export of a text document turns no-break spaces into ordinary ones, so the
// comparison would show a box that reads its text that way.
void WizardPagesTest::boxesKeepWhatWasTyped()
{
    QFETCH(QString, page);
    QFETCH(int, box);
    QFETCH(Input, input);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QWidget* target = textBoxes(page).at(box);
    // A no-break space and a soft hyphen: neither is a line break or a plain space.
    const QString typed = u"5\u00A0км пол\u00ADный"_s;
    if (input == Input::Typing) {
        // Going one QChar at a time is fine for this text, since none of its characters needs a
        // surrogate pair.
        for (const QChar character : typed)
            typeOne(target, QString(character));
    } else {
        bring(target, input, typed);
    }
    QCOMPARE(textOf(target), typed);
}

// Fills page 3 to its limit and types one letter too many. The refused key must change neither the
// text nor the cursor, and must not wipe the undo history.
void WizardPagesTest::aFullOneLineBoxRefusesAKeyAndKeepsItsUndo()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    auto* line = qobject_cast<QLineEdit*>(textBoxes(u"TestFrm3"_s).first());
    QVERIFY(line);
    const QString full(31, u'я');
    surveydriver::type(line, full);
    surveydriver::type(line, u"ы"_s);
    QCOMPARE(line->text(), full);
    QCOMPARE(line->cursorPosition(), 31);
    QVERIFY(line->isUndoAvailable());
    line->undo();
    // Asks just for a shorter text, because how many typed letters one undo takes back is left to
    // the line edit. It does show that the undo reached real typing and was not spent on the
    // refused key.
    QVERIFY(line->text().size() < 31);
}

void WizardPagesTest::enterInAnEmptyBoxBreaksTheLine()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    // The page has to be reached and shown this time, since the test is about which widget gets
    // the Enter key.
    QVERIFY(surveydriver::walkTo(u"TestFrm5"_s, tour));
    wizard::TextQuestionPage& page = surveydriver::textPage(u"TestFrm5"_s);
    // Arriving on the page has already put the focus into the answer box, without a click.
    QCOMPARE(QApplication::focusWidget(), page.Text1);
    TRY_VERIFY(!page.Command1->isEnabled());
    QTest::keyClick(page.Text1, Qt::Key_Return);
    // Enter went into the text and was not taken as a press of a button.
    QCOMPARE(page.text(), u"\n"_s);
    // The same page is still the one shown, so Enter did not move the survey on either.
    QCOMPARE(survey.shownForms(), QStringList{u"TestFrm5"_s});
    // A line break is an answer.
    TRY_VERIFY(page.Command1->isEnabled());
}

// Checks that exactly one of the two pictures shows at a time and that it follows the chosen sex,
// by mouse as well as by keyboard.
void WizardPagesTest::figureFollowsTheSex()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm& page = Forms::get<TestFrm>();
    auto female = [&] {
        // isVisibleTo asks whether the picture would show if the page did, so the answer does not
        // depend on the windows around it.
        return page.Image1[0]->isVisibleTo(&page);
    };
    auto male = [&] {
        return page.Image1[1]->isVisibleTo(&page);
    };
    // Before the first click the figure already matches the preselected Option2.
    QVERIFY(female() && !male());

    QTest::mouseClick(page.Option1, Qt::LeftButton);
    QVERIFY(!female() && male());
    QTest::mouseClick(page.Option2, Qt::LeftButton);
    QVERIFY(female() && !male());

    // By the arrow keys within the frame.
    page.Option2->setFocus();
    // An arrow key moves both the focus and the choice within a group of radio buttons, so the
    // figure has to react to the change of choice and not to clicks.
    QTest::keyClick(page.Option2, Qt::Key_Left);
    QVERIFY(page.Option1->isChecked());
    QVERIFY(!female() && male());
    QTest::keyClick(page.Option1, Qt::Key_Right);
    QVERIFY(page.Option2->isChecked());
    QVERIFY(female() && !male());
}

void WizardPagesTest::calendar()
{
    // Declared before the window, so the pages are built with this day as today and are gone again
    // before the clock is released.
    const fixture::FixedToday today(QDate(2026, 12, 22));
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    QCOMPARE(calendar->selectedDate(), QDate(1980, 4, 11));
    QCOMPARE(calendar->yearShown(), 1980);
    QCOMPARE(calendar->monthShown(), 4);
    // The last day that can be chosen is today by the fixed clock.
    QCOMPARE(calendar->maximumDate(), QDate(2026, 12, 22));
    // Russian even when the system's locale is not.
    auto* month =
        forms::qtinternals::calendarButton(*calendar, forms::qtinternals::CalendarButton::Month);
    QVERIFY(month);
    QCOMPARE(month->text(), u"апрель"_s);

    // Enter in the year being edited takes the year shown; it does not press "Далее >".
    TestFrm& page = Forms::get<TestFrm>();
    // All three names are filled so that "Далее >" is enabled. With a disabled button Enter could
    // not press it anyway, and the check that the page stays would prove nothing.
    page.Text1->setText(u"Петрова"_s);
    page.Text2->setText(u"Анна"_s);
    page.Text3->setText(u"Сергеевна"_s);
    TRY_VERIFY(page.Command1->isEnabled());
    auto* year =
        forms::qtinternals::calendarButton(*calendar, forms::qtinternals::CalendarButton::Year);
    // A click on the year opens an editor in its place, which the next lines wait for and fill in.
    QTest::mouseClick(year, Qt::LeftButton);
    auto* yearEdit = forms::qtinternals::calendarYearEditor(*calendar);
    TRY_VERIFY(yearEdit->isVisible());
    // The digits typed next replace the old year instead of being added to it.
    yearEdit->selectAll();
    QTest::keyClicks(yearEdit, u"1975"_s);
    QTest::keyClick(yearEdit, Qt::Key_Return);
    TRY_VERIFY(!yearEdit->isVisible());
    QCOMPARE(calendar->yearShown(), 1975);
    // Enter closed the editor and set the year but left the page on show.
    QVERIFY(page.isShown());
    // Enter anywhere else still presses the default button.
    QTest::keyClick(page.Text1, Qt::Key_Return);
    // The same key in a name box does leave the page, so the button was ready to be pressed all
    // along.
    QVERIFY(!page.isShown());
}

void WizardPagesTest::calendarEndsOnTheClocksDay()
{
    // A leap day as today: the next day is 1 March, so the limit is tried right at the end of
    // February.
    const fixture::FixedToday today(QDate(2000, 2, 29));
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    wizard::MonthView* calendar = Forms::get<TestFrm>().MonthView1;
    QCOMPARE(calendar->maximumDate(), QDate(2000, 2, 29));
    // The day after the clock's is not taken when typed.
    QWidget* table = calendar->focusProxy();
    // The typed date has to go to the calendar's focus proxy, the inner widget that handles its
    // keys.
    table->setFocus();
    QTest::keyClicks(table, u"01.03.2000"_s);
    QTest::keyClick(table, Qt::Key_Return);
    // The starting date is kept: a date past the limit is refused, not moved back to the limit as
    // the setters in calendarParts() do.
    QCOMPARE(calendar->selectedDate(), QDate(1980, 4, 11));
    // The refused date stays on show until Escape drops it.
    QTest::keyClick(table, Qt::Key_Escape);
    QTest::keyClicks(table, u"29.02.2000"_s);
    QTest::keyClick(table, Qt::Key_Return);
    // Today itself is allowed, so the limit is inclusive.
    QCOMPARE(calendar->selectedDate(), QDate(2000, 2, 29));
}

void WizardPagesTest::calendarParts_data()
{
    QTest::addColumn<QDate>("from");
    // One of 'd', 'm' or 'y', naming the setter to call with "value".
    QTest::addColumn<char>("part");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("the year alone changes")
        << QDate(1980, 4, 11) << 'y' << 1975 << QDate(1975, 4, 11);
    QTest::newRow("the month alone changes")
        << QDate(1980, 4, 11) << 'm' << 9 << QDate(1980, 9, 11);
    // February 1980 has 29 days, so day 31 is lowered to 29 and does not run over into March.
    QTest::newRow("the 31st moved to February of a leap year is the 29th")
        << QDate(1980, 3, 31) << 'm' << 2 << QDate(1980, 2, 29);
    QTest::newRow("29 February moved to a common year is the 28th")
        << QDate(1980, 2, 29) << 'y' << 1981 << QDate(1981, 2, 28);
    QTest::newRow("day 31 of April is the 30th")
        << QDate(1980, 4, 11) << 'd' << 31 << QDate(1980, 4, 30);
    // Changing the year gives 11 April 2027, which lies past 22 December 2026, so the date falls
    // back to that day.
    QTest::newRow("a date after today is today")
        << QDate(1980, 4, 11) << 'y' << 2027 << QDate(2026, 12, 22);
}

// Changes a single part of a date and checks the full result, as the day may have to give way to a
// shorter month or to today.
void WizardPagesTest::calendarParts()
{
    QFETCH(QDate, from);
    QFETCH(char, part);
    QFETCH(int, value);
    QFETCH(QDate, expected);
    const fixture::FixedToday today(QDate(2026, 12, 22));
    // A calendar without page or window is enough here, but it still has to be created after the
    // fixed clock.
    wizard::MonthView calendar;
    calendar.setSelectedDate(from);
    if (part == 'd')
        calendar.setDay(value);
    else if (part == 'm')
        calendar.setMonth(value);
    else
        calendar.setYear(value);
    QCOMPARE(calendar.selectedDate(), expected);
    // Reads the date back through the three part getters too, which must agree with
    // selectedDate().
    QCOMPARE(QDate(calendar.Year(), calendar.Month(), calendar.Day()), expected);
}

void WizardPagesTest::accessibleNames()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    // In the order of wizard::pageNames(), with the respondent page first; the loop below pairs
    // the two lists by index.
    const QStringList captions{u"Данные пользователя"_s, u"Вопрос 1 из 7"_s,   u"Вопрос 2 из 7"_s,
                               u"Вопрос 3 из 7"_s,       u"Вопрос 4 из 7"_s,   u"Вопрос 5 из 7"_s,
                               u"Вопрос 6 из 7"_s,       u"Последний вопрос"_s};
    for (qsizetype index = 0; index < captions.size(); ++index) {
        forms::Form& page = Forms::instance().form(wizard::pageNames()[index]);
        // The caption belongs to the window around the page, hence the step to the parent.
        QCOMPARE(page.parentWidget()->windowTitle(), captions[index]);
    }

    TestFrm& respondent = Forms::get<TestFrm>();
    TestFrm7& last = Forms::get<TestFrm7>();
    // Screen readers announce these names. A text box is expected to carry the question or label
    // it belongs to, while buttons and options carry their own text.
    const QList<std::pair<QWidget*, QString>> named{
        {respondent.Text1, u"Фамилия"_s},
        {respondent.Text2, u"Имя"_s},
        {respondent.Text3, u"Отчество"_s},
        {respondent.Option1, u"Мужской"_s},
        {respondent.MonthView1, u"Дата рождения"_s},
        {respondent.Command1, u"Далее >"_s},
        {Forms::get<TestFrm1>().Check1[2],
         u"интеллектуальные и академические (ум, эрудиция, способность к развитию и др.)"_s},
        {surveydriver::textPage(u"TestFrm2"_s).Text1,
         u"Каких качеств не хватает современному учителю?"_s},
        {surveydriver::textPage(u"TestFrm3"_s).Text1,
         u"Что Вы цените больше всего в современном учителе?"_s},
        {Forms::get<TestFrm4>().Option1[4], u"средства массовой информации"_s},
        {surveydriver::textPage(u"TestFrm5"_s).Text1,
         u"Перечислите нравственные черты характера, которыми должен обладать современный "
         u"учитель."_s},
        {surveydriver::textPage(u"TestFrm6"_s).Text1,
         u"Перечислите права и обязанности, которыми должен обладать современный педагог."_s},
        {last.Option3[7], u"уверенный"_s},
        {last.Command1, u"Готово"_s},
        {last.Command2, u"< Назад"_s},
    };
    for (const auto& [control, name] : named)
        QCOMPARE(control->accessibleName(), name);
}

void WizardPagesTest::tabOrder_data()
{
    QTest::addColumn<QString>("page");
    // The names in the order Tab reaches them. The first name stands again at the end, to show
    // that Tab comes back round. A frame of options appears once, with its chosen option, because
    // Tab stops there alone.
    QTest::addColumn<QStringList>("order");
    QTest::newRow("respondent page: the selected sex, the date, the three names, Далее >")
        << u"TestFrm"_s << QStringList{u"Женский"_s,  u"Дата рождения"_s, u"Фамилия"_s, u"Имя"_s,
                                       u"Отчество"_s, u"Далее >"_s,       u"Женский"_s};
    QTest::newRow("page 1: Далее >, < Назад, the four boxes in page order")
        << u"TestFrm1"_s
        << QStringList{u"Далее >"_s,
                       u"< Назад"_s,
                       u"профессиональные (педагогическое мастерство др.)"_s,
                       u"личностные (характер, самооценка и др.)"_s,
                       u"интеллектуальные и академические (ум, эрудиция, способность к "
                       u"развитию и др.)"_s,
                       u"коммуникативные (общение с коллегами, учащимися, родителями и др.)"_s,
                       u"Далее >"_s};
    QTest::newRow("page 2: < Назад, Далее >, the answer")
        << u"TestFrm2"_s
        << QStringList{u"< Назад"_s, u"Далее >"_s,
                       u"Каких качеств не хватает современному учителю?"_s, u"< Назад"_s};
    QTest::newRow("page 3: < Назад, Далее >, the answer")
        << u"TestFrm3"_s
        << QStringList{u"< Назад"_s, u"Далее >"_s,
                       u"Что Вы цените больше всего в современном учителе?"_s, u"< Назад"_s};
    QTest::newRow("page 4: < Назад, Далее >, the chosen influence")
        << u"TestFrm4"_s << QStringList{u"< Назад"_s, u"Далее >"_s, u"сам учитель"_s, u"< Назад"_s};
    QTest::newRow("page 5: Далее >, < Назад, the answer")
        << u"TestFrm5"_s
        << QStringList{u"Далее >"_s, u"< Назад"_s,
                       u"Перечислите нравственные черты характера, которыми должен обладать "
                       u"современный учитель."_s,
                       u"Далее >"_s};
    QTest::newRow("page 6: Далее >, < Назад, the answer")
        << u"TestFrm6"_s
        << QStringList{u"Далее >"_s, u"< Назад"_s,
                       u"Перечислите права и обязанности, которыми должен обладать "
                       u"современный педагог."_s,
                       u"Далее >"_s};
    // Five frames and two buttons make seven stops, and the eighth entry is the return to the
    // first button.
    QTest::newRow("last page: the buttons, then the chosen option of each frame in table order")
        << u"TestFrm7"_s
        << QStringList{u"Готово"_s,    u"< Назад"_s,     u"Женский"_s,      u"карие"_s,
                       u"уверенный"_s, u"30 - 40 лет"_s, u"160 - 170 см"_s, u"Готово"_s};
}

// Puts the focus on the first expected widget and then presses Tab through the list, comparing
// names as it goes.
void WizardPagesTest::tabOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(page, tour));
    // The page is answered as well as reached, because Tab skips disabled widgets and the forward
    // button would be missing from the order.
    QVERIFY(surveydriver::answer(page, tour));
    TRY_VERIFY(surveydriver::forwardButton(page)->isEnabled());

    forms::Form& form = Forms::instance().form(page);
    auto focusName = [&form] {
        // Climbs from the focused widget to the first ancestor with a name. The calendar needs
        // this: the focus sits in a widget inside it, while the name "Дата рождения" is on the
        // calendar itself.
        for (QWidget* widget = QApplication::focusWidget(); widget && widget != &form;
             widget = widget->parentWidget()) {
            if (!widget->accessibleName().isEmpty())
                return widget->accessibleName();
        }
        // Reached when the form is met without finding a name, or when nothing has the focus.
        return QString();
    };
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // The focus policy is checked too, so a widget that has the right name but takes no Tab
        // focus is passed over.
        if (widget->accessibleName() == order.first() && widget->focusPolicy() & Qt::TabFocus)
            widget->setFocus(Qt::TabFocusReason);
    }
    for (const QString& name : order) {
        // Comes before the key press on purpose: with no focused widget the name is empty, the
        // comparison ends the test, and the next line is not run on a null pointer.
        QCOMPARE(focusName(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Supplies main() with a QApplication, which widgets need. The .moc file included after it holds
// the meta-object code of the test class, since that class is declared in a source file and not in
// a header.
QTEST_MAIN(WizardPagesTest)
#include "tst_wizardpages.moc"

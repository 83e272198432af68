/*
 * Answers the survey's pages and moves between them with synthetic clicks and keys. The page table
 * tells which kind of answer a page takes, and one helper for each kind fills in the controls.
 * Going forward then waits for the page's completion timer to enable the button, or fires that
 * timer by hand, as the shared pace says. The longer walks are built from these two steps and stop
 * at the first that fails, returning false, so the test can see that the survey went no further.
 */
#include "surveydriver.h"

#include <forms/forms.h>
#include <wizard/monthview.h>
#include <wizard/questionpage.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace surveydriver {

Answers Answers::wizardTour()
{
    Answers answers;
    answers.qualities = {1};
    answers.influence = 0;
    answers.traits = u"честность"_s;
    answers.eyes = 0;
    // The last of the second four buttons of Option3: answerLooks takes 4 away and chooses index 3
    // among them.
    answers.voice = 7;
    return answers;
}

Answers Answers::everyLine()
{
    Answers answers;
    answers.qualities = {0, 1, 2, 3};
    answers.lack = u"терпения и чуткости"_s;
    answers.valued = u"доброту и знания"_s;
    return answers;
}

wizard::TextQuestionPage& textPage(const QString& page)
{
    // The cast is unchecked, so the name must be that of a free-text page.
    return static_cast<wizard::TextQuestionPage&>(forms::Forms::instance().form(page));
}

namespace {

// Shared by the whole test program: a pace set by one test holds for the next until setPace is
// called again.
Pace pace = Pace::AsUser;

// Long enough for a sanitizer build; a page that is answered switches within 100 ms.
constexpr int Patience = 5000;

forms::Form& form(const QString& page)
{
    return forms::Forms::instance().form(page);
}

QTimer* completionTimer(const QString& page)
{
    // The respondent page is reached by its own type; the names after it are cast, unchecked, to
    // QuestionPage for their timer.
    if (page == wizard::pageNames().first())
        return forms::Forms::get<TestFrm>().Timer1;
    return static_cast<wizard::QuestionPage&>(form(page)).Timer1;
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// Tab until the focus reaches the widget, as a keyboard user would.
bool tabTo(QWidget* target)
{
    // The focus is read anew before each press, since the last Tab moved it. The limit of 40 ends
    // the search when the target is never reached.
    for (int presses = 0; presses < 40 && focused() != target; ++presses)
        QTest::keyClick(focused(), Qt::Key_Tab);
    return focused() == target;
}

// An exclusive group takes one stop in the tab order; the arrows move within it.
bool chooseByKeys(const QList<QRadioButton*>& group, int index)
{
    for (int presses = 0; presses < 40 && !group.contains(focused()); ++presses)
        QTest::keyClick(focused(), Qt::Key_Tab);
    if (!group.contains(focused()))
        return false;
    // The group may be entered at any of its buttons, so Down is pressed until the wanted one has
    // the focus, at most 20 times.
    for (int presses = 0; presses < 20 && focused() != group.at(index); ++presses)
        QTest::keyClick(focused(), Qt::Key_Down);
    if (focused() != group.at(index))
        return false;
    // Space checks the button if moving the focus did not; one already checked in an exclusive
    // group stays checked.
    QTest::keyClick(focused(), Qt::Key_Space);
    return group.at(index)->isChecked();
}

template <std::size_t N>
QList<QRadioButton*> group(const std::array<QRadioButton*, N>& buttons, std::size_t first = 0,
                           std::size_t count = N)
{
    // Takes count buttons from first on: first 4 and count 4 give the buttons at 4 to 7.
    return QList<QRadioButton*>(buttons.begin() + first, buttons.begin() + first + count);
}

bool choose(const QList<QRadioButton*>& group, int index, Input input)
{
    // An index outside the group is refused here, before at() could assert on it. A voice of 3,
    // for example, arrives as -1.
    if (index < 0 || index >= group.size())
        return false;
    if (input == Input::Keys)
        return chooseByKeys(group, index);
    QTest::mouseClick(group.at(index), Qt::LeftButton);
    return group.at(index)->isChecked();
}

// A box that already reads the text is left alone; any other text in it is replaced.
bool write(QWidget* box, const QString& text, Input input)
{
    const auto* line = qobject_cast<QLineEdit*>(box);
    const auto* plain = qobject_cast<QPlainTextEdit*>(box);
    const QString held = line ? line->text() : plain ? plain->toPlainText() : QString();
    // An empty answer does not stop here: it goes on to clear whatever the box holds, and type
    // then sends nothing.
    if (held == text && !text.isEmpty())
        return true;
    if (input == Input::Keys && !tabTo(box))
        return false;
    if (!held.isEmpty())
        clear(box);
    type(box, text);
    return true;
}

QWidget* textBox(const QString& page)
{
    return textPage(page).Text1;
}

bool answerRespondent(const Answers& answers, Input input)
{
    TestFrm& respondent = forms::Forms::get<TestFrm>();
    if (!write(respondent.Text1, answers.surname, input) ||
        !write(respondent.Text2, answers.name, input) ||
        !write(respondent.Text3, answers.patronymic, input))
        return false;
    if (answers.born.isValid()) {
        // The calendar takes a date typed as digits, confirmed by Enter.
        QWidget* table = respondent.MonthView1->focusProxy();
        if (input == Input::Keys) {
            if (!tabTo(table))
                return false;
        } else {
            table->setFocus(Qt::MouseFocusReason);
        }
        // The dots are typed along with the digits: 5 March 1990 goes in as 05.03.1990, ten key
        // events before the Return.
        type(table, answers.born.toString(u"dd.MM.yyyy"_s));
        QTest::keyClick(table, Qt::Key_Return);
    }
    QRadioButton* sex = answers.male ? respondent.Option1 : respondent.Option2;
    if (input == Input::Mouse) {
        QTest::mouseClick(sex, Qt::LeftButton);
        return sex->isChecked();
    }
    // By keys, an option that is already checked needs no press, and the focus is left where it
    // is.
    return sex->isChecked() ||
           chooseByKeys({respondent.Option1, respondent.Option2}, answers.male ? 0 : 1);
}

bool answerQualities(const Answers& answers, Input input)
{
    TestFrm1& page = forms::Forms::get<TestFrm1>();
    for (std::size_t index = 0; index < page.Check1.size(); ++index) {
        QCheckBox* box = page.Check1[index];
        const bool wanted = answers.qualities.contains(int(index));
        // A press flips a box, so only boxes that differ are pressed. With boxes 1 and 2 ticked
        // and {0, 1} wanted, box 0 is ticked, box 1 left alone and box 2 unticked.
        if (box->isChecked() == wanted)
            continue;
        if (input == Input::Keys) {
            if (!tabTo(box))
                return false;
            QTest::keyClick(box, Qt::Key_Space);
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
        }
        if (box->isChecked() != wanted)
            return false;
    }
    return true;
}

bool answerLooks(const Answers& answers, Input input)
{
    TestFrm7& looks = forms::Forms::get<TestFrm7>();
    // The five choices are made in this order, and the first to fail leaves the rest untouched.
    // Option3 holds two questions, eyes at 0 to 3 and voice at 4 to 7, so a voice of 5 is index 1
    // of the second four.
    return choose({looks.Option1, looks.Option2}, answers.teacherMale ? 0 : 1, input) &&
           choose(group(looks.Option4), answers.ageGroup, input) &&
           choose(group(looks.Option5), answers.height, input) &&
           choose(group(looks.Option3, 0, 4), answers.eyes, input) &&
           choose(group(looks.Option3, 4, 4), answers.voice - 4, input);
}

} // namespace

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Handlers run by processEvents may have called deleteLater themselves, so the deletes are
    // sent once more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitForTicks(const QString& page)
{
    // The spy starts empty, so ticks before this call do not count. A timer that is not running
    // gives false once Patience has passed.
    const QSignalSpy ticks(completionTimer(page), &QTimer::timeout);
    return QTest::qWaitFor([&ticks] { return ticks.size() >= 2; }, Patience);
}

void setPace(Pace newPace)
{
    pace = newPace;
}

bool answer(const QString& page, const Answers& answers, Input input)
{
    const auto rows = wizard::pages();
    // The name is looked up before the form is asked for, so an unknown page gives false without
    // reaching the form runtime.
    const auto row = std::ranges::find_if(
        rows, [&page](const wizard::Page& each) { return QLatin1StringView(each.name) == page; });
    if (row == rows.end())
        return false;
    // The step before may have only just pressed the forward button, so the page is given time to
    // appear.
    if (!QTest::qWaitFor([&page] { return form(page).isShown(); }, Patience))
        return false;
    using wizard::Answer;
    switch (row->answer) {
    case Answer::PersonalData:
        return answerRespondent(answers, input);
    case Answer::QualityKinds:
        return answerQualities(answers, input);
    case Answer::Lack:
        return write(textBox(page), answers.lack, input);
    case Answer::Valued:
        return write(textBox(page), answers.valued, input);
    case Answer::ImageInfluence:
        return choose(group(forms::Forms::get<TestFrm4>().Option1), answers.influence, input);
    case Answer::Traits:
        return write(textBox(page), answers.traits, input);
    case Answer::Duties:
        return write(textBox(page), answers.duties, input);
    case Answer::OutwardLooks:
        return answerLooks(answers, input);
    }
    return false;
}

bool goForward(const QString& page, Input input)
{
    QPushButton* forward = forwardButton(page);
    if (!forward || !form(page).isShown())
        return false;
    if (pace == Pace::Immediate) {
        // Emits the signal without waiting for the interval. Directly connected handlers have run
        // when this returns, so the button's state can be read on the next line.
        QMetaObject::invokeMethod(completionTimer(page), "timeout");
        if (!forward->isEnabled())
            return false;
    } else if (!QTest::qWaitFor([forward] { return forward->isEnabled(); }, Patience)) {
        return false;
    }
    // Return goes to whatever holds the focus, not to the button.
    if (input == Input::Keys)
        QTest::keyClick(focused(), Qt::Key_Return);
    else
        QTest::mouseClick(forward, Qt::LeftButton);
    if (pace == Pace::Immediate)
        settle();
    // True means that the button was enabled and pressed; whether the next page appears is found
    // out by the next answer.
    return true;
}

bool leave(const QString& page, const Answers& answers, Input input)
{
    return answer(page, answers, input) && goForward(page, input);
}

bool walkTo(const QString& page, const Answers& answers, Input input)
{
    const QStringList pages = wizard::pageNames();
    // Both conditions are checked before anything is answered, so a refused walk leaves the survey
    // as it was.
    if (!pages.contains(page) || !form(pages.first()).isShown())
        return false;
    // With the third page named, the first two are answered and left, and the third turn returns
    // true without touching that page.
    for (const QString& name : pages) {
        if (name == page)
            return true;
        if (!leave(name, answers, input))
            return false;
    }
    return false;
}

bool walkTo(int page, const Answers& answers, Input input)
{
    // For a place outside the list value() gives a default-constructed string, where at() would
    // assert.
    return walkTo(wizard::pageNames().value(page), answers, input);
}

bool fillToLastPage(const Answers& answers, Input input)
{
    return walkTo(wizard::pageNames().last(), answers, input) && answerLastPage(answers, input);
}

bool answerLastPage(const Answers& answers, Input input)
{
    return answer(wizard::pageNames().last(), answers, input);
}

bool finish(Input input)
{
    return goForward(wizard::pageNames().last(), input);
}

bool completeSurvey(const Answers& answers, Input input)
{
    return fillToLastPage(answers, input) && finish(input);
}

QPushButton* forwardButton(const QString& page)
{
    // Null when the form's default button is missing or is not a QPushButton; goForward checks for
    // that.
    return qobject_cast<QPushButton*>(form(page).defaultButton());
}

QPushButton* backButton(const QString& page)
{
    return qobject_cast<QPushButton*>(form(page).cancelButton());
}

void type(QWidget* box, const QString& text)
{
    // QTest::keyClicks takes Latin-1 only; Cyrillic comes as key events carrying their text.
    for (const QChar character : text) {
        // A newline is sent as Return. Other characters have no key code here, so the box must
        // take them from the event's text.
        const Qt::Key key = character == u'\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, box, key, QString(character), Qt::NoModifier);
    }
}

void clear(QWidget* box)
{
    // Both keys are sent to the box itself, so it need not have the focus.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

} // namespace surveydriver

#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace wizard {
class TextQuestionPage;
}

// Drives a survey through the pages by clicks or by keys, as a respondent would.
namespace surveydriver {

// What the respondent answers. Member defaults are the usual respondent; the named sets below
// are for the suites that need other answers.
struct Answers
{
    QString surname = QStringLiteral("Петрова");
    QString name = QStringLiteral("Анна");
    QString patronymic = QStringLiteral("Сергеевна");
    bool male = false;
    // Left as the calendar shows it when invalid.
    QDate born;
    // The ticked boxes of page 1; the others are left unticked.
    QList<int> qualities = {0, 1};
    QString lack = QStringLiteral("терпения");
    QString valued = QStringLiteral("доброту");
    int influence = 4;
    QString traits = QStringLiteral("честность, справедливость");
    QString duties = QStringLiteral("право на уважение");
    bool teacherMale = false;
    int ageGroup = 2;
    int height = 1;
    int eyes = 2;
    // Option3 index, 4 to 7.
    int voice = 5;

    // The usual respondent.
    static Answers usual() { return {}; }
    // One quality, the first influence, and brown eyes with a confident voice: the choices the
    // wizard's tab-order and flow tests look for.
    static Answers wizardTour();
    // Every quality and longer texts, so that each line of the sheet is full: the benchmark.
    static Answers everyLine();
};

enum class Input
{
    // Clicks on the controls; text typed into the box without moving the focus.
    Mouse,
    // Tab to each control, type or Space or the arrows there, Enter to go forward.
    Keys,
};

enum class Pace
{
    // Forward waits for the page's completion timer, as a person would.
    AsUser,
    // The completion timer fires at once and posted events run after each step: a thousand
    // surveys take seconds, and every handler runs as it would.
    Immediate,
};

void setPace(Pace pace);

// Answers the named page, shown (or about to be), without leaving it. A text box that holds
// another earlier answer is emptied first; page 1's boxes end as the answers tick them.
bool answer(const QString& page, const Answers& answers = {}, Input input = Input::Mouse);
// Waits for the page's completion rule to allow it, then goes forward ("Готово" on the last).
bool goForward(const QString& page, Input input = Input::Mouse);
// answer, then goForward.
bool leave(const QString& page, const Answers& answers = {}, Input input = Input::Mouse);
// From the respondent page, shown: answers and leaves each page before the named one, which is
// then shown, unanswered.
bool walkTo(const QString& page, const Answers& answers = {}, Input input = Input::Mouse);
// walkTo by the page's place in the survey: 0 is the respondent page, 7 the last.
bool walkTo(int page, const Answers& answers = {}, Input input = Input::Mouse);
// walkTo the last page and answer it, without pressing "Готово".
bool fillToLastPage(const Answers& answers = {}, Input input = Input::Mouse);
bool answerLastPage(const Answers& answers = {}, Input input = Input::Mouse);
// "Готово" on the last page, once its completion rule allows it.
bool finish(Input input = Input::Mouse);
// The whole survey from the respondent page: the sheet is shown.
bool completeSurvey(const Answers& answers = {}, Input input = Input::Mouse);

QPushButton* forwardButton(const QString& page);
QPushButton* backButton(const QString& page);

// Runs what the event loop would run now, deferred deletes included, as the running program
// does between one user action and the next.
void settle();
// Waits for two ticks of the page's completion timer, so that its rule has seen the latest
// state of the page.
bool waitForTicks(const QString& page);

// Types text into a box as key presses, without moving the focus.
void type(QWidget* box, const QString& text);
// Empties a box as a user would: select all, then delete.
void clear(QWidget* box);

// The free-text page of that name; a reference loads it, as every form reference does.
wizard::TextQuestionPage& textPage(const QString& page);

} // namespace surveydriver

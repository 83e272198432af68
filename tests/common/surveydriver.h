#pragma once

#include <QList>
#include <QString>

class QWidget;

class MainFrm;

// Drives a survey through the pages by keys and clicks, as a respondent would.
namespace surveydriver {

struct Answers
{
    QString surname = QStringLiteral("Петрова");
    QString name = QStringLiteral("Анна");
    QString patronymic = QStringLiteral("Сергеевна");
    bool male = false;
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
    int voice = 5;
};

// Answers the pages before page `stop` (0 is the respondent page, 7 the last) and leaves each
// forward, from the respondent page (shown): page `stop` is then shown, unanswered.
bool walkTo(int stop, const Answers& answers = {});
// Fills the respondent page (shown) and walks forward to the last page, without pressing
// "Готово". Every page's forward button is waited for before it is clicked.
bool fillToLastPage(const Answers& answers = {});
// Answers the last page, shown, without pressing "Готово".
bool answerLastPage(const Answers& answers = {});
// "Готово" on the last page, once its completion rule allows it.
bool finish();
// fillToLastPage, then "Готово": the sheet is shown.
bool completeSurvey(const Answers& answers = {});

// Types text into a box as key presses, without moving the focus.
void type(QWidget* box, const QString& text);
// Empties a box as a user would: select all, then delete.
void clear(QWidget* box);

} // namespace surveydriver

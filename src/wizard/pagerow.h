#pragma once

#include <wizard/answers/answers.h>

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace forms {
class Form;
}

namespace wizard {

class SurveyPage;

// Which answer a page gives.
enum class Answer
{
    PersonalData,
    QualityKinds,
    Lack,
    Valued,
    ImageInfluence,
    Traits,
    Duties,
    OutwardLooks,
};

// How a question fits its place: wrapped within it, or the place sized to the text.
enum class Fit
{
    Wrap,
    Text
};

// What sets one free-text question page apart from the others: pages 2, 3, 5 and 6 differ
// only in these.
struct TextDesign
{
    QStringView question;
    // The question's place and size, its size in points and how it fits its place.
    double questionLeft, questionTop, questionWidth, questionHeight;
    double questionPoints;
    Fit fit;
    // The answer box: at most maxLength characters, on one line or wrapped over several.
    int maxLength;
    bool singleLine;
    double boxLeft, boxTop, boxWidth, boxHeight;
    // Whether the tab order starts at "Далее >" rather than at "< Назад".
    bool forwardFirst;
};

// One page of the survey: everything that differs from one page to the next. The table of
// these rows (wizard.h) is the survey: its order gives every page's neighbours.
struct Page
{
    QLatin1StringView name;
    // The page as it is designed; wizard::createPage() makes it a step of the survey.
    SurveyPage* (*create)(const Page& row);
    // The caption reads "Вопрос number из count"; where number is 0, it is ownCaption.
    int number;
    int count;
    QStringView ownCaption;
    // The free-text page's design; null on every other page.
    const TextDesign* text;
    Answer answer;
    // Reads the page's answer from its controls into answers.
    void (*give)(const forms::Form& page, Answers& answers);
    // Whether its forward button, "Готово", ends the survey rather than steps to the next page.
    bool finishes;

    QString caption() const
    {
        return number == 0 ? ownCaption.toString()
                           : QStringLiteral("Вопрос %1 из %2").arg(number).arg(count);
    }
};

} // namespace wizard

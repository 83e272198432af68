#pragma once

#include "questionpage.h"
#include "wizard.h"

#include <QLatin1StringView>
#include <QStringView>

namespace wizard {

// What sets one free-text question page apart from the others: pages 2, 3, 5 and 6 differ
// only in these.
struct TextQuestion
{
    Answer answer;
    QStringView caption;
    QStringView question;
    // The question's place and size, its size in points and how it fits its place.
    double questionLeft, questionTop, questionWidth, questionHeight;
    double questionPoints;
    QuestionPage::Fit fit;
    // The answer box: at most maxLength characters, on one line or wrapped over several.
    int maxLength;
    bool singleLine;
    double boxLeft, boxTop, boxWidth, boxHeight;
    // Whether the tab order starts at "Далее >" rather than at "< Назад".
    bool forwardFirst;
};

// A question page that takes its answer as free text. Forward is enabled while the answer is
// not empty; the text stays in the box while the page is hidden, and the sheet reads it there.
class TextQuestionPage final : public QuestionPage
{
    Q_OBJECT

public:
    TextQuestionPage(QLatin1StringView formName, const TextQuestion& design);

    // A QLineEdit on a one-line page, a wizard::TextBox otherwise.
    QWidget* Text1 = nullptr;
    // The answer: the box's text, read from the box.
    QString text() const;

protected:
    void Form_Activate() override;

private:
    void Timer1_Timer() override;

    // Whether the box holds any text, kept as it changes.
    bool m_answered = false;
};

// The design of the free-text page that gives this answer.
const TextQuestion& textQuestion(Answer answer);

// The free-text page of the given name; a reference loads it, as every form reference does.
TextQuestionPage& textPage(QLatin1StringView formName);

} // namespace wizard

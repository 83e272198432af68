#pragma once

#include "questionpage.h"

namespace wizard {

// A question page that takes its answer as free text. Forward is enabled while the answer is
// not empty; the text stays in the box while the page is hidden, and the sheet reads it there.
class TextQuestionPage final : public QuestionPage
{
    Q_OBJECT

public:
    // Built to the row's free-text design.
    explicit TextQuestionPage(const Page& row);

    // A QLineEdit on a one-line page, a wizard::TextBox otherwise.
    QWidget* Text1 = nullptr;
    // The answer: the box's text, read from the box.
    QString text() const;

protected:
    QWidget* activationFocus() const override;
    void Form_Activate() override;

private:
    void Timer1_Timer() override;

    // Whether the box holds any text, kept as it changes.
    bool m_answered = false;
};

} // namespace wizard

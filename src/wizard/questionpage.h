#pragma once

#include "pagerow.h"
#include "surveypage.h"

#include <forms/controls.h>

class QPushButton;
class QTimer;

namespace wizard {

// What every question page has: the white header strip with the question, "< Назад" and the
// forward button at their spots, and the completion timer that switches the forward button.
// The forward button says forward; "< Назад" closes the page, and closing says back.
//
// Subclasses build their controls in the constructor and decide when the page is answered.
class QuestionPage : public SurveyPage
{
    Q_OBJECT

public:
    using Fit = wizard::Fit;

    forms::Label* Label1 = nullptr;
    forms::Label* Label2 = nullptr;
    // The etched rule above the buttons; the last page has none.
    forms::Line* Line1 = nullptr;
    forms::Line* Line2 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // Named and captioned by its row; a page that finishes the survey goes forward by "Готово".
    QuestionPage(const Page& row, double clientWidth, double clientHeight);

    // Arial bold in the questions' colour, at the page's place and size for it.
    void setQuestion(const QString& question, double left, double top, double width, double height,
                     double pointSize, Fit fit);
    void addEtchedRule();

    void Command1_Click();
    void Command2_Click();
    virtual void Timer1_Timer() = 0;
    // The state the completion rule last gave the forward button.
    bool m_forwardEnabled = true;
    // Closing a page says back, so that its place goes to the page before.
    void Form_Unload() override;
};

} // namespace wizard

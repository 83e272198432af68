#pragma once

#include <forms/form.h>

namespace wizard {

// A page of the survey. It says when the respondent goes forward or back; the page table,
// which makes every page, takes the step, so that no page knows its neighbours.
class SurveyPage : public forms::Form
{
    Q_OBJECT

public:
    using forms::Form::Form;

Q_SIGNALS:
    // The forward button was pressed.
    void forward();
    // The page is closing, by its back button, its close box or otherwise; it can still be
    // read, and its place goes to the page before.
    void back();
};

} // namespace wizard

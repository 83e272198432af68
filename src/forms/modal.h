#pragma once

#include <functional>

class QDialog;

namespace forms {

// Every modal window of the program (About box, message box, print setup) opens here. The
// active child form is deactivated while it is open and activated again after.
//
// Tests answer a modal window instead of blocking on it: the next answer receives the dialog,
// shown but not blocking, can drive it by keys and clicks, and returns the dialog's result.
class Modal
{
public:
    using Answer = std::function<int(QDialog&)>;
    using Unanswered = std::function<void(QDialog&)>;

    static int exec(QDialog& dialog);

    static void setNextAnswer(Answer answer);
    static bool hasPendingAnswer();
    // From then on a modal window without an answer is never shown, to hang: it is given to
    // whenUnanswered (a test records its failure there) and closed as cancelled, or, without
    // one, it is a fatal error.
    static void requireAnswers(Unanswered whenUnanswered = {});
};

} // namespace forms

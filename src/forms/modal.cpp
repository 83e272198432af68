/*
 * Opens a dialog in one of three ways: a queued answer drives it, a demand for answers rejects it,
 * or Qt's blocking exec() runs it. The choice rests on state shared by the whole process, so it
 * must be set before exec().
 */
#include "modal.h"

#include "forms.h"

#include <QDialog>
#include <QtGlobal>

namespace forms {

namespace {
Modal::Answer& nextAnswer()
{
    static Modal::Answer answer;
    return answer;
}
bool answersRequired = false;
Modal::Unanswered& whenUnanswered()
{
    static Modal::Unanswered unanswered;
    return unanswered;
}
} // namespace

int Modal::exec(QDialog& dialog)
{
    Forms& runtime = Forms::instance();
    runtime.modalOpening();
    int result = 0;
    // Emptied before the answer runs, so a modal window opened from inside it cannot take the same
    // answer again.
    if (Answer answer = std::exchange(nextAnswer(), Answer()); answer) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        result = answer(dialog);
        // The answer may have closed the dialog itself; its returned value counts either way.
        if (dialog.isVisible())
            dialog.done(result);
    } else if (answersRequired) {
        if (!whenUnanswered())
            qFatal("A modal window opened without an answer: %s", qPrintable(dialog.windowTitle()));
        whenUnanswered()(dialog);
        dialog.done(QDialog::Rejected);
        result = QDialog::Rejected;
    } else {
        result = dialog.exec();
    }
    runtime.modalClosed();
    return result;
}

void Modal::setNextAnswer(Answer answer)
{
    nextAnswer() = std::move(answer);
}

bool Modal::hasPendingAnswer()
{
    return static_cast<bool>(nextAnswer());
}

void Modal::requireAnswers(Unanswered unanswered)
{
    answersRequired = true;
    whenUnanswered() = std::move(unanswered);
}

} // namespace forms

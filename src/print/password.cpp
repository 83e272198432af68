/*
 * Carries a password request from the print module to a dialog on the window's thread, and the
 * answer back to the waiting work thread. libcups keeps its password callback per thread, so
 * construction and destruction belong on the same one.
 */
#include "password.h"

#include "conversation.h"
#include "passworddialog.h"
#include "servicemodule.h"

#include <forms/modal.h>

#include <QApplication>

namespace print {

static_assert(PasswordQuestion::MostAsks == service::PasswordMostAsks);

PasswordQuestion::PasswordQuestion(Conversation& conversation, QPointer<QWidget> dialogParent,
                                   const QString& printer)
    : m_conversation(conversation)
    , m_dialogParent(std::move(dialogParent))
{
    // Captures nothing, so it converts to a plain function pointer; the object comes back through
    // `context`.
    const auto ask = [](void* context, service::PasswordRequest& request, Secret& password) {
        auto& self = *static_cast<PasswordQuestion*>(context);
        bool accepted = false;
        // On the window's thread, while this one waits.
        const bool answered = self.m_conversation.askUser([&, parent = self.m_dialogParent] {
            QWidget* over = QApplication::activeModalWidget();
            PasswordDialog dialog(request.printer, request.host, request.user, request.refused,
                                  over ? over : parent.data());
            accepted = forms::Modal::exec(dialog) == QDialog::Accepted;
            // The module stores the password under this name, which may differ from the one first
            // offered.
            if (accepted)
                request.user = dialog.user();
            password = dialog.takePassword();
        });
        // On false the module asks no more in this conversation, so a cancelled dialog does not
        // reappear.
        return answered && accepted;
    };
    m_calls = &service::calls();
    m_begun = m_calls->beginPasswords(ask, this, printer);
}

PasswordQuestion::~PasswordQuestion()
{
    m_calls->endPasswords(m_begun);
}

void PasswordQuestion::forgetAll()
{
    service::calls().forgetPasswords();
}

} // namespace print

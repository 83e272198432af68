#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace print {

class Conversation;
namespace service {
struct Calls;
}

// The password that a queue of the print service may ask for before it takes a job or says
// what it can do. libcups asks for it through a callback of each thread's own, on the thread
// of the request; left to itself it would ask on a terminal, or fail where there is none.
//
// Here the user is asked in a window of the program's own (PasswordDialog), modal over the
// window that waits, through the conversation (Conversation::askUser). The name and password
// given are kept in memory for the rest of the run, one pair for each print server, so that
// later prints and printer setup do not ask again; a pair the server refuses is forgotten
// and asked for again, a few times at most. Nothing of it is written anywhere.
//
// The print module answers libcups; this asks the user for it.
class PasswordQuestion final
{
public:
    // On the work's thread, for all that the conversation asks the service; `printer` names
    // the destination where the request does not.
    PasswordQuestion(Conversation& conversation, QPointer<QWidget> dialogParent,
                     const QString& printer = {});
    // From then on nothing is asked on this thread.
    ~PasswordQuestion();
    Q_DISABLE_COPY_MOVE(PasswordQuestion)

    // Forgets every password kept, as a new run would start.
    static void forgetAll();

    // How many times one conversation asks the user, a refused password included.
    static constexpr int MostAsks = 3;

private:
    Conversation& m_conversation;
    QPointer<QWidget> m_dialogParent;
    // The print module's, which answers libcups for the thread until this is gone.
    const service::Calls* m_calls = nullptr;
    void* m_begun = nullptr;
};

} // namespace print

#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace print {

class Conversation;

// The password that a queue of the print service may ask for before it takes a job or says
// what it can do. libcups asks for it through a callback of each thread's own, on the thread
// of the request; left to itself it would ask on a terminal, or fail where there is none.
//
// Here the user is asked in a window of the program's own (PasswordDialog), modal over the
// window that waits, through the conversation (Conversation::askUser). The name and password
// given are kept in memory for the rest of the run, one pair for each print server, so that
// later prints and printer setup do not ask again; a pair the server refuses is forgotten
// and asked for again, a few times at most. Nothing of it is written anywhere.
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

    // On any other thread that talks to the service for a conversation: a password is given
    // from what the run has kept, and never asked for.
    static void answerFromMemory();
    // Forgets every password kept, as a new run would start.
    static void forgetAll();

    // How many times one conversation asks the user, a refused password included.
    static constexpr int MostAsks = 3;

private:
    // `http`: libcups' connection that asks.
    const char* answer(void* http, const char* resource);

    Conversation& m_conversation;
    QPointer<QWidget> m_dialogParent;
    QString m_printer;
    // The connections given a password: libcups asking again on one means it was refused.
    std::vector<void*> m_given;
    int m_asked = 0;
    bool m_cancelled = false;
};

} // namespace print

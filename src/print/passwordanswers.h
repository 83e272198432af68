#pragma once

#include "servicemodule.h"

#include <vector>

namespace print::service {

// libcups' password callback for the requests of one thread, inside the print module: a
// password the run has kept for the connection's print server, else the user's answer, asked
// through the program (PasswordAsker). The name and password given are kept in memory for the
// rest of the run, one pair for each print server, so that later prints and printer setup do
// not ask again; a pair the server refuses is forgotten and asked for again, a few times at
// most. Nothing of it is written anywhere.
class PasswordAnswers final
{
public:
    // On the work's thread, for all it asks the service; `printer` names the destination where
    // a request does not.
    PasswordAnswers(PasswordAsker asker, void* context, const QString& printer);
    // From then on nothing is asked on this thread.
    ~PasswordAnswers();
    Q_DISABLE_COPY_MOVE(PasswordAnswers)

    // On any other thread that talks to the service for a conversation: a password is given
    // from what the run has kept, and never asked for.
    static void answerFromMemory();
    // Forgets every password kept, as a new run would start.
    static void forgetAll();

    static constexpr int MostAsks = PasswordMostAsks;

private:
    // `http`: libcups' connection that asks.
    const char* answer(void* http, const char* resource);

    PasswordAsker m_asker;
    void* m_context;
    QString m_printer;
    // The connections given a password: libcups asking again on one means it was refused.
    std::vector<void*> m_given;
    int m_asked = 0;
    bool m_cancelled = false;
};

} // namespace print::service

#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace print {

// How long the print service may keep silent before a print or printer setup gives up. A
// service that answers, however slowly, is waited for.
constexpr int SilenceMs = 3000;

// One conversation with the print service, held on a thread of its own while the window waits
// for it in one place (Conversation::run). The window goes on painting and takes no input
// meanwhile, as under a modal window.
//
// The work says when it has heard from the service, and gives up by itself once the service
// has kept silent for SilenceMs on one of its connections (they carry that limit), saying so
// (silent()). Where nothing has been heard for MarginMs longer (libcups waiting with no limit
// of ours), the window stops waiting and the work is told it has been given up; it ends on its
// own, touching nothing but its own state.
class Conversation final
{
public:
    // On the work's thread.
    //
    // The service answered.
    void heard();
    // The service has been silent too long: the window stops waiting at once, since libcups
    // may go on with waits of its own after one of ours has given up. Not while the user
    // answers a question of the work's (askUser), which waits for nothing of the service's.
    void silent()
    {
        if (m_userAsked.load())
            return;
        m_silent.store(true);
        wake();
    }
    // The work has done what was asked; what it does after is its own housekeeping, which the
    // window does not wait for and which cannot change the outcome.
    void finished()
    {
        m_finished.store(true);
        wake();
    }
    // The window no longer waits: end as soon as may be.
    bool givenUp() const { return m_givenUp.load(); }
    // For libcups' calls that take a cancel flag; set once the window has given up.
    int* cancelFlag() { return &m_cancel; }
    // A connection whose waits end at once when the window gives up (shut down, `interrupt`
    // called); forgotten before it is closed.
    void interruptOnGiveUp(const void* connection, std::function<void()> interrupt);
    void forget(const void* connection);
    // Asks the window for the document to hand over, which it draws while the work goes on.
    void askForDocument();
    // The document asked for (asked now if it was not), once it is drawn. Throws PrinterError
    // if the window has given up or could not draw it.
    QByteArray document();
    // Asks the user: `question` runs on the window's thread and opens a modal window there,
    // which takes its input while the rest stays blocked. Returns once it has been answered,
    // the service's silence not counted meanwhile; false, without waiting, once the window
    // has given up or the work has finished().
    bool askUser(std::function<void()> question);

    // On the window's thread.
    //
    // Runs the work on a thread of its own and returns when it has ended; an exception it threw
    // is thrown here. Throws PrinterError if the service has been silent too long for the work
    // to end on its own, or the program is ending. `draw` gives the document when the work
    // asks for it.
    static void run(std::function<void(Conversation&)> work, std::function<QByteArray()> draw = {});

    // For tests: how long the window waits beyond the work's own limit.
    static constexpr int MarginMs = 1000;

    // Whether the last conversation ended because the program is ending: then nothing is
    // shown, the program ends.
    static bool ending();
    // At the end of the program: waits, at most the given time, for the work of every
    // conversation to end, so that a print given up on its way out cancels the job it began.
    // Returns whether all has ended.
    static bool waitForAll(int ms);

    ~Conversation();
    Q_DISABLE_COPY_MOVE(Conversation)

private:
    friend class Request;
    Conversation();
    // Tells the waiting window to look: a pipe, which any thread may write at any time.
    void wake();
    void drainWake();
    void askForDocumentLocked();
    qint64 silentForMs() const;
    void giveUp();

    int m_wake[2] = {-1, -1};
    std::atomic<qint64> m_lastHeard;
    std::atomic_bool m_givenUp{false};
    std::atomic_bool m_silent{false};
    std::atomic_bool m_finished{false};
    std::atomic_bool m_done{false};
    int m_cancel = 0;
    std::exception_ptr m_error;

    std::mutex m_mutex;
    std::condition_variable m_documentGiven;
    bool m_documentAsked = false;
    bool m_documentWanted = false;
    std::optional<QByteArray> m_document;
    std::condition_variable m_userAnswered;
    std::function<void()> m_question;
    bool m_questionAnswered = false;
    std::atomic_bool m_userAsked{false};
    std::vector<std::pair<const void*, std::function<void()>>> m_interrupts;
};

// A conversation that the window does not wait for: the work runs on a thread of its own while
// the window goes on taking input, and `ended` is called on the window's thread once the work
// has ended (with the exception it threw, or none) or the service has kept silent too long
// for it to end on its own (with a PrinterError). Destroying the request gives the work up:
// `ended` is not called then, and the work ends on its own, touching nothing but its own state.
class Request final : public QObject
{
public:
    using Ended = std::function<void(std::exception_ptr error)>;
    Request(std::function<void(Conversation&)> work, Ended ended, QObject* parent = nullptr);
    ~Request() override;
    Q_DISABLE_COPY_MOVE(Request)

    bool isOver() const { return m_over; }
    // Whether it ended because the service kept silent, rather than with the service's answer.
    bool wasSilent() const { return m_wasSilent; }

private:
    void look();
    void end(std::exception_ptr error);

    std::shared_ptr<Conversation> m_shared;
    Ended m_ended;
    bool m_over = false;
    bool m_wasSilent = false;
    QSocketNotifier* m_woken = nullptr;
    QTimer* m_clock = nullptr;
};

} // namespace print

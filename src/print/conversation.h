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

// The least silence after which a print or printer setup gives up on the print service. A
// service that answers, however slowly, is waited for: the limit a conversation works with is
// this and the round trip of the service's link besides, as learned from the answers heard
// from that service in this run (Conversation::silenceMs).
constexpr int SilenceMs = 3000;
// The round trip assumed for a service not heard from yet in this run: a link up to 2 s away
// each way. Its first answer may take that long besides SilenceMs.
constexpr int FarRoundTripMs = 4000;
// However the service answers, a print or one of printer setup's queries ends within this
// time and RoundTripsAllowed round trips of the link: a libcups call that never returns while
// the scheduler still answers is given up then too.
constexpr int OverallMs = 20000;
constexpr int RoundTripsAllowed = 10;

// One conversation with the print service, held on a thread of its own while the window waits
// for it in one place (Conversation::run). The window goes on painting and takes no input
// meanwhile, as under a modal window.
//
// The work says when it has heard from the service, and gives up by itself once the service
// has kept silent for silenceMs() on one of its connections (they carry that limit), saying so
// (silent()). Where nothing has been heard for MarginMs longer (libcups waiting with no limit
// of ours), or the conversation has run past its overall bound (OverallMs), the window stops
// waiting and the work is told it has been given up; it ends on its own, touching nothing but
// what it shares with the conversation.
//
// When the program is asked to end (its event loops end while the window waits, as at a
// signal), the work is given up too, and the window waits a little longer (ExitMs) for the
// work to settle what it began: the outcome then is the work's own (the job cancelled, or the
// sheet printed after all), never a guess.
class Conversation final
{
public:
    // On the work's thread.
    //
    // The service answered.
    void heard();
    // A request crossed to the service and back in that time: the limit follows the link
    // (the shortest such time heard in this conversation, an upper bound on its round trip;
    // until one is heard, the one the last conversation with that service measured, or a far
    // link's).
    void answeredIn(qint64 ms);
    // The silence limit of this conversation's connections, in ms: at least SilenceMs.
    int silenceMs() const;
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
    // How long, once the program is asked to end, the window waits for the work of its
    // conversations to settle what it began (a job it made is cancelled), all together.
    static constexpr int ExitMs = 4000;

    // The silence limit that a conversation with the print service named now (cupsServer)
    // begins with, as far as this run has heard from it.
    static int silenceMsNow();

    // Whether the last conversation ended because the program is ending: then nothing is
    // shown, the program ends.
    static bool ending();
    // At the end of the program: waits, at most the given time and no longer than ExitMs
    // after the program was first found ending, for the work of every conversation to end, so
    // that a print given up on its way out cancels the job it began. Returns whether all has
    // ended.
    static bool waitForAll(int ms);

    ~Conversation();
    Q_DISABLE_COPY_MOVE(Conversation)

private:
    friend class Request;
    explicit Conversation(qint64 roundTripMs);
    // Tells the waiting window to look: a pipe, which any thread may write at any time.
    void wake();
    void drainWake();
    void askForDocumentLocked();
    qint64 silentForMs() const;
    void giveUp();

    int m_wake[2] = {-1, -1};
    qint64 roundTripMs() const;

    std::atomic<qint64> m_lastHeard;
    // The round trip assumed until one is measured, and the shortest measured (or -1), in ms.
    const qint64 m_roundTrip;
    std::atomic<qint64> m_measured{-1};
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
    // When the request began, less the time the user took over a question of its work's.
    qint64 m_began = 0;
    bool m_over = false;
    bool m_wasSilent = false;
    QSocketNotifier* m_woken = nullptr;
    QTimer* m_clock = nullptr;
};

} // namespace print

#include "conversation.h"

#include "printererror.h"
#include "servicemodule.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;

namespace print {

namespace {

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Swallows the input that a modal window would keep from the other windows, and the closing
// of a window by the user. The program's own end (a signal ends every event loop, not by
// closing) is not held up by it.
class InputBlock final : public QObject
{
public:
    InputBlock()
        : m_modalBefore(QApplication::activeModalWidget())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(InputBlock)

    // While the user answers a question of the work's, the modal window it opened, and the
    // popups of that window, take their input.
    void letQuestionThrough(bool through) { m_questionThrough = through; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_questionThrough && inQuestion(watched))
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    // Whether the object belongs to a modal window opened since the block began.
    bool inQuestion(QObject* watched) const
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_modalBefore)
            return false;
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            for (; window; window = window->transientParent()) {
                if (window == modal->windowHandle())
                    return true;
            }
            return false;
        }
        for (auto* widget = qobject_cast<QWidget*>(watched); widget;
             widget = widget->parentWidget()) {
            if (widget == modal)
                return true;
        }
        return false;
    }

    QPointer<QWidget> m_modalBefore;
    bool m_questionThrough = false;
};

// How often the window looks at the silence while it waits; the work wakes it for the rest.
constexpr int PollMs = 50;

// The works that have not ended yet, given up or not. Each work holds it as well, so that one
// that ends after the program's exit has nothing of the program's to signal.
struct Running
{
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

std::shared_ptr<Running> running()
{
    static const auto shared = std::make_shared<Running>();
    return shared;
}

// The rest is the window's own, never touched by a work.
bool endingNow = false;
// When the program was first found ending, or 0.
qint64 endingSince = 0;

// The round trip learned for each print service heard from in this run, by its address.
std::map<QByteArray, qint64>& roundTrips()
{
    static std::map<QByteArray, qint64> learned;
    return learned;
}

// The print service's address as libcups has it now; before the print module is first loaded
// (the first conversation of the run) none is known, and a far link is allowed for.
QByteArray serviceNow()
{
    return service::loadedServiceAddress();
}

qint64 roundTripNow()
{
    const auto known = roundTrips().find(serviceNow());
    return known == roundTrips().end() ? FarRoundTripMs : known->second;
}

qint64 overallFor(qint64 roundTrip)
{
    return OverallMs + RoundTripsAllowed * roundTrip;
}

// Once the program is ending: until when its conversations' works may still settle.
qint64 exitDeadline()
{
    if (endingSince == 0)
        endingSince = nowMs();
    return endingSince + Conversation::ExitMs;
}

} // namespace

Conversation::Conversation(qint64 roundTripMs)
    : m_lastHeard(nowMs())
    , m_roundTrip(roundTripMs)
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

Conversation::~Conversation()
{
    for (const int end : m_wake) {
        if (end >= 0)
            ::close(end);
    }
}

void Conversation::wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
}

void Conversation::drainWake()
{
    char bytes[64];
    while (::read(m_wake[0], bytes, sizeof bytes) > 0) {
    }
}

void Conversation::heard()
{
    m_lastHeard.store(nowMs());
}

void Conversation::answeredIn(qint64 ms)
{
    qint64 shortest = m_measured.load();
    while ((shortest < 0 || ms < shortest) && !m_measured.compare_exchange_weak(shortest, ms)) {
    }
}

qint64 Conversation::roundTripMs() const
{
    const qint64 measured = m_measured.load();
    return measured >= 0 ? measured : m_roundTrip;
}

int Conversation::silenceMs() const
{
    return int(SilenceMs + roundTripMs());
}

qint64 Conversation::silentForMs() const
{
    return nowMs() - m_lastHeard.load();
}

int Conversation::silenceMsNow()
{
    return int(SilenceMs + roundTripNow());
}

void Conversation::askForDocumentLocked()
{
    if (!m_documentAsked) {
        m_documentAsked = m_documentWanted = true;
        wake();
    }
}

void Conversation::askForDocument()
{
    const std::lock_guard lock(m_mutex);
    askForDocumentLocked();
}

QByteArray Conversation::document()
{
    std::unique_lock lock(m_mutex);
    askForDocumentLocked();
    m_documentGiven.wait(lock, [this] { return m_document || m_givenUp.load(); });
    if (!m_document || m_document->isEmpty())
        throw PrinterError(u"no document to hand over"_s);
    heard();
    return std::exchange(m_document, std::nullopt).value();
}

bool Conversation::askUser(std::function<void()> question)
{
    std::unique_lock lock(m_mutex);
    // After finished() the window waits no more, and nobody would answer.
    if (m_givenUp.load() || m_finished.load())
        return false;
    m_question = std::move(question);
    m_questionAnswered = false;
    wake();
    m_userAnswered.wait(lock, [this] { return m_questionAnswered || m_givenUp.load(); });
    m_question = nullptr;
    heard();
    return m_questionAnswered;
}

void Conversation::giveUp()
{
    const std::lock_guard lock(m_mutex);
    m_givenUp.store(true);
    std::atomic_ref(m_cancel).store(1);
    m_documentGiven.notify_all();
    m_userAnswered.notify_all();
    for (const auto& [connection, interrupt] : m_interrupts)
        interrupt();
}

void Conversation::interruptOnGiveUp(const void* connection, std::function<void()> interrupt)
{
    const std::lock_guard lock(m_mutex);
    if (m_givenUp.load())
        interrupt();
    m_interrupts.emplace_back(connection, std::move(interrupt));
}

void Conversation::forget(const void* connection)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_interrupts,
                  [connection](const auto& each) { return each.first == connection; });
}

void Conversation::run(std::function<void(Conversation&)> work, std::function<QByteArray()> draw)
{
    const QByteArray service = serviceNow();
    // Shared with the work, which may outlive this call once it has been given up.
    std::shared_ptr<Conversation> shared(new Conversation(roundTripNow()));
    if (shared->m_wake[0] < 0)
        throw PrinterError(u"no pipe to wait on"_s);
    endingNow = false;
    std::shared_ptr<Running> works = running();
    {
        const std::lock_guard lock(works->mutex);
        ++works->count;
    }
    std::thread([shared, works, work = std::move(work)] {
        try {
            work(*shared);
        } catch (...) {
            shared->m_error = std::current_exception();
        }
        shared->m_done.store(true);
        shared->wake();
        const std::lock_guard lock(works->mutex);
        --works->count;
        works->ended.notify_all();
    }).detach();
    // What the run learns of the service's link: the round trip this conversation measured,
    // for the next one to begin with. A service that went silent is not known any more: the
    // next conversation allows for a far link again, as one that has become slower needs.
    bool silent = false;
    const auto learn = qScopeGuard([&] {
        // The first conversation of a run knows the address only once its work has loaded the
        // print module.
        const QByteArray learnedFor = service.isEmpty() ? serviceNow() : service;
        if (learnedFor.isEmpty())
            return;
        if (silent)
            roundTrips().erase(learnedFor);
        else if (const qint64 measured = shared->m_measured.load(); measured >= 0)
            roundTrips()[learnedFor] = measured;
    });

    qint64 began = nowMs();
    const auto over = [&] {
        return shared->m_done.load() || shared->m_finished.load();
    };
    // Not while the user answers a question of the work's, which waits meanwhile.
    const auto givenUpOn = [&] {
        return !shared->m_userAsked.load() &&
               (shared->m_silent.load() || shared->silentForMs() > shared->silenceMs() + MarginMs ||
                nowMs() - began > overallFor(shared->roundTripMs()));
    };
    const auto userAsked = [&] {
        const std::lock_guard lock(shared->m_mutex);
        return static_cast<bool>(shared->m_question);
    };
    // Set while the window waits with its input blocked; only then is the user asked.
    InputBlock* blocked = nullptr;
    const auto askTheUser = [&] {
        std::function<void()> question;
        {
            const std::lock_guard lock(shared->m_mutex);
            question = std::exchange(shared->m_question, nullptr);
        }
        if (!question)
            return;
        shared->m_userAsked.store(true);
        const qint64 askedAt = nowMs();
        blocked->letQuestionThrough(true);
        QApplication::restoreOverrideCursor();
        try {
            question();
        } catch (...) {
            // The question keeps its own answer; the work is told it has one.
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
        blocked->letQuestionThrough(false);
        // The time the user took does not count against the service.
        began += nowMs() - askedAt;
        const std::lock_guard lock(shared->m_mutex);
        shared->m_questionAnswered = true;
        shared->m_userAsked.store(false);
        shared->heard();
        shared->m_userAnswered.notify_all();
    };
    std::exception_ptr drawError;
    // What the work asks of the window: the document, drawn here.
    const auto answer = [&] {
        shared->drainWake();
        bool wanted = false;
        {
            const std::lock_guard lock(shared->m_mutex);
            wanted = std::exchange(shared->m_documentWanted, false);
        }
        if (blocked)
            askTheUser();
        if (!wanted)
            return;
        QByteArray document;
        try {
            if (draw)
                document = draw();
        } catch (...) {
            drawError = std::current_exception();
        }
        const std::lock_guard lock(shared->m_mutex);
        shared->m_document = document;
        shared->m_documentGiven.notify_all();
        shared->heard();
    };

    // Most conversations are over in a few milliseconds; the window is left alone for those.
    constexpr int QuickMs = 10;
    for (QDeadlineTimer quick(QuickMs); !over() && !userAsked() && !quick.hasExpired();) {
        pollfd wake{shared->m_wake[0], POLLIN, 0};
        if (::poll(&wake, 1, int(quick.remainingTime())) > 0) {
            answer();
            quick.setRemainingTime(QuickMs);
        }
    }

    bool ending = false;
    if (!over()) {
        InputBlock block;
        blocked = &block;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QEventLoop loop;
        const auto look = [&] {
            answer();
            if (over() || givenUpOn())
                loop.quit();
        };
        QSocketNotifier woken(shared->m_wake[0], QSocketNotifier::Read);
        QObject::connect(&woken, &QSocketNotifier::activated, &loop, look);
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, &loop, look);
        clock.start(PollMs);
        look();
        // Ends early when the program is asked to end.
        ending = loop.exec() != 0 || QCoreApplication::closingDown();
        if (!over() && !ending && !givenUpOn())
            ending = true;
        blocked = nullptr;
        QApplication::restoreOverrideCursor();
    }
    if (shared->m_finished.load())
        return;
    if (!shared->m_done.load()) {
        shared->giveUp();
        endingNow = ending;
        silent = !ending;
        // Ending, the work settles what it began (it cancels a job it made) before the program
        // ends, and its outcome is the one said. The event loops have ended: the window, gone
        // by now, is not painted meanwhile.
        if (ending) {
            for (qint64 left = exitDeadline() - nowMs(); !shared->m_done.load() && left > 0;
                 left = exitDeadline() - nowMs()) {
                pollfd wake{shared->m_wake[0], POLLIN, 0};
                if (::poll(&wake, 1, int(std::min<qint64>(left, PollMs))) > 0)
                    shared->drainWake();
            }
        }
        if (!shared->m_done.load())
            throw PrinterError(ending ? u"the program is ending"_s
                                      : u"the print service does not answer"_s);
        if (shared->m_finished.load())
            return;
    }
    if (drawError)
        std::rethrow_exception(drawError);
    if (shared->m_error)
        std::rethrow_exception(shared->m_error);
}

bool Conversation::ending()
{
    return endingNow;
}

bool Conversation::waitForAll(int ms)
{
    const qint64 until =
        endingSince == 0 ? nowMs() + ms : std::min(nowMs() + ms, endingSince + ExitMs);
    const std::shared_ptr<Running> works = running();
    std::unique_lock lock(works->mutex);
    return works->ended.wait_for(lock,
                                 std::chrono::milliseconds(std::max<qint64>(0, until - nowMs())),
                                 [&] { return works->count == 0; });
}

Request::Request(std::function<void(Conversation&)> work, Ended ended, QObject* parent)
    : QObject(parent)
    , m_shared(new Conversation(roundTripNow()))
    , m_ended(std::move(ended))
    , m_began(nowMs())
{
    if (m_shared->m_wake[0] < 0) {
        QTimer::singleShot(0, this, [this] {
            end(std::make_exception_ptr(PrinterError(u"no pipe to wait on"_s)));
        });
        return;
    }
    // The thread holds the conversation only: it may outlive the request and the window.
    std::thread([shared = m_shared, work = std::move(work)] {
        try {
            work(*shared);
        } catch (...) {
            shared->m_error = std::current_exception();
        }
        shared->m_done.store(true);
        shared->wake();
    }).detach();
    m_woken = new QSocketNotifier(m_shared->m_wake[0], QSocketNotifier::Read, this);
    connect(m_woken, &QSocketNotifier::activated, this, &Request::look);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &Request::look);
    m_clock->start(PollMs);
}

Request::~Request()
{
    if (!m_over)
        m_shared->giveUp();
}

void Request::look()
{
    if (m_over)
        return;
    m_shared->drainWake();
    // A question of the work's (a password), answered here while the work waits; the window
    // goes on taking input, so the question's own window is modal over it.
    std::function<void()> question;
    {
        const std::lock_guard lock(m_shared->m_mutex);
        question = std::exchange(m_shared->m_question, nullptr);
    }
    if (question) {
        const std::shared_ptr<Conversation> shared = m_shared;
        const QPointer<Request> self(this);
        const qint64 askedAt = nowMs();
        shared->m_userAsked.store(true);
        try {
            question();
        } catch (...) {
            // The question keeps its own answer; the work is told it has one.
        }
        // The time the user took does not count against the service.
        if (self)
            m_began += nowMs() - askedAt;
        const std::lock_guard lock(shared->m_mutex);
        shared->m_questionAnswered = true;
        shared->m_userAsked.store(false);
        shared->heard();
        shared->m_userAnswered.notify_all();
        // The request may have gone while the question was open; the work ends on its own.
        return;
    }
    if (m_shared->m_userAsked.load())
        return;
    if (m_shared->m_done.load()) {
        end(m_shared->m_error);
    } else if (m_shared->m_silent.load() ||
               m_shared->silentForMs() > m_shared->silenceMs() + Conversation::MarginMs ||
               nowMs() - m_began > overallFor(m_shared->roundTripMs())) {
        m_shared->giveUp();
        end(std::make_exception_ptr(PrinterError(u"the print service does not answer"_s)));
    }
}

void Request::end(std::exception_ptr error)
{
    m_over = true;
    m_wasSilent = m_shared->m_silent.load() || !m_shared->m_done.load();
    // What the run learns of the link, as after a conversation the window waits for.
    if (const QByteArray service = serviceNow(); !service.isEmpty()) {
        if (m_wasSilent)
            roundTrips().erase(service);
        else if (const qint64 measured = m_shared->m_measured.load(); measured >= 0)
            roundTrips()[service] = measured;
    }
    if (m_woken)
        m_woken->setEnabled(false);
    if (m_clock)
        m_clock->stop();
    // Last: the call may destroy the request.
    if (Ended ended = std::exchange(m_ended, {}))
        ended(error);
}

} // namespace print

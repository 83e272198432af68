#include "conversation.h"

#include "printererror.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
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
// of a window.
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

// The works that have not ended yet, given up or not.
std::mutex runningMutex;
std::condition_variable runningEnded;
int running = 0;

std::atomic_bool endingNow{false};

} // namespace

Conversation::Conversation()
    : m_lastHeard(nowMs())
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

qint64 Conversation::silentForMs() const
{
    return nowMs() - m_lastHeard.load();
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
    // Shared with the work, which may outlive this call once it has been given up.
    std::shared_ptr<Conversation> shared(new Conversation);
    if (shared->m_wake[0] < 0)
        throw PrinterError(u"no pipe to wait on"_s);
    endingNow.store(false);
    {
        const std::lock_guard lock(runningMutex);
        ++running;
    }
    std::thread([shared, work = std::move(work)] {
        try {
            work(*shared);
        } catch (...) {
            shared->m_error = std::current_exception();
        }
        shared->m_done.store(true);
        shared->wake();
        const std::lock_guard lock(runningMutex);
        --running;
        runningEnded.notify_all();
    }).detach();

    const auto over = [&] {
        return shared->m_done.load() || shared->m_finished.load();
    };
    // Not while the user answers a question of the work's, which waits meanwhile.
    const auto givenUpOn = [&] {
        return !shared->m_userAsked.load() &&
               (shared->m_silent.load() || shared->silentForMs() > SilenceMs + MarginMs);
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
        blocked->letQuestionThrough(true);
        QApplication::restoreOverrideCursor();
        try {
            question();
        } catch (...) {
            // The question keeps its own answer; the work is told it has one.
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
        blocked->letQuestionThrough(false);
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
        endingNow.store(ending);
        throw PrinterError(ending ? u"the program is ending"_s
                                  : u"the print service does not answer"_s);
    }
    if (drawError)
        std::rethrow_exception(drawError);
    if (shared->m_error)
        std::rethrow_exception(shared->m_error);
}

bool Conversation::ending()
{
    return endingNow.load();
}

bool Conversation::waitForAll(int ms)
{
    std::unique_lock lock(runningMutex);
    return runningEnded.wait_for(lock, std::chrono::milliseconds(ms), [] { return running == 0; });
}

Request::Request(std::function<void(Conversation&)> work, Ended ended, QObject* parent)
    : QObject(parent)
    , m_shared(new Conversation)
    , m_ended(std::move(ended))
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
        shared->m_userAsked.store(true);
        try {
            question();
        } catch (...) {
            // The question keeps its own answer; the work is told it has one.
        }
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
               m_shared->silentForMs() > SilenceMs + Conversation::MarginMs) {
        m_shared->giveUp();
        end(std::make_exception_ptr(PrinterError(u"the print service does not answer"_s)));
    }
}

void Request::end(std::exception_ptr error)
{
    m_over = true;
    m_wasSilent = m_shared->m_silent.load() || !m_shared->m_done.load();
    if (m_woken)
        m_woken->setEnabled(false);
    if (m_clock)
        m_clock->stop();
    // Last: the call may destroy the request.
    if (Ended ended = std::exchange(m_ended, {}))
        ended(error);
}

} // namespace print

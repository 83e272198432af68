#include "conversation.h"

#include "printererror.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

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
    InputBlock() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(InputBlock)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
};

// How often the window looks at the work while it waits.
constexpr int PollMs = 10;

// The works that have not ended yet, given up or not.
std::mutex runningMutex;
std::condition_variable runningEnded;
int running = 0;

std::atomic_bool endingNow{false};

} // namespace

Conversation::Conversation()
    : m_lastHeard(nowMs())
{
}

void Conversation::heard()
{
    m_lastHeard.store(nowMs());
}

qint64 Conversation::silentForMs() const
{
    return nowMs() - m_lastHeard.load();
}

QByteArray Conversation::document()
{
    std::unique_lock lock(m_mutex);
    m_documentWanted = true;
    m_documentGiven.wait(lock, [this] { return m_document || m_givenUp.load(); });
    if (!m_document || m_document->isEmpty())
        throw PrinterError(u"no document to hand over"_s);
    heard();
    return std::exchange(m_document, std::nullopt).value();
}

void Conversation::giveUp()
{
    const std::lock_guard lock(m_mutex);
    m_givenUp.store(true);
    std::atomic_ref(m_cancel).store(1);
    m_documentGiven.notify_all();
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
        const std::lock_guard lock(runningMutex);
        --running;
        runningEnded.notify_all();
    }).detach();

    // Most conversations are over at once; the window is left alone for those.
    const auto over = [&] {
        return shared->m_done.load() || shared->m_finished.load();
    };
    for (int i = 0; i < 5 && !over(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    std::exception_ptr drawError;
    bool ending = false;
    if (!over()) {
        const InputBlock block;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (over()) {
                loop.quit();
                return;
            }
            bool wanted = false;
            {
                const std::lock_guard lock(shared->m_mutex);
                wanted = std::exchange(shared->m_documentWanted, false);
            }
            if (wanted) {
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
            }
            if (shared->m_silent.load() || shared->silentForMs() > SilenceMs + MarginMs)
                loop.quit();
        });
        poll.start(PollMs);
        // Ends early when the program is asked to end.
        ending = loop.exec() != 0 || QCoreApplication::closingDown();
        if (!over() && !ending && !shared->m_silent.load() &&
            shared->silentForMs() <= SilenceMs + MarginMs)
            ending = true;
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

} // namespace print

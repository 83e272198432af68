/*
 * Runs the work on a detached thread while the caller polls a flag, first between short sleeps,
 * then from a local event loop that keeps the windows painting with input filtered out. Both
 * threads hold the flags by shared pointer, so work that outlasts the wait still has valid ones to
 * read and set.
 */
#include "boundedwait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace print {

namespace {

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
            // A close event starts out accepted, so swallowing it is not enough: it must also be
            // ignored for the window to stay open. Close events of anything but a top-level widget
            // pass.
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

struct Shared
{
    std::atomic_bool done{false};
    std::atomic_bool abandoned{false};
    // Written before done is set and read only after done is seen true, so it needs no lock.
    std::exception_ptr error;
};

constexpr int PollMs = 10;

} // namespace

bool waitBounded(std::function<void(const std::atomic_bool& abandoned)> work,
                 QDeadlineTimer deadline)
{
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        try {
            work(shared->abandoned);
        } catch (...) {
            shared->error = std::current_exception();
        }
        shared->done.store(true);
    }).detach();

    // Most requests are answered at once; the window is left alone for those.
    for (int i = 0; i < 5 && !shared->done.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Reached with the work unfinished after five sleeps of 2 ms, about 10 ms; the deadline is
    // first looked at in the loop below.
    if (!shared->done.load()) {
        const InputBlock block;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QEventLoop loop;
        QTimer poll;
        // The worker never wakes this loop; its end is noticed at the next tick, up to about
        // PollMs later.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (shared->done.load() || deadline.hasExpired())
                loop.quit();
        });
        poll.start(PollMs);
        loop.exec();
        QApplication::restoreOverrideCursor();
    }
    // Asked afresh, since the work may have ended just as the deadline passed: a finished result
    // then still counts. An exception from work given up on is dropped.
    if (!shared->done.load()) {
        shared->abandoned.store(true);
        return false;
    }
    if (shared->error)
        std::rethrow_exception(shared->error);
    return true;
}

} // namespace print

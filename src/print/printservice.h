#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <utility>

#include <atomic>

// The print service (CUPS), reached through connections of the program's own whose every wait
// ends at a deadline. The requests may run on any thread; the print command runs them on a
// thread of their own (boundedwait.h), so that the window never waits on the service.
namespace print::service {

// How long the print service may keep silent before a print or printer setup gives up.
constexpr int StallMs = 3000;

// Where a print goes: a queue by name, or the queue that is the default when it prints.
struct Queue
{
    QString name; // empty for the default queue
    // Options of the job: media, sides, colour mode.
    using Option = std::pair<QByteArray, QByteArray>;
    QList<Option> options;
};

// The requests of one print, made in order on one connection. Each throws PrinterError,
// at once when the deadline has passed or `abandoned` is set.
class Session final
{
public:
    Session(QDeadlineTimer deadline, const std::atomic_bool& abandoned);
    ~Session();
    Q_DISABLE_COPY_MOVE(Session)

    // The service answers. False where no service is running (nothing listens where it should
    // be) or none is installed.
    bool answers();
    // The queue's name, once the service has said that it exists and takes jobs now.
    QString readyQueue(const Queue& queue);
    // Hands the document over as one job, held until the whole of it has been taken; throws
    // unless the service has taken the whole of it and released the job to print.
    void submit(const QString& queue, const Queue& settings, const QByteArray& pdf,
                const QString& title);

private:
    struct Private;
    Private* d;
};

// While one lives on the GUI thread, the requests that Qt's print support makes there give up
// once the service has kept silent for StallMs; the window is painted meanwhile (no input is
// taken). After one stall every later request fails at once, and stalled() says so.
class QtRequestLimit final
{
public:
    QtRequestLimit();
    ~QtRequestLimit();
    Q_DISABLE_COPY_MOVE(QtRequestLimit)

    // Again before Qt may ask: libcups makes its connection anew after the service closed it.
    void refresh();
    // From now on Qt's requests fail at once: the service has been found silent.
    void giveUp();
    bool stalled() const;

private:
    // After a stall even a connection made anew goes nowhere, until the limit ends.
    bool m_detached = false;
};

} // namespace print::service

#pragma once

// What the benchmark program and the bare program both need to measure alike and to report
// their figures to bench/run.py. Header only, so that the bare program links nothing of ours.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>

namespace measure {

// Runs the event loop for a while, as an idle program does.
inline void runLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU time of the whole process, all its threads, in seconds.
inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// How often the calling thread has gone to sleep and been woken since it started: its
// voluntary context switches. On the event loop's thread each is one wake-up of the program.
inline double wakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_nvcsw);
}

// CPU time in milliseconds per second and wake-ups per second while the event loop idles for
// a while.
struct Idle
{
    double cpuMsPerSecond = 0;
    double wakeUpsPerSecond = 0;
};

inline Idle idleFor(int milliseconds)
{
    // Qt's painting leaves threads waiting in the global pool, which end on their own 30 s
    // later: a one-off cost that would fall on whichever page is measured then. They end now,
    // in both programs, before the clocks are read.
    QThreadPool::globalInstance()->waitForDone();
    const double cpu = cpuSeconds();
    const double woken = wakeUps();
    runLoop(milliseconds);
    const double seconds = milliseconds / 1000.0;
    return {(cpuSeconds() - cpu) / seconds * 1000.0, (wakeUps() - woken) / seconds};
}

// Notes when a dialog window first paints, then closes it as Cancel does.
class DialogShown final : public QObject
{
public:
    DialogShown() { QCoreApplication::instance()->installEventFilter(this); }
    ~DialogShown() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(DialogShown)

    // From the call of `open`, which returns once its dialog is closed, to the dialog's first
    // paint, in milliseconds; negative if no dialog showed within 60 s.
    double time(const std::function<void()>& open)
    {
        m_shownAt = -1;
        m_timer.start();
        QTimer::singleShot(60000, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        open();
        return m_shownAt;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_shownAt >= 0 || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
        if (!dialog)
            return false;
        m_shownAt = double(m_timer.nsecsElapsed()) / 1e6;
        // Closed once this paint has reached the screen.
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return false;
    }

private:
    QElapsedTimer m_timer;
    double m_shownAt = -1;
};

// One line of figures for bench/run.py: a name, then the values.
inline void printList(const char* name, const QList<double>& values)
{
    std::printf("%s", name);
    for (double value : values)
        std::printf(" %.6f", value);
    std::printf("\n");
    std::fflush(stdout);
}

// Opens a dialog `runs` + 1 times and reports the first time it took to show apart from the
// others ("first_setup_ms", "setup_ms"); 1 if one did not show, as the exit status.
inline int timedSetups(int runs, const std::function<void()>& open)
{
    DialogShown shown;
    QList<double> times;
    for (int run = 0; run <= runs; ++run) {
        const double time = shown.time(open);
        if (time < 0)
            return 1;
        if (run == 0)
            printList("first_setup_ms", {time});
        else
            times.append(time);
        runLoop(50);
    }
    printList("setup_ms", times);
    return 0;
}

} // namespace measure

// Preloaded into a Qt Widgets program (LD_PRELOAD) to tell the benchmark when the program's
// main window was first painted: it writes the monotonic clock and the process's CPU time at
// that moment to the file named by LIKOZOR_BENCH_FIRST_PAINT, then ends the program after
// LIKOZOR_BENCH_LINGER_MS. Without the variable it does nothing. The same hook goes into the
// program and into the bare baseline, so neither is changed and both pay the same.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

double seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class FirstPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done || event->type() != QEvent::Expose)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr || !window->isTopLevel() || !isMainWindow(window))
            return false;
        m_done = true;
        // The widget window paints and flushes its backing store while it handles the expose
        // event; a queued call runs right after that.
        QMetaObject::invokeMethod(this, &FirstPaint::report, Qt::QueuedConnection);
        return false;
    }

private:
    static bool isMainWindow(QWindow* window)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* widget : windows) {
            if (widget->windowHandle() == window && widget->inherits("QMainWindow"))
                return true;
        }
        return false;
    }

    void report()
    {
        const double wall = seconds(CLOCK_MONOTONIC);
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (FILE* file = std::fopen(qgetenv("LIKOZOR_BENCH_FIRST_PAINT").constData(), "w")) {
            std::fprintf(file, "%.6f %.6f\n", wall, cpu);
            std::fclose(file);
        }
        const int linger = qEnvironmentVariableIntValue("LIKOZOR_BENCH_LINGER_MS");
        QTimer::singleShot(linger, qApp, [] { QCoreApplication::exit(0); });
    }

    bool m_done = false;
};

void install()
{
    if (qEnvironmentVariableIsEmpty("LIKOZOR_BENCH_FIRST_PAINT"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

// Runs inside the QCoreApplication constructor, whoever creates it.
const bool registered = [] {
    qAddPreRoutine(install);
    return true;
}();

} // namespace

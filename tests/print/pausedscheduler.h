#pragma once

#include <QtGlobal>

#include <sys/types.h>

// Holds the test's scheduler (cups-harness.sh) stopped (SIGSTOP): it still takes connections
// but answers nothing, until it is destroyed or resumed.
class PausedScheduler
{
public:
    PausedScheduler();
    ~PausedScheduler();
    Q_DISABLE_COPY_MOVE(PausedScheduler)

    bool paused() const { return m_paused; }
    // Lets it go on now.
    void resume();

private:
    bool waitForState(char wanted) const;

    pid_t m_pid = 0;
    bool m_paused = false;
};

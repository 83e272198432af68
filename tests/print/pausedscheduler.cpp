/*
 * Stops the process whose id the environment gives and polls /proc until it shows as stopped;
 * destruction lets it run on.
 */
#include "pausedscheduler.h"

#include <QFile>
#include <QString>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

PausedScheduler::PausedScheduler()
    : m_pid(qEnvironmentVariableIntValue("LIKOZOR_CUPS_SCHEDULER_PID"))
{
    if (m_pid > 0 && kill(m_pid, SIGSTOP) == 0)
        m_paused = waitForState('T');
}

PausedScheduler::~PausedScheduler()
{
    resume();
}

void PausedScheduler::resume()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

bool PausedScheduler::waitForState(char wanted) const
{
    for (int i = 0; i < 100; ++i) {
        QFile stat(u"/proc/%1/stat"_s.arg(m_pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The command name in parentheses may itself hold spaces or ')', so the state letter is
        // read two places past the last ')': "12 (a b) T" gives T.
        const qsizetype end = line.lastIndexOf(')');
        if (end > 0 && line.size() > end + 2 && line.at(end + 2) == wanted)
            return true;
        usleep(10000);
    }
    return false;
}

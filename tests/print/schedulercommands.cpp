/*
 * Runs a command, waits for it and turns the outcome into a bool; addQueue only puts together the
 * lpadmin call, with device and model from the environment.
 */
#include "schedulercommands.h"

#include <QDebug>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace schedulercommands {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started ends here too, since waitForFinished then returns false.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ')
                             << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

bool addQueue(const QString& name)
{
    return run(u"lpadmin"_s, {u"-p"_s, name, u"-v"_s, qEnvironmentVariable("LIKOZOR_CUPS_DEVICE"),
                              u"-m"_s, qEnvironmentVariable("LIKOZOR_CUPS_MODEL"), u"-E"_s});
}

} // namespace schedulercommands

/*
 * Mounts a one megabyte tmpfs on a folder and fills it until the wanted space is left. The
 * constructor lists the subfolders before the mount hides them, then mounts, remakes them and
 * fills. Each step is a script run by shell(), which reports success as a bool.
 */
#include "smalldisk.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

SmallDisk::SmallDisk(const QString& folder, qint64 freeBytes, pid_t mountsOf)
    : m_folder(folder)
    , m_mountsOf(mountsOf)
{
    QDir().mkpath(folder);
    // The folder's own subfolders (a spool's temporary folder) are made again on the disk.
    QStringList subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    m_mounted = shell(u"mount -t tmpfs -o size=1m,mode=0755 likozor-small-disk \"$D\""_s);
    if (!m_mounted)
        return;
    for (const QString& sub : subfolders)
        shell(u"mkdir -m 1777 \"$D/%1\""_s.arg(sub));
    // Adds 4 KiB at a time while available blocks times block size exceeds the limit, or until a
    // write fails: for 12288 it stops once 12 KiB or less is left.
    shell(u"while [ $(( $(stat -f -c '%a * %S' \"$D\") )) -gt %1 ]; do "
          "head -c 4096 /dev/zero >> \"$D/.filling\" 2>/dev/null || break; done"_s.arg(freeBytes));
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        shell(u"umount -l \"$D\""_s);
}

void SmallDisk::free()
{
    shell(u"rm -f \"$D/.filling\""_s);
}

bool SmallDisk::shell(const QString& script) const
{
    QStringList arguments;
    QString program = u"sh"_s;
    if (m_mountsOf > 0) {
        program = u"nsenter"_s;
        arguments << u"-t"_s << QString::number(m_mountsOf) << u"-m"_s << u"sh"_s;
    }
    arguments << u"-c"_s << script;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The folder travels as $D in the environment, so spaces or quotes in it are not read as shell
    // syntax.
    environment.insert(u"D"_s, m_folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

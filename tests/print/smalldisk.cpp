#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Set to the namespace the test was started in when it enters one of its own.
constexpr char OuterNamespace[] = "LIKOZOR_OUTER_MOUNT_NAMESPACE";

QByteArray mountNamespace(pid_t process)
{
    return QFile::symLinkTarget(u"/proc/%1/ns/mnt"_s.arg(process)).toUtf8();
}

// Whether a new mount namespace keeps its mounts to itself: made private, or, in a chroot whose
// root is no mount point (scripts/debian-root.sh), left as they are where all are private.
const char* privatePropagation()
{
    if (std::system("unshare --mount --propagation private true >/dev/null 2>&1") == 0)
        return "private";
    QFile mounts(u"/proc/self/mountinfo"_s);
    if (!mounts.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray table = mounts.readAll();
    if (table.isEmpty() || table.contains(" shared:") || table.contains(" master:"))
        return nullptr;
    return "unchanged";
}

} // namespace

void SmallDisk::enterOwnMountNamespace(int argc, char** argv)
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet(OuterNamespace))
        return;
    const char* propagation = privatePropagation();
    if (!propagation)
        return;
    qputenv(OuterNamespace, mountNamespace(getpid()));
    std::vector<char*> arguments{const_cast<char*>("unshare"), const_cast<char*>("--mount"),
                                 const_cast<char*>("--propagation"), const_cast<char*>(propagation),
                                 const_cast<char*>("--")};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    execvp("unshare", arguments.data());
    perror("cannot run unshare");
    qunsetenv(OuterNamespace);
}

SmallDisk::SmallDisk(const QString& folder, qint64 freeBytes, pid_t mountsOf)
    : m_folder(folder)
    , m_mountsOf(mountsOf)
{
    QDir().mkpath(folder);
    const QByteArray outer = qgetenv(OuterNamespace);
    const QByteArray target = mountNamespace(mountsOf > 0 ? mountsOf : getpid());
    if (outer.isEmpty() || target.isEmpty() || target == outer)
        return;
    // The folder's own subfolders (a spool's temporary folder) are made again on the disk.
    QStringList subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    m_mounted = shell(u"mount -t tmpfs -o size=1m,mode=0755 likozor-small-disk \"$D\""_s);
    if (!m_mounted)
        return;
    for (const QString& sub : subfolders)
        shell(u"mkdir -m 1777 \"$D/%1\""_s.arg(sub));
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
        // With that process's root too: entering a mount namespace sets the root to the
        // namespace's own, outside a chroot the process may run in.
        program = u"nsenter"_s;
        arguments << u"-t"_s << QString::number(m_mountsOf) << u"-m"_s << u"-r"_s << u"sh"_s;
    }
    arguments << u"-c"_s << script;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"D"_s, m_folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

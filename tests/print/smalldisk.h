#pragma once

#include <QString>

#include <sys/types.h>

// A small file system of its own (tmpfs) mounted on a folder, filled until only the given
// number of bytes is free; with a process given, in that process's mount namespace (the test
// scheduler's). It mounts only in a mount namespace that a test or the print harness made,
// never in the one the test was started in, so nothing of it can show on the machine.
// Mounting needs root; isValid() says whether it worked.
class SmallDisk final
{
public:
    // At the start of main(): as root, runs the test again in a mount namespace of its own,
    // where its small disks are mounted. Elsewhere, or where no such namespace can be made,
    // it returns and the small disks are not made.
    static void enterOwnMountNamespace(int argc, char** argv);

    SmallDisk(const QString& folder, qint64 freeBytes, pid_t mountsOf = 0);
    ~SmallDisk();
    Q_DISABLE_COPY_MOVE(SmallDisk)

    bool isValid() const { return m_mounted; }
    QString folder() const { return m_folder; }
    // Removes the filling: the disk is free again.
    void free();

private:
    bool shell(const QString& script) const;

    QString m_folder;
    pid_t m_mountsOf = 0;
    bool m_mounted = false;
};

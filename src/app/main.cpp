/*
 * Looks for a graphical session before the application object exists, watches for Qt's fatal
 * message while that object is made, then prepares it and hands over to Main. Both failures print
 * one line and exit with status 1.
 */
#include "startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// A platform chosen by hand, such as offscreen, may need no display, so it skips the session
// check.
bool platformNamed(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "-platform") == 0 ||
            std::strncmp(argv[index], "-platform=", 10) == 0)
            return true;
    }
    return false;
}

// Said on standard error, in the user's language, instead of Qt's abort and core dump.
[[noreturn]] void noSession(const QByteArray& why)
{
    std::fprintf(stderr, "%s\n", why.constData());
    std::fflush(stderr);
    // Leaves without running destructors or exit handlers, as the application may be only half
    // built.
    _exit(1);
}

QtMessageHandler qtHandler = nullptr;

// While the application is made, Qt's fatal error is a window system it cannot open.
void startUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (qtHandler)
            qtHandler(type, context, message);
        return;
    }
    // Names the display that was tried: with WAYLAND_DISPLAY set but QT_QPA_PLATFORM=xcb, the
    // message reports DISPLAY.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray session = wayland.isEmpty() || qgetenv("QT_QPA_PLATFORM").startsWith("xcb")
                                   ? QByteArray("DISPLAY=" + qgetenv("DISPLAY"))
                                   : QByteArray("WAYLAND_DISPLAY=" + wayland);
    noSession("Ликозор: не удаётся открыть графический сеанс (" + session + ").");
}

} // namespace

int main(int argc, char* argv[])
{
    if (!platformNamed(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        noSession("Ликозор: нет графического сеанса (DISPLAY/WAYLAND_DISPLAY не заданы).");
    qtHandler = qInstallMessageHandler(startUpMessage);
    QApplication application(argc, argv);
    // Later fatal messages are no longer about opening the session, so the previous handler
    // returns.
    qInstallMessageHandler(qtHandler);
    app::prepareApplication(application);
    return Main();
}

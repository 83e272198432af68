/*
 * Plays the part of a keyboard and pointer on the X server, reads back the cursor image, and can
 * hold the test and the server to one processor core. Input goes through the XTEST extension on a
 * separate connection, opened at first use and kept for the life of the process. The input
 * functions use that connection without checking it, so a test must find available() true before
 * calling them. They return once the request is sent; sync waits until the server has dealt with
 * it.
 */
#include "xdesktop.h"

#include <QDir>
#include <QGuiApplication>

#include <sched.h>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace xdesktop {

namespace {

// A connection of the test's own, beside the program's: what it sends comes as from a device.
xcb_connection_t* connection()
{
    // Tried once only: a failure is remembered as null and not retried.
    static xcb_connection_t* connection = [] {
        xcb_connection_t* made = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the object still has to be released.
        if (xcb_connection_has_error(made)) {
            xcb_disconnect(made);
            return static_cast<xcb_connection_t*>(nullptr);
        }
        return made;
    }();
    return connection;
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// Searches the server's current keyboard mapping for the first key that carries the symbol in any
// column, and gives 0 when there is none. X keycodes start at 8, so 0 cannot be mistaken for a
// key.
xcb_keycode_t keycode(unsigned keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection());
    const xcb_keycode_t first = setup->min_keycode;
    // Codes 8 to 255, for example, make a count of 248, which still fits the 8-bit type.
    const auto count = xcb_keycode_t(setup->max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection(), xcb_get_keyboard_mapping(connection(), first, count), nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && !found; ++code) {
        for (int column = 0; column < perCode; ++column) {
            // The table is flat, perCode symbols for each key. With 7 a key and codes from 8, a
            // match at index 210 is code 30, column 0, and so keycode 38.
            if (syms[code * perCode + column] == keysym) {
                found = xcb_keycode_t(first + code);
                break;
            }
        }
    }
    std::free(mapping);
    return found;
}

void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0)
{
    xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME, XCB_NONE, x, y, 0);
    // xcb buffers requests; without the flush the event could stay in this process.
    xcb_flush(connection());
}

} // namespace

bool available()
{
    // The connection is tested last, so none is opened unless the harness variable is set and Qt
    // runs on xcb.
    return qEnvironmentVariableIsSet("LIKOZOR_X_HARNESS") &&
           QGuiApplication::platformName() == QLatin1StringView("xcb") && connection();
}

void down(unsigned keysym)
{
    fake(XCB_KEY_PRESS, keycode(keysym));
}

void up(unsigned keysym)
{
    fake(XCB_KEY_RELEASE, keycode(keysym));
}

void tap(unsigned keysym)
{
    down(keysym);
    up(keysym);
}

void movePointer(QPoint global)
{
    // A detail of 0 makes the position absolute, measured from the root window's corner, not a
    // distance from where the pointer is.
    xcb_test_fake_input(connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(),
                        int16_t(global.x()), int16_t(global.y()), 0);
    xcb_flush(connection());
}

void click(QPoint global)
{
    movePointer(global);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
}

void sync()
{
    // The server handles one connection's requests in order, so this reply shows that all input
    // sent earlier has been processed. It does not show that the program has handled the resulting
    // events.
    std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
}

QImage cursor()
{
    xcb_connection_t* c = connection();
    // XFixes expects a client to state its version before it makes other requests; the answer
    // itself is not needed.
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    xcb_xfixes_get_cursor_image_reply_t* reply =
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (!reply)
        return {};
    // The server sends premultiplied ARGB, row by row: in a cursor 24 wide, the pixel at x 3, y 2
    // is number 51.
    QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
    for (int y = 0; y < reply->height; ++y)
        for (int x = 0; x < reply->width; ++x)
            image.setPixel(x, y, pixels[y * reply->width + x]);
    std::free(reply);
    return image;
}

struct OneCore::State
{
    // Each thread of the two processes and the cores it could run on before.
    std::vector<std::pair<pid_t, cpu_set_t>> before;
};

OneCore::OneCore()
    : m_state(std::make_unique<State>())
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // With nothing recorded, the destructor has nothing to restore.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    int last = -1;
    // Ends with the highest core allowed: 3 when cores 0 to 3 are.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        last = CPU_ISSET(cpu, &allowed) ? cpu : last;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    QStringList processes{u"self"_s};
    if (const QString server = qEnvironmentVariable("LIKOZOR_X_SERVER_PID"); !server.isEmpty())
        processes << server;
    for (const QString& process : std::as_const(processes)) {
        const QDir tasks(u"/proc/%1/task"_s.arg(process));
        // Linux keeps affinity for each thread, so every thread listed under the process has to be
        // set by its own id.
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const auto id = pid_t(task.toInt());
            cpu_set_t was;
            // A thread is recorded only when its old mask was read and the new one set, so the
            // destructor restores just what was changed.
            if (sched_getaffinity(id, sizeof was, &was) == 0 &&
                sched_setaffinity(id, sizeof one, &one) == 0)
                m_state->before.emplace_back(id, was);
        }
    }
}

OneCore::~OneCore()
{
    // The result is not looked at: a thread may have ended in the meantime.
    for (const auto& [id, was] : m_state->before)
        sched_setaffinity(id, sizeof was, &was);
}

} // namespace xdesktop

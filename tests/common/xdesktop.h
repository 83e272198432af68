#pragma once

#include <QImage>
#include <QPoint>

#include <memory>

// The X server the test runs on, reached as a user's keyboard and mouse reach it: key and
// pointer events go in through XTest and the window system delivers them, key repeat and all,
// to whichever window has the focus. For the suites that x-harness.sh runs on a server of their
// own.
namespace xdesktop {

// Under x-harness.sh, with the window system's platform: what the tests here need.
bool available();

// A key goes down and stays down until up(): the server repeats it meanwhile, at the rate
// its keyboard is set to, as it does for a held key. Keys are X keysyms (0xff1b Escape,
// 0xff0d Return, 0xffe1 left Shift).
void down(unsigned keysym);
void up(unsigned keysym);
// A tap of the key, down and up.
void tap(unsigned keysym);
// The pointer to that place on the screen, in the screen's own pixels.
void movePointer(QPoint global);
// A click of the left button there.
void click(QPoint global);
// Every request sent so far has been carried out by the server.
void sync();
// The cursor as the server shows it now, where the pointer is.
QImage cursor();

// The test's process and the X server on one core, the last the test may use, until it is
// destroyed: each waits for the other's turn as on a busy machine, where the server's events
// come to the program in pieces, and the machine's other cores are left alone.
class OneCore final
{
public:
    OneCore();
    ~OneCore();
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

namespace keysym {
inline constexpr unsigned Escape = 0xff1b;
inline constexpr unsigned Return = 0xff0d;
inline constexpr unsigned F3 = 0xffc0;
inline constexpr unsigned ShiftLeft = 0xffe1;
} // namespace keysym

} // namespace xdesktop

#include "screenplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace forms {

namespace {
QMargins frameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}
} // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = frameMargins(window);
    QRect outer(QPoint(), window.size().grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    // Placed by its inner area, the frame added here: a move places the frame by the frame the
    // widget last heard of, which after a change of state is the old one.
    window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window.size()));
}

FrameCentring::FrameCentring(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
}

void FrameCentring::start()
{
    stop();
    centre();
    m_active = true;
    m_window.installEventFilter(this);
    m_handle = m_window.windowHandle();
    if (m_handle)
        m_handle->installEventFilter(this);
}

void FrameCentring::stop()
{
    m_active = false;
    m_window.removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = nullptr;
}

void FrameCentring::centre()
{
    m_centredBy = frameMargins(m_window);
    centreOnScreen(m_window);
}

bool FrameCentring::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active || (watched != &m_window && watched != m_handle))
        return false;
    // Hidden, or maximised or minimised: no longer to be placed. (The native window hears of
    // its state from the window manager also when it stays as it is.)
    if (watched == &m_window &&
        (event->type() == QEvent::Hide || event->type() == QEvent::WindowStateChange)) {
        stop();
        return false;
    }
    if (const QMargins frame = frameMargins(m_window); frame != m_centredBy && !frame.isNull()) {
        // Framed anew: centre once more, by this frame, and stop.
        stop();
        centre();
    }
    return false;
}

} // namespace forms

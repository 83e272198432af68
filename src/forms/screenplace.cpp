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
    // A top-level window's position is that of its frame.
    window.move(outer.topLeft());
}

FrameCentring::FrameCentring(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
}

void FrameCentring::start()
{
    centreOnScreen(m_window);
    m_active = frameMargins(m_window).isNull();
    if (m_active) {
        m_window.removeEventFilter(this);
        m_window.installEventFilter(this);
    }
}

bool FrameCentring::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || !m_active)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Expose:
    case QEvent::WindowActivate:
        if (!frameMargins(m_window).isNull()) {
            // Framed at last: centre once more, by the frame this time, and stop.
            m_active = false;
            centreOnScreen(m_window);
        }
        break;
    case QEvent::Hide:
        m_active = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace forms

/*
 * Measures how long the event loop stood still, by timing the gaps between timer ticks and asking
 * for a repaint at each.
 */
#include "heartbeat.h"

#include <QPainter>

Heartbeat::Heartbeat()
{
    resize(40, 40);
    show();
    m_clock.start();
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 now = m_clock.elapsed();
        // The first gap runs from construction, as m_last starts at 0; a stall counts only once
        // the next tick arrives.
        m_longestGap = qMax(m_longestGap, now - m_last);
        m_last = now;
        ++m_ticks;
        update();
    });
    m_timer.start();
}

void Heartbeat::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_paints % 2 ? Qt::black : Qt::white);
    ++m_paints;
}

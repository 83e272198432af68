#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Tells whether the window answered while the program waited: a timer that should tick every
// few milliseconds and a window asked to repaint at every tick. The longest gap between two
// ticks is how long the window stood still.
class Heartbeat final : public QWidget
{
public:
    Heartbeat();

    qint64 longestGapMs() const { return m_longestGap; }
    int paints() const { return m_paints; }
    int ticks() const { return m_ticks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestGap = 0;
    int m_ticks = 0;
    int m_paints = 0;
};

#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace forms {

// Centres a top-level window on its screen's available area by its outer frame, title bar and
// borders included.
void centreOnScreen(QWidget& window);

// Keeps a top-level window centred by its frame until the window manager has framed it anew:
// before mapping the frame is unknown, and a window centred by its inner area stands half a
// title bar low; on leaving the maximised state the frame known is still the maximised one,
// often without borders. The frame comes with whichever event of the window arrives after the
// window manager's reply, so every event of the widget and of its native window is a moment to
// look. Once centred by a new frame, the window is left where it is.
class FrameCentring final : public QObject
{
    Q_OBJECT

public:
    explicit FrameCentring(QWidget& window);
    // Centres now and again as the frame becomes known or changes.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();
    void centre();

    QWidget& m_window;
    QPointer<QWindow> m_handle;
    QMargins m_centredBy;
    bool m_active = false;
};

} // namespace forms

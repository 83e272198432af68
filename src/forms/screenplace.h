#pragma once

#include <QObject>

class QWidget;

namespace forms {

// Centres a top-level window on its screen's available area by its outer frame, title bar and
// borders included.
void centreOnScreen(QWidget& window);

// Keeps a top-level window centred by its frame until the window manager has framed it: before
// mapping the frame is unknown, and a window centred by its inner area stands half a title bar
// low. Once framed the window is left where it is.
class FrameCentring final : public QObject
{
    Q_OBJECT

public:
    explicit FrameCentring(QWidget& window);
    // Centres now and again as the frame becomes known.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    bool m_active = false;
};

} // namespace forms

#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

class QAbstractButton;

namespace forms {

// Twips per pixel at the screen's logical resolution.
double twipsPerPixel();
int toPixels(double twips);
double toTwips(int pixels);

// Places a control at Left, Top, Width, Height in twips within its parent.
void place(QWidget* control, double left, double top, double width, double height);

// Sets a control's visible caption and the same text as its accessible name. An "&" in the
// caption marks the access key and is not part of the name.
void setCaption(QAbstractButton* control, const QString& caption);

// A label that shows its caption as plain text, never as markup. With AutoSize on, its size
// follows its caption in its font as soon as the caption is set.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);

    // Virtual: a label that draws its caption itself keeps what it draws in step, however it is
    // reached.
    virtual void setCaption(const QString& caption);
    QString caption() const { return text(); }
    void setAutoSize(bool autoSize);
    bool autoSize() const { return m_autoSize; }

Q_SIGNALS:
    void clicked();

protected:
    // A new font refits an AutoSize label as a new caption does.
    void changeEvent(QEvent* event) override;
    // A label takes its clicks: they do not fall through to the window beneath.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitToCaption();
    bool m_autoSize = false;
};

// A horizontal or vertical line between two points of its parent, in twips, drawn in a
// system colour of the palette, so it follows the desktop's scheme. It is one pixel wide at
// any scale: at a fractional scale a pixel-thin line would fall between device pixels.
class Line : public QWidget
{
    Q_OBJECT

public:
    Line(QWidget* parent, double x1, double y1, double x2, double y2, QPalette::ColorRole role);

    QColor color() const { return palette().color(m_role); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPalette::ColorRole m_role;
    QLine m_line;
};

// Fonts of the design tables, in points; "MS Sans Serif" is the pages' default font.
QFont designFont(const QString& family, double pointSize, bool bold = false, bool italic = false);
QFont defaultFont();

} // namespace forms

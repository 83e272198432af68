/*
 * Converts design measures in twips to pixels and supplies captions, fonts and two small widgets
 * for the forms. The screen's resolution is read at each conversion, so pixels already set do not
 * follow a later change. Label refits through one path, whether its caption, font or AutoSize
 * changes; Line computes its geometry once, in its constructor.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>

namespace forms {

double twipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // An inch is 1440 twips: 96 dpi gives 15 twips per pixel, 120 dpi gives 12.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int toPixels(double twips)
{
    return qRound(twips / twipsPerPixel());
}

double toTwips(int pixels)
{
    return pixels * twipsPerPixel();
}

void place(QWidget* control, double left, double top, double width, double height)
{
    // Each value is rounded by itself: at 15 twips per pixel, left 100 and width 100 end at pixel
    // 14, though 200 twips alone round to 13.
    control->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

void setCaption(QAbstractButton* control, const QString& caption)
{
    control->setText(caption);
    QString name = caption;
    // Drops each "&" not followed by another, so "Save && E&xit" is named "Save & Exit".
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    control->setAccessibleName(name);
}

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(caption);
    if (m_autoSize)
        fitToCaption();
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        fitToCaption();
}

void Label::changeEvent(QEvent* event)
{
    // QLabel takes in the new font first, so that sizeHint() measures with it.
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_autoSize)
        fitToCaption();
}

void Label::fitToCaption()
{
    resize(sizeHint());
}

void Label::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releasing outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

Line::Line(QWidget* parent, double x1, double y1, double x2, double y2, QPalette::ColorRole role)
    : QWidget(parent)
    , m_role(role)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint from(toPixels(x1), toPixels(y1));
    const QPoint to(toPixels(x2), toPixels(y2));
    const QRect bounds = QRect(from, to).normalized().adjusted(0, 0, 1, 1);
    setGeometry(bounds);
    // Kept relative to the widget's own corner, as paintEvent() draws in widget coordinates.
    m_line = QLine(from - bounds.topLeft(), to - bounds.topLeft());
}

void Line::paintEvent(QPaintEvent*)
{
    // The whole pixel-wide band is filled: at 125 % it spans 1.25 device pixels and always
    // covers one, where a hairline on its edge may cover none.
    QPainter painter(this);
    painter.fillRect(QRect(m_line.p1(), m_line.p2()).normalized().adjusted(0, 0, 1, 1), color());
}

QFont designFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    // Fractional sizes need setPointSizeF(): 8.25 points make 11 pixels at 96 dpi.
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont defaultFont()
{
    return designFont(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace forms

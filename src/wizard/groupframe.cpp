/*
 * Draws a group box by hand: an etched border whose top line runs through the middle of the
 * caption, with the caption painted over it on the background role's colour.
 */
#include "groupframe.h"

#include <forms/colours.h>

#include <QPainter>

namespace wizard {

GroupFrame::GroupFrame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
    setAccessibleName(caption);
    // It lies on the page and shows the page's face behind its caption.
    setBackgroundRole(QPalette::Button);
}

void GroupFrame::setCaptionColour(const QColor& colour)
{
    m_captionColour = colour;
    update();
}

QColor GroupFrame::shownCaptionColour() const
{
    const QColor face = palette().color(backgroundRole());
    // Worked out afresh at each call, so a palette change needs no reset here; an invalid colour,
    // as before any is set, gives plain window text.
    return m_captionColour.isValid() ? forms::readableCaption(m_captionColour, face,
                                                              palette().color(QPalette::WindowText))
                                     : palette().color(QPalette::WindowText);
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Half a text height down: with 16-pixel text the top line lies at y = 8. The last column and
    // row are left for the light rectangle's shifted edges.
    const QRect border = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));

    if (title().isEmpty())
        return;
    const int gap = metrics.horizontalAdvance(u' ');
    const QRect caption(2 * gap, 0, metrics.horizontalAdvance(title()) + 2 * gap, metrics.height());
    // Must follow the border, since this fill is what breaks its top line behind the caption.
    painter.fillRect(caption, palette().brush(backgroundRole()));
    painter.setPen(shownCaptionColour());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
}

} // namespace wizard

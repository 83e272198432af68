#include "iconcachestyle.h"

#include <forms/colours.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace app {

QIcon IconCacheStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                   const QWidget* widget) const
{
    if (option != nullptr)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Arrows point the other way right to left.
    const bool rightToLeft =
        widget != nullptr ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
    const int key = int(standardIcon) * 2 + (rightToLeft ? 1 : 0);
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}

namespace {

// The colour of the face a control stands on: its parent's, where the control shows it.
QColor faceOf(const QWidget* widget, const QStyleOption* option)
{
    if (widget && widget->parentWidget()) {
        const QWidget* parent = widget->parentWidget();
        return parent->palette().color(parent->backgroundRole());
    }
    return option->palette.color(QPalette::Window);
}

// The outline drawn where the style's own would not show: the palette's shadow colour made to
// read against the face.
QColor outlineColour(const QStyleOption* option, const QColor& face)
{
    return forms::readableApart(option->palette.color(QPalette::Dark), {face}, {}, forms::MarkRatio,
                                forms::MarkRatio);
}

// A rectangle's outline as four bands a pixel wide, filled whole: at a fractional scale each
// covers at least one device pixel, where a hairline on the edge may cover none.
void outlineBands(QPainter* painter, const QRect& rect, const QColor& colour)
{
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

QString keyOf(int element, const QStyleOption* option, const QColor& face, double ratio)
{
    return u"%1 %2x%3 %4 %5 %6 %7"_s.arg(element)
        .arg(option->rect.width())
        .arg(option->rect.height())
        .arg(int(option->state))
        .arg(option->palette.cacheKey())
        .arg(face.rgba())
        .arg(ratio);
}

} // namespace

template <typename Draw>
bool IconCacheStyle::standsOut(const QString& key, const QStyleOption* option, const QColor& face,
                               Draw draw) const
{
    const auto found = m_standsOut.constFind(key);
    if (found != m_standsOut.constEnd())
        return *found;
    // Drawn alone onto the face, then measured: the pixel that stands out most from it.
    const double ratio = qApp->devicePixelRatio();
    QImage image(option->rect.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(face);
    {
        QPainter painter(&image);
        painter.translate(-option->rect.topLeft());
        draw(&painter);
    }
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, forms::contrastRatio(QColor(line[x]), face));
    }
    // With a margin: smoothed edges and gradients read a little lower where they are drawn.
    const bool result = best >= forms::MarkRatio + 0.5;
    m_standsOut.insert(key, result);
    return result;
}

void IconCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool radio = element == PE_IndicatorRadioButton;
    if (!radio && element != PE_IndicatorCheckBox && element != PE_PanelLineEdit)
        return;
    const QColor face = faceOf(widget, option);
    if (standsOut(keyOf(element, option, face, 1), option, face, [&](QPainter* drawn) {
            QProxyStyle::drawPrimitive(element, option, drawn, widget);
        }))
        return;
    painter->save();
    painter->setPen(outlineColour(option, face));
    painter->setBrush(Qt::NoBrush);
    const QRect rect = option->rect.adjusted(0, 0, -1, -1);
    if (radio) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawEllipse(QRectF(rect).adjusted(0.5, 0.5, 0, 0));
    } else {
        outlineBands(painter, option->rect, outlineColour(option, face));
    }
    painter->restore();
}

void IconCacheStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // The frame of a box of several lines; the box itself shows where its face stands out.
    const auto* box = qobject_cast<const QPlainTextEdit*>(widget);
    if (element != CE_ShapedFrame || !box)
        return;
    const QColor face = faceOf(widget, option);
    const QColor inside = box->viewport()->palette().color(box->viewport()->backgroundRole());
    if (forms::contrastRatio(inside, face) >= forms::MarkRatio ||
        standsOut(keyOf(element, option, face, 1), option, face, [&](QPainter* drawn) {
            QProxyStyle::drawControl(element, option, drawn, widget);
        }))
        return;
    outlineBands(painter, option->rect, outlineColour(option, face));
}

void IconCacheStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    if (control != CC_TitleBar || !bar || !(bar->subControls & SC_TitleBarLabel) ||
        bar->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The bar without its title, the colour most of the title's place shows in it.
    QStyleOptionTitleBar bare = *bar;
    bare.subControls &= ~SC_TitleBarLabel;
    const QRect label = subControlRect(CC_TitleBar, bar, SC_TitleBarLabel, widget);
    QImage image(bar->rect.size(), QImage::Format_RGB32);
    image.fill(bar->palette.color(QPalette::Window));
    {
        QPainter drawn(&image);
        drawn.translate(-bar->rect.topLeft());
        QProxyStyle::drawComplexControl(control, &bare, &drawn, widget);
    }
    const QPoint middle = label.center() - bar->rect.topLeft();
    const QColor behind = image.rect().contains(middle) ? QColor(image.pixel(middle))
                                                        : bar->palette.color(QPalette::Window);
    const QString key = keyOf(control, bar, behind, label.width()) + bar->text;
    // Measured across the middle of the title's place, clear of the bar's own edges.
    QStyleOption place = *bar;
    place.rect = label.adjusted(0, label.height() / 4, 0, -label.height() / 4);
    const bool shows = standsOut(key, &place, behind, [&](QPainter* drawn) {
        // The title alone, over its bar's colour.
        QProxyStyle::drawComplexControl(control, bar, drawn, widget);
    });
    if (shows) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, &bare, painter, widget);
    const bool active = bar->titleBarState & Qt::WindowActive;
    const QColor text = forms::readableOn(
        bar->palette.color(active ? QPalette::HighlightedText : QPalette::WindowText), behind);
    painter->save();
    painter->setPen(text);
    const QString title = bar->fontMetrics.elidedText(bar->text, Qt::ElideRight, label.width() - 2);
    painter->drawText(label.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextSingleLine, title);
    painter->restore();
}

} // namespace app

#include "iconcachestyle.h"

#include <forms/colours.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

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
    // Aimed at 4.5:1, so that a smoothed ring's pixels still read at 3:1.
    return forms::readableApart(option->palette.color(QPalette::Dark), {face}, {},
                                forms::ReadableRatio, forms::MarkRatio);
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

namespace {

// The most a pixel of the image stands out from the face.
double standingOut(const QImage& image, const QColor& face)
{
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, forms::contrastRatio(QColor(line[x]), face));
    }
    return best;
}

// The image with its lines made the given times further from the face: the style's own
// drawing, its shapes and smoothing kept, darker or lighter. The colour at its middle is the
// drawing's own face (an indicator's white, the face a box's text is on) and is left as it
// is. With a ring, only that many pixels along the edges count.
QImage strengthened(const QImage& image, const QColor& face, double times, int ring)
{
    const QRgb own = image.pixel(image.rect().center());
    QImage result = image;
    const auto apart = [times](int value, int from) {
        return std::clamp(int(std::lround(from + (value - from) * times)), 0, 255);
    };
    const QRect inside = ring > 0 ? result.rect().adjusted(ring, ring, -ring, -ring) : QRect();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            if (inside.contains(x, y) || forms::colourDistance(QColor(pixel), QColor(own)) < 4)
                continue;
            line[x] = qRgb(apart(qRed(pixel), face.red()), apart(qGreen(pixel), face.green()),
                           apart(qBlue(pixel), face.blue()));
        }
    }
    return result;
}

} // namespace

const IconCacheStyle::Look& IconCacheStyle::lookOf(PrimitiveElement element,
                                                   const QStyleOption* option, QPainter* painter,
                                                   const QWidget* widget, const QColor& face) const
{
    // Worked out in the device pixels it lands on, so that an image drawn back covers them one
    // to one, at a fractional scale too: the key holds the scale and where in a pixel it starts.
    const QTransform toDevice = painter->deviceTransform();
    const QRectF exact = toDevice.mapRect(QRectF(option->rect));
    const QRect device = exact.toAlignedRect();
    const QPointF offset = exact.topLeft() - QPointF(device.topLeft());
    const QString key =
        keyOf(element, option, face, toDevice.m11()) + u" %1 %2"_s.arg(offset.x()).arg(offset.y());
    auto found = m_looks.constFind(key);
    if (found != m_looks.constEnd())
        return *found;
    QImage image(device.size(), QImage::Format_RGB32);
    image.fill(face);
    {
        QPainter drawn(&image);
        drawn.translate(offset);
        drawn.scale(toDevice.m11(), toDevice.m22());
        drawn.translate(-option->rect.topLeft());
        QProxyStyle::drawPrimitive(element, option, &drawn, widget);
    }
    // Measured: the pixel that stands out most from the face, with a margin, as smoothed
    // edges and gradients read a little lower where they are drawn.
    constexpr double wanted = forms::MarkRatio + 0.5;
    Look look;
    if (standingOut(image, face) < wanted) {
        look.how = Look::Outlined;
        // The style's own outline, where it drew one, made bolder, up to eight times; of a text
        // box, its frame along the edges only.
        const int ring = element == PE_PanelLineEdit ? int(std::ceil(3 * toDevice.m11())) : 0;
        for (double times = 1.25; times <= 8; times += 0.25) {
            QImage bolder = strengthened(image, face, times, ring);
            // Aimed higher: the line itself, not one pixel of it, must then read at 3:1.
            if (standingOut(bolder, face) >= forms::ReadableRatio + 0.5) {
                look.how = Look::Strengthened;
                look.image = bolder;
                break;
            }
        }
    }
    return *m_looks.insert(key, look);
}

void IconCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    const bool radio = element == PE_IndicatorRadioButton;
    if (!radio && element != PE_IndicatorCheckBox && element != PE_PanelLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QColor face = faceOf(widget, option);
    const Look& look = lookOf(element, option, painter, widget, face);
    if (look.how == Look::Strengthened) {
        // Onto the device pixels it was made for; unsmoothed, so that its lines keep their
        // colour where a fractional scale rounds them.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRectF exact = painter->deviceTransform().mapRect(QRectF(option->rect));
        const QRectF aligned(exact.toAlignedRect());
        painter->drawImage(painter->deviceTransform().inverted().mapRect(aligned), look.image);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (look.how == Look::AsDrawn)
        return;
    // Nothing drawn to make bolder (Fusion's outline on a black face): an outline of our own.
    painter->save();
    painter->setPen(outlineColour(option, face));
    painter->setBrush(Qt::NoBrush);
    if (radio) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawEllipse(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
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
    // The bar drawn with and without its title: the pixels that differ are the title's, each
    // measured against the bar beneath it.
    QStyleOptionTitleBar bare = *bar;
    // Some styles draw the title whatever the sub-controls say: it goes with its text.
    bare.subControls &= ~SC_TitleBarLabel;
    bare.text.clear();
    const QRect label = subControlRect(CC_TitleBar, bar, SC_TitleBarLabel, widget);
    const auto drawn = [&](const QStyleOptionTitleBar* what) {
        QImage image(bar->rect.size(), QImage::Format_RGB32);
        image.fill(bar->palette.color(QPalette::Window));
        QPainter onImage(&image);
        onImage.translate(-bar->rect.topLeft());
        QProxyStyle::drawComplexControl(control, what, &onImage, widget);
        onImage.end();
        return image;
    };
    const QString key = keyOf(control, bar, QColor(), label.width()) + bar->text;
    auto found = m_standsOut.constFind(key);
    QColor behind = bar->palette.color(QPalette::Window);
    if (found == m_standsOut.constEnd()) {
        const QImage with = drawn(bar);
        const QImage without = drawn(&bare);
        double best = 1;
        QHash<QRgb, int> beneath;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                const QRgb ink = with.pixel(x, y);
                const QRgb under = without.pixel(x, y);
                if (ink == under)
                    continue;
                best = std::max(best, forms::contrastRatio(QColor(ink), QColor(under)));
                ++beneath[under];
            }
        }
        int most = -1;
        for (auto it = beneath.cbegin(); it != beneath.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                behind = QColor(it.key());
            }
        }
        found = m_standsOut.insert(key, best >= forms::ReadableRatio);
        m_titleBehind.insert(key, behind);
    }
    if (*found) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    behind = m_titleBehind.value(key, behind);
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

int IconCacheStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_ToolBarItemMargin && metric != PM_ToolBarFrameWidth)
        return value;
    const auto* bar = qobject_cast<const QToolBar*>(widget);
    if (!bar || bar->orientation() != Qt::Horizontal ||
        bar->minimumHeight() != bar->maximumHeight())
        return value;
    int tallest = 0;
    for (const QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->minimumHeight() == button->maximumHeight())
            tallest = std::max(tallest, button->maximumHeight());
    }
    if (tallest == 0)
        return value;
    // The buttons stand the two margins, the frame's and the items', below the toolbar's top.
    const int room = std::max(0, bar->maximumHeight() - tallest);
    const int frame =
        std::min(QProxyStyle::pixelMetric(PM_ToolBarFrameWidth, option, widget), room);
    return metric == PM_ToolBarFrameWidth ? frame : std::min(value, room - frame);
}

} // namespace app

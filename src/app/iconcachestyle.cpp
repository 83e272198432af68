#include "iconcachestyle.h"

#include <forms/colours.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
    // The low bit holds the direction: value 5 gives key 10 left to right and 11 right to left.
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

// How much the outline of what is drawn on the face stands out from it: along every row and
// column, from either end, the first few pixels that are not the face, as the eye meets the
// shape's edge. Most edges must reach it: the figure is their median, as a small circle's
// smoothed arcs reach their colour only in part.
double edgeRatio(const QImage& image, const QColor& face, int depth)
{
    const QRgb plain = face.rgb();
    QList<double> edges;
    const auto walk = [&](QPoint at, QPoint step, int length) {
        for (int index = 0; index < length; ++index, at += step) {
            if (image.pixel(at) == plain)
                continue;
            double best = 1;
            for (int inward = 0; inward < depth && index + inward < length; ++inward)
                best = std::max(
                    best, forms::contrastRatio(QColor(image.pixel(at + step * inward)), face));
            edges.append(best);
            return;
        }
    };
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        walk(QPoint(0, y), QPoint(1, 0), width);
        walk(QPoint(width - 1, y), QPoint(-1, 0), width);
    }
    for (int x = 0; x < width; ++x) {
        walk(QPoint(x, 0), QPoint(0, 1), height);
        walk(QPoint(x, height - 1), QPoint(0, -1), height);
    }
    if (edges.isEmpty())
        return 1;
    std::sort(edges.begin(), edges.end());
    return edges.at(edges.size() / 2);
}

// A colour of the given one's hue and saturation at another's lightness.
QColor atLightnessOf(const QColor& colour, const QColor& lightness)
{
    const QColor hsl = colour.toHsl();
    return QColor::fromHslF(std::max(0.0f, hsl.hslHueF()), hsl.hslSaturationF(),
                            lightness.toHsl().lightnessF())
        .toRgb();
}

// Where what is drawn on the face does not stand out at 3:1, the line to draw over its edge in
// the style's own shape: the bounds of what it draws, and how far in along the diagonal from
// each corner its line begins, as a rounded corner of that radius does; in the colour of that
// edge, moved until it reads. No colour where it reads already. In device pixels, from the
// image's top left.
IconCacheStyle::Outline outlineIn(const QImage& image, const QColor& face, int depth)
{
    IconCacheStyle::Outline outline;
    if (edgeRatio(image, face, depth) >= forms::MarkRatio + 0.25)
        return outline;
    constexpr double faint = 1.15;
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (forms::contrastRatio(QColor(image.pixel(x, y)), face) >= faint)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    if (bounds.width() <= 2 || bounds.height() <= 2)
        return outline;
    int inset = 0;
    const std::pair<QPoint, QPoint> corners[] = {{bounds.topLeft(), QPoint(1, 1)},
                                                 {bounds.topRight(), QPoint(-1, 1)},
                                                 {bounds.bottomLeft(), QPoint(1, -1)},
                                                 {bounds.bottomRight(), QPoint(-1, -1)}};
    for (const auto& [corner, step] : corners) {
        int steps = 0;
        QPoint point = corner;
        while (steps < bounds.height() / 2 &&
               forms::contrastRatio(QColor(image.pixel(point)), face) < faint) {
            ++steps;
            point += step;
        }
        inset = std::max(inset, steps);
    }
    outline.bounds = QRectF(bounds).adjusted(0.5, 0.5, -0.5, -0.5);
    // A little rounder than measured: the line never stands outside the style's.
    outline.radius =
        std::min((inset + 0.5) / (1 - M_SQRT1_2), std::min(bounds.width(), bounds.height()) / 2.0);
    // The edge's own colour, where it meets the middle of the left side.
    const QColor edge(image.pixel(bounds.left(), bounds.center().y()));
    outline.ink = forms::nearestFitting(edge, [&face](const QColor& colour) {
        return forms::contrastRatio(colour, face) >= forms::MarkRatio + 1;
    });
    return outline;
}

// The line drawn over a style's outline that no palette makes read, one device pixel wide.
void drawOutline(const IconCacheStyle::Outline& outline, const QRect& rect, QPainter* painter)
{
    if (!outline.ink.isValid())
        return;
    const QTransform toDevice = painter->deviceTransform();
    const QPointF at = toDevice.mapRect(QRectF(rect)).toAlignedRect().topLeft();
    painter->save();
    // In the device's pixels: the bounds were measured there.
    const QTransform fromDevice = toDevice.inverted();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(outline.ink, 1.0 / toDevice.m11());
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    path.addRoundedRect(outline.bounds.translated(at), outline.radius, outline.radius);
    painter->drawPath(fromDevice.map(path));
    painter->restore();
}

} // namespace

IconCacheStyle::Readable IconCacheStyle::readableLook(PrimitiveElement element,
                                                      const QStyleOption* option, QPainter* painter,
                                                      const QWidget* widget,
                                                      const QColor& face) const
{
    // Worked out in the device pixels it lands on, at the painter's scale and where in a pixel
    // it starts: at a fractional scale its lines are smoothed by that.
    const QTransform toDevice = painter->deviceTransform();
    const double scale = toDevice.m11();
    const QRectF exact = toDevice.mapRect(QRectF(option->rect));
    const QRect device = exact.toAlignedRect();
    const QPointF offset = exact.topLeft() - QPointF(device.topLeft());
    // One palette for every state a user moves the control through (ticked, focused, pressed),
    // so that its outline keeps its colour from one to the next; a disabled control has its own.
    const bool choice = element != PE_PanelLineEdit;
    const QStyle::State moving =
        State_HasFocus | State_KeyboardFocusChange | State_MouseOver |
        (choice ? State_On | State_Off | State_NoChange | State_Sunken : State_None);
    QStyleOption keyed = *option;
    keyed.state &= ~moving;
    const QString key =
        keyOf(element, &keyed, face, scale) + u" %1 %2"_s.arg(offset.x()).arg(offset.y());
    const auto found = m_palettes.constFind(key);
    if (found != m_palettes.constEnd())
        return *found;
    const int depth = std::max(3, int(std::ceil(3 * scale)));
    const auto edgeIn = [&](const QPalette& palette, QStyle::State state, int fontPixels) {
        // A check box or option button as it stands once a change has arrived: drawn for no
        // widget, a style that fades its tick in (Breeze) draws it whole, where a frame of the
        // fading would be measured instead of what a user is left with.
        return edgeRatio(drawnAlone(element, option, painter, choice ? nullptr : widget, face,
                                    palette, state, fontPixels),
                         face, depth);
    };
    const QStyle::State still = keyed.state | (choice ? State_Off : State_None);
    QList<QStyle::State> states{still, still | State_HasFocus | State_KeyboardFocusChange};
    if (choice)
        states += {(still & ~State_Off) | State_On, still | State_Sunken,
                   (still & ~State_Off) | State_On | State_HasFocus | State_KeyboardFocusChange};
    Readable result{option->palette, 0};
    const auto edgeWith = [&](const QPalette& palette) {
        double least = 21;
        for (const QStyle::State state : std::as_const(states))
            least = std::min(least, edgeIn(palette, state, result.fontPixels));
        return least;
    };
    // Most of the edge, smoothed, at 3:1 with a small margin: the core of a line reads higher.
    constexpr double wanted = forms::MarkRatio + 0.25;
    double reached = edgeWith(result.palette);
    // A style may leave out a text box's frame where its text leaves too little room for it
    // (Breeze): told of a smaller text, it draws its own frame, in its own shape, whose
    // colours may then be moved as any outline's.
    if (reached < wanted && !choice) {
        for (int pixels = option->fontMetrics.height() - 1; pixels >= 1; --pixels) {
            const int before = result.fontPixels;
            result.fontPixels = pixels;
            const double ratio = edgeWith(result.palette);
            if (ratio > reached + 0.01) {
                reached = ratio;
                break;
            }
            result.fontPixels = before;
        }
    }
    if (reached < wanted) {
        // The colours styles draw outlines from, more of them in turn, each set to a grey
        // further from the face until the style's own outline reads: the frame's shadows
        // (Windows), the face the outline is a shade of (Fusion), the text it is mixed with
        // (Breeze), the highlight a focused outline is drawn in (in its own hue), and last the
        // lit sides of a sunken frame. Where none reads, the one that stands out most.
        const QList<QPalette::ColorRole> roles{
            QPalette::Dark,       QPalette::Shadow,    QPalette::Mid,   QPalette::Window,
            QPalette::WindowText, QPalette::Highlight, QPalette::Light, QPalette::Midlight};
        const int firstSet = 3;
        const bool darker =
            forms::contrastRatio(face, Qt::black) >= forms::contrastRatio(face, Qt::white);
        const QColor highlight = option->palette.color(QPalette::Highlight);
        for (int count = firstSet; count <= roles.size() && reached < wanted; ++count) {
            if (count == roles.size() - 1)
                continue; // the two lit sides go together
            for (int step = 1; step <= 20 && reached < wanted; ++step) {
                const double lightness =
                    std::clamp(face.lightnessF() + (darker ? -step : step) * 0.05, 0.0, 1.0);
                const QColor grey = QColor::fromHslF(0, 0, float(lightness));
                QPalette candidate = option->palette;
                for (int index = 0; index < count; ++index) {
                    const QPalette::ColorRole role = roles.at(index);
                    const QColor colour =
                        role == QPalette::Highlight ? atLightnessOf(highlight, grey) : grey;
                    for (int group = 0; group < QPalette::NColorGroups; ++group)
                        candidate.setColor(QPalette::ColorGroup(group), role, colour);
                }
                const double ratio = edgeWith(candidate);
                if (ratio > reached + 0.05) {
                    result.palette = candidate;
                    reached = ratio;
                }
                if (lightness <= 0 || lightness >= 1)
                    break;
            }
        }
    }
    m_palettes.insert(key, result);
    return result;
}

// The primitive as the style draws it alone on the face, in the device pixels it lands on.
QImage IconCacheStyle::drawnAlone(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget, const QColor& face,
                                  const QPalette& palette, QStyle::State state,
                                  int fontPixels) const
{
    const QTransform toDevice = painter->deviceTransform();
    const double scale = toDevice.m11();
    const QRectF exact = toDevice.mapRect(QRectF(option->rect));
    const QRect device = exact.toAlignedRect();
    const QPointF offset = exact.topLeft() - QPointF(device.topLeft());
    // Of the device's pixel ratio, as a style may draw by it.
    QImage image(device.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(face);
    QStyleOption* drawn = nullptr;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    QStyleOptionButton buttonOption;
    QStyleOptionFrame frameOption;
    QStyleOption plainOption;
    if (button) {
        buttonOption = *button;
        drawn = &buttonOption;
    } else if (frame) {
        frameOption = *frame;
        drawn = &frameOption;
    } else {
        plainOption = *option;
        drawn = &plainOption;
    }
    drawn->palette = palette;
    drawn->state = state;
    if (fontPixels > 0) {
        QFont font = widget ? widget->font() : QFont();
        font.setPixelSize(fontPixels);
        drawn->fontMetrics = QFontMetrics(font);
    }
    QPainter onImage(&image);
    onImage.setRenderHints(painter->renderHints());
    onImage.translate(offset / scale - QPointF(option->rect.topLeft()));
    QProxyStyle::drawPrimitive(element, drawn, &onImage, widget);
    onImage.end();
    return image;
}

IconCacheStyle::Outline IconCacheStyle::outlineOver(PrimitiveElement element,
                                                    const QStyleOption* option, QPainter* painter,
                                                    const QWidget* widget, const QColor& face,
                                                    const Readable& look) const
{
    const QTransform toDevice = painter->deviceTransform();
    const double scale = toDevice.m11();
    const QRectF exact = toDevice.mapRect(QRectF(option->rect));
    const QPoint device = exact.toAlignedRect().topLeft();
    const QPointF offset = exact.topLeft() - QPointF(device);
    const QString key = keyOf(element, option, face, scale) +
                        u" %1 %2 %3"_s.arg(offset.x()).arg(offset.y()).arg(look.fontPixels);
    // A text box is drawn for its widget, and Breeze fades its focus in: it is measured as it
    // stands at each frame. A check box or option button, drawn for no widget, once.
    const bool choice = element != PE_PanelLineEdit;
    const auto found = m_outlines.constFind(key);
    if (choice && found != m_outlines.constEnd())
        return *found;
    const QImage image = drawnAlone(element, option, painter, choice ? nullptr : widget, face,
                                    look.palette, option->state, look.fontPixels);
    const Outline outline = outlineIn(image, face, std::max(3, int(std::ceil(3 * scale))));
    if (choice)
        m_outlines.insert(key, outline);
    return outline;
}

void IconCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox &&
        element != PE_PanelLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The style draws it, in its own shape, from a palette whose outline colours read on the
    // face where the control's own would not.
    const QColor face = faceOf(widget, option);
    const Readable look = readableLook(element, option, painter, widget, face);
    if (look.fontPixels == 0 && (look.palette.cacheKey() == option->palette.cacheKey() ||
                                 look.palette == option->palette)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        drawOutline(outlineOver(element, option, painter, widget, face, look), option->rect,
                    painter);
        return;
    }
    const auto apply = [&look, widget](QStyleOption& readable) {
        readable.palette = look.palette;
        if (look.fontPixels > 0) {
            QFont font = widget ? widget->font() : QFont();
            font.setPixelSize(look.fontPixels);
            readable.fontMetrics = QFontMetrics(font);
        }
    };
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QStyleOptionButton readable = *button;
        apply(readable);
        QProxyStyle::drawPrimitive(element, &readable, painter, widget);
    } else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
        QStyleOptionFrame readable = *frame;
        apply(readable);
        QProxyStyle::drawPrimitive(element, &readable, painter, widget);
    } else {
        QStyleOption readable = *option;
        apply(readable);
        QProxyStyle::drawPrimitive(element, &readable, painter, widget);
    }
    drawOutline(outlineOver(element, option, painter, widget, face, look), option->rect, painter);
}

void IconCacheStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    if (element != CE_FocusFrame) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QColor face = faceOf(widget, option);
    const QTransform toDevice = painter->deviceTransform();
    const double scale = toDevice.m11();
    const QRect device = toDevice.mapRect(QRectF(option->rect)).toAlignedRect();
    const int depth = std::max(3, int(std::ceil(3 * scale)));
    const auto drawnWith = [&](const QPalette& palette) {
        QImage image(device.size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(face);
        QStyleOption drawn = *option;
        drawn.palette = palette;
        QPainter onImage(&image);
        onImage.setRenderHints(painter->renderHints());
        onImage.translate(-QPointF(option->rect.topLeft()));
        QProxyStyle::drawControl(element, &drawn, &onImage, widget);
        onImage.end();
        return image;
    };
    // A frame that fades in (Breeze's) differs from one frame to the next: what is drawn is
    // worked out by what the style draws at this frame, and nothing while it draws nothing.
    const QImage own = drawnWith(option->palette);
    bool blank = true;
    for (int y = 0; y < own.height() && blank; ++y) {
        for (int x = 0; x < own.width() && blank; ++x)
            blank = own.pixel(x, y) == face.rgb();
    }
    if (blank) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QString key = keyOf(element, option, face, scale) +
                        u" %1"_s.arg(qHashBits(own.constBits(), size_t(own.sizeInBytes())));
    auto found = m_focusPalettes.constFind(key);
    if (found == m_focusPalettes.constEnd()) {
        const auto edgeWith = [&](const QPalette& palette) {
            return edgeRatio(drawnWith(palette), face, depth);
        };
        constexpr double wanted = forms::MarkRatio + 0.25;
        QPalette best = option->palette;
        double reached = edgeWith(best);
        const bool darker =
            forms::contrastRatio(face, Qt::black) >= forms::contrastRatio(face, Qt::white);
        const QColor highlight = option->palette.color(QPalette::Highlight);
        for (int step = 1; step <= 20 && reached < wanted; ++step) {
            const double lightness =
                std::clamp(face.lightnessF() + (darker ? -step : step) * 0.05, 0.0, 1.0);
            QPalette candidate = option->palette;
            const QColor grey = QColor::fromHslF(0, 0, float(lightness));
            // The highlight in its own hue, and the colours a style mixes a focus frame of
            // besides (Breeze's is a grey of the text's where the highlight is the face's).
            for (int group = 0; group < QPalette::NColorGroups; ++group) {
                const auto inGroup = QPalette::ColorGroup(group);
                candidate.setColor(inGroup, QPalette::Highlight, atLightnessOf(highlight, grey));
                for (const QPalette::ColorRole role :
                     {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Mid,
                      QPalette::Dark, QPalette::Shadow})
                    candidate.setColor(inGroup, role, grey);
            }
            const double ratio = edgeWith(candidate);
            if (ratio > reached + 0.05) {
                best = candidate;
                reached = ratio;
            }
            if (lightness <= 0 || lightness >= 1)
                break;
        }
        // Where none reads (Breeze's ring around an option button keeps its colour), a line
        // along the frame's own shape that does.
        const Outline outline = outlineIn(drawnWith(best), face, depth);
        // Each frame of a fade is one more entry: they are let go now and then.
        if (m_focusPalettes.size() > 256)
            m_focusPalettes.clear();
        found = m_focusPalettes.insert(key, {best, outline});
    }
    QStyleOption readable = *option;
    readable.palette = found->first;
    QProxyStyle::drawControl(element, &readable, painter, widget);
    drawOutline(found->second, option->rect, painter);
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

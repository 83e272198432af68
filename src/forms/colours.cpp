/*
 * Measures how well a text colour stands out from its background and shifts its lightness where
 * the contrast is too low. keepReadable() attaches an event filter to the control, which sets the
 * colour at once and again after a palette change. It starts from the stored design colour each
 * time, so earlier adjustments do not add up.
 */
#include "colours.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// Turns an sRGB component from 0 to 1 into linear light, which the weighted sum in luminance()
// needs.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Follows the background's colour: the palette changes when the scheme does.
class ReadableText final : public QObject
{
public:
    ReadableText(QWidget* control, const QColor& design, QPalette::ColorRole background)
        : QObject(control)
        , m_control(control)
        , m_design(design)
        , m_background(background)
    {
        control->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QPalette palette = m_control->palette();
        const QColor shown = readableOn(m_design, palette.color(m_background));
        // setPalette() below can raise another PaletteChange, which leads back here; returning
        // when the colours are already in place ends that loop.
        if (palette.color(QPalette::WindowText) == shown &&
            palette.color(QPalette::ButtonText) == shown &&
            (palette.resolveMask() & (1 << QPalette::WindowText)))
            return;
        palette.setColor(QPalette::WindowText, shown);
        palette.setColor(QPalette::ButtonText, shown);
        m_control->setPalette(palette);
    }

    QWidget* m_control;
    QColor m_design;
    QPalette::ColorRole m_background;
};

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double one = luminance(first);
    const double other = luminance(second);
    // Taking the larger luminance first makes the argument order irrelevant. Black and white give
    // 1.05 / 0.05 = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor readableOn(const QColor& design, const QColor& background, double ratio)
{
    if (contrastRatio(design, background) >= ratio)
        return design;
    // A colour made readable keeps a margin: small text, smoothed at its edges, reads lower.
    ratio = std::max(ratio, ComfortableRatio);
    // Black and white contrast equally, at about 4.6:1, with a background of luminance near 0.18,
    // so this picks the direction with more room.
    const bool lighten = luminance(background) < 0.18;
    const QColor hsl = design.toHsl();
    for (int step = 1; step <= 100; ++step) {
        const double share = step / 100.0;
        const double start = hsl.lightnessF();
        const double lightness = lighten ? start + (1.0 - start) * share : start * (1.0 - share);
        // An achromatic colour reports hue -1, which fromHslF() would reject; with saturation 0
        // the substituted hue 0 still gives a grey.
        const QColor candidate =
            QColor::fromHslF(std::max(0.0f, hsl.hslHueF()), hsl.hslSaturationF(), float(lightness))
                .toRgb();
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void keepReadable(QWidget* control, const QColor& design, QPalette::ColorRole background)
{
    // The control is the filter's parent and deletes it.
    new ReadableText(control, design, background);
}

} // namespace forms

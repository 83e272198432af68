/*
 * Measures how far two colours lie apart and moves a design colour's lightness until it reads on
 * its background. Contrast rests on relative luminance, the other distances on CIELAB, and both
 * start from the same linearised channels. The searches keep hue and saturation and try one
 * lightness after another, with plain black or white as the last resort. For a live control, a
 * filter object repeats the choice from the original design colour at each palette change, so
 * successive schemes do not add up.
 */
#include "colours.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// Undoes the sRGB transfer curve for a channel from 0 to 1: the weighted sums for luminance and
// XYZ hold only for linear light.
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
    // The control is the parent, so it owns this filter and m_control stays valid for the filter's
    // life.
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
        // The scheme's text colour comes from the application's palette: the control's own
        // WindowText holds the colour set here earlier, and the result would be kept apart from
        // itself.
        const QColor shown =
            readableCaption(m_design, palette.color(m_background),
                            QApplication::palette(m_control).color(QPalette::WindowText));
        // setPalette sends another PaletteChange, which comes back here; without this return the
        // two would call each other endlessly.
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

struct Lab
{
    double l, a, b;
};

Lab toLab(const QColor& colour)
{
    const double r = channel(colour.redF());
    const double g = channel(colour.greenF());
    const double b = channel(colour.blueF());
    // sRGB to XYZ under D65, each against the white point's own.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    // White has f = 1 for all three, giving l = 100 with a and b near 0; black has f = 16/116,
    // giving l = 0.
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

} // namespace

double colourDistance(const QColor& first, const QColor& second)
{
    const Lab one = toLab(first);
    const Lab other = toLab(second);
    return std::hypot(one.l - other.l, one.a - other.a, one.b - other.b);
}

double hueDistance(const QColor& first, const QColor& second)
{
    const Lab one = toLab(first);
    const Lab other = toLab(second);
    return std::hypot(one.a - other.a, one.b - other.b);
}

// Greys have almost no hue distance, so contrast decides: luminances 0.30 and 0.20 give 0.35 /
// 0.25 = 1.4, not distinct.
bool distinct(const QColor& first, const QColor& second)
{
    return contrastRatio(first, second) >= DistinctRatio ||
           hueDistance(first, second) >= DistinctHue;
}

QColor nearestFitting(const QColor& design, const std::function<bool(const QColor&)>& fits)
{
    if (fits(design))
        return design;
    const QColor hsl = design.toHsl();
    const double start = hsl.lightnessF();
    // Outwards from the design's lightness, a step at a time each way.
    for (int step = 1; step <= 200; ++step) {
        // From lightness 0.3 the order is 0.295, 0.305, 0.29 and so on, so the darker one wins a
        // tie. Past either end only the other side goes on, and 200 steps reach the whole range.
        for (const double lightness : {start - step / 200.0, start + step / 200.0}) {
            if (lightness < 0 || lightness > 1)
                continue;
            // A grey reports hue -1, which fromHslF does not accept; at saturation 0 the hue put
            // in its place changes nothing.
            const QColor candidate = QColor::fromHslF(std::max(0.0f, hsl.hslHueF()),
                                                      hsl.hslSaturationF(), float(lightness))
                                         .toRgb();
            if (fits(candidate))
                return candidate;
        }
    }
    return {};
}

QColor readableApart(const QColor& design, const QList<QColor>& backgrounds,
                     const QList<QColor>& others, double ratio, double least)
{
    const auto reads = [&backgrounds](const QColor& colour, double wanted) {
        return std::ranges::all_of(backgrounds, [&](const QColor& background) {
            return contrastRatio(colour, background) >= wanted;
        });
    };
    const auto apart = [&others](const QColor& colour) {
        return std::ranges::all_of(others, [&colour](const QColor& other) {
            return colourDistance(colour, other) >= ApartDistance;
        });
    };
    if (reads(design, ratio) && apart(design))
        return design;
    // A colour made to read keeps a margin: small strokes, smoothed at their edges, read lower.
    constexpr double margin = 0.4;
    // Being apart is required in both rounds; only the contrast gives way. A caption tries 7.4
    // first, then 4.9.
    for (const double wanted : {ratio + margin, least + margin}) {
        const QColor found = nearestFitting(
            design, [&](const QColor& colour) { return reads(colour, wanted) && apart(colour); });
        if (found.isValid())
            return found;
    }
    return readableOn(design, backgrounds.value(0), ratio);
}

QColor readableCaption(const QColor& design, const QColor& background, const QColor& text)
{
    // A design colour that reads is kept even when it is close to the text colour; only a changed
    // one must stay apart.
    if (contrastRatio(design, background) >= ReadableRatio)
        return design;
    return readableApart(design, {background}, {text}, ComfortableRatio, ReadableRatio);
}

double contrastRatio(const QColor& first, const QColor& second)
{
    const double one = luminance(first);
    const double other = luminance(second);
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor readableOn(const QColor& design, const QColor& background, double ratio)
{
    if (contrastRatio(design, background) >= ratio)
        return design;
    // A colour made readable keeps a margin: small text, smoothed at its edges, reads lower.
    ratio = std::max(ratio, ComfortableRatio);
    // Near luminance 0.18 white and black contrast about equally, 1.05 / 0.23 and 0.23 / 0.05,
    // both close to 4.6, so each side takes the stronger direction.
    const bool lighten = luminance(background) < 0.18;
    const QColor hsl = design.toHsl();
    for (int step = 1; step <= 100; ++step) {
        const double share = step / 100.0;
        const double start = hsl.lightnessF();
        const double lightness = lighten ? start + (1.0 - start) * share : start * (1.0 - share);
        const QColor candidate =
            QColor::fromHslF(std::max(0.0f, hsl.hslHueF()), hsl.hslSaturationF(), float(lightness))
                .toRgb();
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    // On a middling background even the extreme stays below 7:1; it is then the best this
    // direction offers.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void keepReadable(QWidget* control, const QColor& design, QPalette::ColorRole background)
{
    new ReadableText(control, design, background);
}

} // namespace forms

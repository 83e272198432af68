#include "pagelayout.h"

#include <sheet/value/sheetvalue.h>

#include <cmath>

namespace print {

namespace {

float scaled(double value)
{
    return static_cast<float>(value * 1.5);
}

// One pixel of a 96-dpi screen at 1.5 times, as the sheet draws its rules. A hairline of one
// printer dot would all but vanish on paper.
constexpr float RulePenWidth = float(1.5 * 25.4 / 96);

// A line of text's height in its font's size.
constexpr double LineHeight = 1.2;
constexpr double MillimetresPerPoint = 25.4 / 72;

} // namespace

PageDrawing layOut(const sheet::SheetValue& sheet)
{
    PageDrawing page;
    for (qsizetype index = 0; index < sheet.labels.size(); ++index) {
        const sheet::SheetValue::Label& label = sheet.labels.at(index);
        if (!label.visible)
            continue;
        PageDrawing::Text text;
        text.label = int(index);
        text.font = {label.fontName, label.bold, scaled(label.fontSize)};
        text.topLeft = QPointF(scaled(label.left), scaled(label.top));
        text.newCaption = sheet::printedCaption(label.caption);
        text.text = text.newCaption.value_or(label.shownText());
        page.texts.append(text);
    }
    for (const QLineF& rule : sheet.rules) {
        page.rules.append(
            {QLineF(scaled(rule.x1()), scaled(rule.y1()), scaled(rule.x2()), scaled(rule.y2())),
             RulePenWidth});
    }
    return page;
}

QSizeF neededSize(const PageDrawing& page)
{
    double right = 0;
    double bottom = 0;
    for (const PageDrawing::Text& text : page.texts) {
        const double height = double(text.font.points) * MillimetresPerPoint * LineHeight;
        right = qMax(right, text.topLeft.x());
        bottom = qMax(bottom, text.topLeft.y() + height);
    }
    for (const PageDrawing::Rule& rule : page.rules) {
        // A flat end stops at the end point; the pen's width lies across the line.
        const QLineF& line = rule.line;
        const double across = rule.penWidth / 2;
        const double dx = line.dx(), dy = line.dy();
        const double length = std::hypot(dx, dy);
        const double spreadX = length > 0 ? across * std::abs(dy) / length : across;
        const double spreadY = length > 0 ? across * std::abs(dx) / length : across;
        right = qMax(right, qMax(line.x1(), line.x2()) + spreadX);
        bottom = qMax(bottom, qMax(line.y1(), line.y2()) + spreadY);
    }
    return {right, bottom};
}

} // namespace print

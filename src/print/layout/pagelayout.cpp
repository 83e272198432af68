#include "pagelayout.h"

#include <sheet/value/sheetvalue.h>

namespace print {

namespace {

float scaled(double value)
{
    return static_cast<float>(value * 1.5);
}

// One pixel of a 96-dpi screen at 1.5 times, as the sheet draws its rules. A hairline of one
// printer dot would all but vanish on paper.
constexpr float RulePenWidth = float(1.5 * 25.4 / 96);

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

} // namespace print

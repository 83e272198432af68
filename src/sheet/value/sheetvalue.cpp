/*
 * Supplies the result sheet's starting state and the one caption change made for printing.
 * storedTemplate builds a new SheetValue on each call, with the fixed wording in place and runs of
 * X where answers are to go. printedCaption looks at a single caption and keeps no state.
 */
#include <sheet/value/sheetvalue.h>

#include <sheet/text/composition.h>

using namespace Qt::StringLiterals;

namespace sheet {

SheetValue storedTemplate()
{
    const QString arial = u"Arial"_s;
    const QString times = u"Times New Roman"_s;
    const QString x = u"X"_s;
    // Takes size before bold, while the Label it fills has bold before size. The drawn text starts
    // out unset, so shownText() falls back to the caption.
    const auto label = [](const QString& caption, float left, float top, const QString& font,
                          float size, bool bold) {
        return SheetValue::Label{caption, {}, font, bold, size, left, top, true};
    };
    SheetValue sheet;
    // A label's place in this list is its number in text::labels: the date is entry 1 and the
    // closing word entry 18. An entry added or moved in the middle would shift every later caption
    // onto the wrong label.
    sheet.labels = {
        label(u"Ликозор"_s, 38.10f, 8.47f, arial, 12, true),
        label(u"14 февраля 2010 года"_s, 103.72f, 99.48f, arial, 8.25f, false),
        label(u"Опрошена "_s, 14.82f, 21.17f, arial, 9, false),
        label(x.repeated(48), 31.75f, 21.17f, arial, 9, true),
        label(u"На мой взгляд у современного учителя прежде всего должны преобладать"_s, 14.82f,
              31.75f, times, 9.75f, false),
        label(u"качества"_s, 6.35f, 35.98f, times, 9.75f, false),
        label(u"Но есть вещи, которых, как мне кажется, не хватает современным учителям,"_s, 14.82f,
              40.22f, times, 9.75f, false),
        label(u"это "_s + x.repeated(57), 6.35f, 44.45f, times, 9.75f, false),
        label(u"Больше всего в учителях я ценю"_s, 14.82f, 48.68f, times, 9.75f, false),
        label(x.repeated(31), 63.50f, 48.68f, times, 9.75f, false),
        label(text::imageOpening.toString(), 14.82f, 52.92f, times, 9.75f, false),
        label(x.repeated(12), 6.35f, 57.15f, times, 9.75f, false),
        label(u"Главные  черты, определяющие  нравственность  нынешних  учителей,  это"_s, 14.82f,
              61.38f, times, 9.75f, false),
        label(x.repeated(60), 6.35f, 65.62f, times, 9.75f, false),
        label(u"Кроме  того,  каждый  учитель  должен  иметь  свои права  и обязанности . . ."_s,
              14.82f, 69.85f, times, 9.75f, false),
        label(x.repeated(60), 6.35f, 74.08f, times, 9.75f, false),
        label(u"В общем,  внешним   идеалом  современного  педагога   для  меня  является"_s,
              14.82f, 82.55f, times, 9.75f, false),
        label(x.repeated(60), 6.35f, 86.78f, times, 9.75f, false),
        label(text::closingWord.toString(), 6.35f, 91.02f, times, 9.75f, false),
    };
    // Both rules run from 6.35 to 133.35, which is 127 mm, the same as text::textColumnWidthMm.
    sheet.rules = {QLineF(6.35, 14.82, 133.35, 14.82), QLineF(6.35, 97.37, 133.35, 97.37)};
    return sheet;
}

std::optional<QString> printedCaption(const QString& caption)
{
    if (caption != text::closingWord)
        return std::nullopt;
    // The padded text no longer equals the closing word, so it is not padded twice.
    return u"   "_s + text::closingWord;
}

} // namespace sheet

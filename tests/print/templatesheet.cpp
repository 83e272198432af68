/*
 * Builds the sheet that the print tests put on paper, and the callback through which printing
 * writes captions back. stored() lays out labels and rules from positions in twips; composed()
 * starts from it and overwrites captions by index, so places and typefaces stay the same. The
 * order of the labels therefore matters: composed() and the tests address them by number.
 */
#include "templatesheet.h"

using namespace Qt::StringLiterals;

namespace templatesheet {

namespace {

// The template is drawn in twips; the sheet works in millimetres.
float mm(int twips)
{
    // There are 1440 twips to an inch: 360 becomes 6.35 mm and 7560 becomes 133.35 mm.
    return float(twips * 25.4 / 1440);
}

sheet::SheetValue::Label label(const QString& caption, const QString& fontName, bool bold,
                               float fontSize, int left, int top)
{
    return {caption, {}, fontName, bold, fontSize, mm(left), mm(top), true};
}

} // namespace

sheet::SheetValue stored()
{
    const QString arial = u"Arial"_s;
    const QString times = u"Times New Roman"_s;
    const QString x = u"X"_s;
    sheet::SheetValue sheet;
    // Even indexes hold fixed wording and odd ones the captions that composed() replaces, from 0
    // for the heading to 18 for the closing word. A label inserted in between would shift the
    // answers onto the wrong places.
    sheet.labels = {
        label(u"Ликозор"_s, arial, true, 12, 2160, 480),
        label(u"14 февраля 2010 года"_s, arial, false, 8.25f, 5880, 5640),
        label(u"Опрошена "_s, arial, false, 9, 840, 1200),
        label(x.repeated(48), arial, true, 9, 1800, 1200),
        label(u"На мой взгляд у современного учителя прежде всего должны преобладать"_s, times,
              false, 9.75f, 840, 1800),
        label(u"качества"_s, times, false, 9.75f, 360, 2040),
        label(u"Но есть вещи, которых, как мне кажется, не хватает современным учителям,"_s, times,
              false, 9.75f, 840, 2280),
        label(u"это "_s + x.repeated(57), times, false, 9.75f, 360, 2520),
        label(u"Больше всего в учителях я ценю"_s, times, false, 9.75f, 840, 2760),
        label(x.repeated(31), times, false, 9.75f, 3600, 2760),
        label(u"На формирование имиджа современного учителя,  я думаю,  влияет  только"_s, times,
              false, 9.75f, 840, 3000),
        label(x.repeated(12), times, false, 9.75f, 360, 3240),
        label(u"Главные  черты, определяющие  нравственность  нынешних  учителей,  это"_s, times,
              false, 9.75f, 840, 3480),
        label(x.repeated(60), times, false, 9.75f, 360, 3720),
        label(u"Кроме  того,  каждый  учитель  должен  иметь  свои права  и обязанности . . ."_s,
              times, false, 9.75f, 840, 3960),
        label(x.repeated(60), times, false, 9.75f, 360, 4200),
        label(u"В общем,  внешним   идеалом  современного  педагога   для  меня  является"_s, times,
              false, 9.75f, 840, 4680),
        label(x.repeated(60), times, false, 9.75f, 360, 4920),
        label(u"глазами."_s, times, false, 9.75f, 360, 5160),
    };
    // Both rules run from 6.35 to 133.35 mm across, one 14.8 mm and the other 97.4 mm from the
    // top.
    sheet.rules = {QLineF(mm(360), mm(840), mm(7560), mm(840)),
                   QLineF(mm(360), mm(5520), mm(7560), mm(5520))};
    return sheet;
}

sheet::SheetValue composed()
{
    sheet::SheetValue sheet = stored();
    // Answers 5 and 7 carry the fixed words of their lines, "качества" and "это", because the
    // whole caption is replaced.
    const QList<std::pair<int, QString>> answers{
        {1, u"22 декабря 2026 года"_s},
        {3, u"Соколова Мария Петровна, 34 года"_s},
        {5, u"доброта, терпение и справедливость качества."_s},
        {7, u"это умение выслушать ученика."_s},
        {9, u"честность."_s},
        {11, u"семья."_s},
        {13, u"отзывчивость и требовательность."_s},
        {15, u"право на уважение."_s},
        {17, u"женщина 30 - 40 лет, среднего роста, с мягким голосом и серыми"_s},
    };
    for (const auto& [index, caption] : answers)
        sheet.labels[index].caption = caption;
    return sheet;
}

std::function<void(int label, const QString& caption)> takeCaptions(sheet::SheetValue& sheet,
                                                                    QStringList* writes)
{
    // The sheet is captured by reference and writes as a pointer, so both must outlive the
    // callback. The label number has to be a valid index into the sheet's labels.
    return [&sheet, writes](int label, const QString& caption) {
        sheet.labels[label].caption = caption;
        sheet.labels[label].shown.reset();
        if (writes)
            *writes << QString::number(label) + u'=' + caption;
    };
}

} // namespace templatesheet

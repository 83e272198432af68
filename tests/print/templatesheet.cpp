#include "templatesheet.h"

using namespace Qt::StringLiterals;

namespace {

// The template is drawn in twips; the sheet works in millimetres.
float mm(int twips)
{
    return float(twips * 25.4 / 1440);
}

} // namespace

TemplateSheet::TemplateSheet()
{
    const QString arial = u"Arial"_s;
    const QString times = u"Times New Roman"_s;
    const QString x = u"X"_s;
    labels = {
        {u"Ликозор"_s, arial, true, 12, mm(2160), mm(480)},
        {u"14 февраля 2010 года"_s, arial, false, 8.25f, mm(5880), mm(5640)},
        {u"Опрошена "_s, arial, false, 9, mm(840), mm(1200)},
        {x.repeated(48), arial, true, 9, mm(1800), mm(1200)},
        {u"На мой взгляд у современного учителя прежде всего должны преобладать"_s, times, false,
         9.75f, mm(840), mm(1800)},
        {u"качества"_s, times, false, 9.75f, mm(360), mm(2040)},
        {u"Но есть вещи, которых, как мне кажется, не хватает современным учителям,"_s, times,
         false, 9.75f, mm(840), mm(2280)},
        {u"это "_s + x.repeated(57), times, false, 9.75f, mm(360), mm(2520)},
        {u"Больше всего в учителях я ценю"_s, times, false, 9.75f, mm(840), mm(2760)},
        {x.repeated(31), times, false, 9.75f, mm(3600), mm(2760)},
        {u"На формирование имиджа современного учителя,  я думаю,  влияет  только"_s, times, false,
         9.75f, mm(840), mm(3000)},
        {x.repeated(12), times, false, 9.75f, mm(360), mm(3240)},
        {u"Главные  черты, определяющие  нравственность  нынешних  учителей,  это"_s, times, false,
         9.75f, mm(840), mm(3480)},
        {x.repeated(60), times, false, 9.75f, mm(360), mm(3720)},
        {u"Кроме  того,  каждый  учитель  должен  иметь  свои права  и обязанности . . ."_s, times,
         false, 9.75f, mm(840), mm(3960)},
        {x.repeated(60), times, false, 9.75f, mm(360), mm(4200)},
        {u"В общем,  внешним   идеалом  современного  педагога   для  меня  является"_s, times,
         false, 9.75f, mm(840), mm(4680)},
        {x.repeated(60), times, false, 9.75f, mm(360), mm(4920)},
        {u"глазами."_s, times, false, 9.75f, mm(360), mm(5160)},
    };
    lines = {QLineF(mm(360), mm(840), mm(7560), mm(840)),
             QLineF(mm(360), mm(5520), mm(7560), mm(5520))};
}

TemplateSheet TemplateSheet::composed()
{
    TemplateSheet sheet;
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

TemplateSheet TemplateSheet::copyOf(const print::PrintableSheet& sheet)
{
    TemplateSheet copy;
    copy.labels.clear();
    for (int i = 0; i < sheet.labelCount(); ++i) {
        copy.labels.append({sheet.labelCaption(i), sheet.labelFontName(i), sheet.labelFontBold(i),
                            sheet.labelFontSize(i), sheet.labelLeft(i), sheet.labelTop(i),
                            sheet.labelVisible(i)});
    }
    copy.lines.clear();
    for (int i = 0; i < sheet.lineCount(); ++i)
        copy.lines.append(sheet.line(i));
    return copy;
}

void TemplateSheet::setLabelCaption(int index, const QString& caption)
{
    labels[index].caption = caption;
    captionWrites << QString::number(index) + u'=' + caption;
}

QLineF TemplateSheet::line(int index) const
{
    if (onLineRead)
        onLineRead(index);
    return lines.at(index);
}

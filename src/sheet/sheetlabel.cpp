/*
 * Draws a sheet label and sizes it to what it draws. The base class holds the caption, while
 * m_shown holds the line as laid out, which may be shorter and carries isolate marks. Measuring a
 * cut line and painting both go through shownline, so the label's width agrees with its drawing.
 */
#include "sheetlabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <sheet/line/shownline.h>
#include <sheet/text/composition.h>

#include <cmath>

namespace {
// An inch is 1440 twips or 25.4 mm, which makes about 56.69 twips to the millimetre.
constexpr double TwipsPerMillimetre = 1440.0 / 25.4;

// The text without the marks that set its typed parts apart, which are never drawn.
QString withoutIsolates(QString line)
{
    namespace text = sheet::text;
    line.removeIf([](QChar character) {
        const char16_t code = character.unicode();
        return code == text::leftToRightIsolate || code == text::rightToLeftIsolate ||
               code == text::firstStrongIsolate || code == text::popDirectionalIsolate;
    });
    return line;
}
} // namespace

int millimetresToPixels(double millimetres)
{
    return forms::toPixels(millimetres * TwipsPerMillimetre);
}

double pixelsToMillimetres(int pixels)
{
    return forms::toTwips(pixels) / TwipsPerMillimetre;
}

SheetLabel::SheetLabel(QWidget* parent, const QString& fontName, float fontSize, bool bold)
    : forms::Label(parent)
    , m_fontName(fontName)
    , m_fontSize(fontSize)
    , m_bold(bold)
{
    setFont(forms::designFont(fontName, fontSize, bold));
    setAutoSize(true);
}

// Read back from whole pixels, so it moves in pixel steps, unlike the stored left and top.
float SheetLabel::widthMm() const
{
    return float(pixelsToMillimetres(QWidget::width()));
}

void SheetLabel::setFontSize(float points)
{
    if (points == m_fontSize)
        return;
    m_fontSize = points;
    setFont(forms::designFont(m_fontName, points, m_bold));
}

QSize SheetLabel::sizeHint() const
{
    QSize hint = forms::Label::sizeHint();
    // Marks alone do not change the text, so both sides are compared without them; only a line
    // that really differs is measured here.
    if (withoutIsolates(m_shown) != withoutIsolates(caption())) {
        const QFontMetricsF metrics(font(), this);
        hint.setWidth(int(std::ceil(sheet::text::shownWidth(metrics, m_shown))));
    }
    return hint;
}

void SheetLabel::moveToMm(float left, float top)
{
    // Kept as given, so that positions computed from them do not gather pixel rounding.
    m_left = left;
    m_top = top;
    move(millimetresToPixels(left), millimetresToPixels(top));
}

void SheetLabel::setCaption(const QString& caption, const QString& shown)
{
    // Set before the base call, so that a size hint asked for during it already measures the new
    // line.
    m_shown = shown;
    forms::Label::setCaption(caption);
    // The shown line can change under the same caption, as when PrintFrm fits the respondent's
    // row, and must still be redrawn.
    update();
}

void SheetLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // On the baseline of the label's own font, as the printer draws it: a mark served by
    // another font must not move the text down.
    sheet::text::drawShownLine(painter, QPointF(0, QFontMetricsF(font()).ascent()), m_shown,
                               QWidget::width());
}

#include "sheetlabel.h"

#include <forms/forms.h>

namespace {
constexpr double TwipsPerMillimetre = 1440.0 / 25.4;
}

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

float SheetLabel::widthMm() const
{
    return float(pixelsToMillimetres(QWidget::width()));
}

float SheetLabel::heightMm() const
{
    return float(pixelsToMillimetres(QWidget::height()));
}

void SheetLabel::moveToMm(float left, float top)
{
    m_left = left;
    m_top = top;
    move(millimetresToPixels(left), millimetresToPixels(top));
}

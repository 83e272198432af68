#pragma once

#include <forms/controls.h>

// A label of the result sheet, placed in millimetres. Its size follows its caption in its font
// as soon as the caption is set.
class SheetLabel final : public forms::Label
{
    Q_OBJECT

public:
    SheetLabel(QWidget* parent, const QString& fontName, float fontSize, bool bold);

    // The caption is what the sheet says and what is printed; shown is the same text as it is
    // drawn, with the typed parts marked as isolates for layout (the marks are never drawn).
    void setCaption(const QString& caption) override { setCaption(caption, caption); }
    void setCaption(const QString& caption, const QString& shown);
    QString shownText() const { return m_shown; }

    QString fontName() const { return m_fontName; }
    float fontSize() const { return m_fontSize; }
    bool fontBold() const { return m_bold; }
    // Another size of the label's typeface; the label's size follows it.
    void setFontSize(float points);

    // Millimetres on the sheet, single precision as the layout computes them.
    float leftMm() const { return m_left; }
    float topMm() const { return m_top; }
    float widthMm() const;
    void moveToMm(float left, float top);

    // As wide as what it draws: the caption, or the shorter line drawn where the caption is
    // cut to fit.
    QSize sizeHint() const override;

protected:
    // Always one line, left to right, whatever the typed parts hold.
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_shown;
    QString m_fontName;
    float m_fontSize;
    bool m_bold;
    float m_left = 0;
    float m_top = 0;
};

// Conversions between the sheet's millimetres and the screen's pixels.
int millimetresToPixels(double millimetres);
double pixelsToMillimetres(int pixels);

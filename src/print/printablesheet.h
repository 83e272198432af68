#pragma once

#include "printerport.h"

#include <QLineF>
#include <QString>

namespace print {

// What the print command reads from the result sheet, and the one thing it writes back.
// Labels and rules are counted from 0; positions are in the sheet's unit, font sizes in points.
class PrintableSheet
{
public:
    virtual ~PrintableSheet() = default;

    virtual ScaleMode scaleMode() const { return ScaleMode::Millimetre; }

    virtual int labelCount() const = 0;
    virtual bool labelVisible(int index) const = 0;
    virtual QString labelCaption(int index) const = 0;
    virtual void setLabelCaption(int index, const QString& caption) = 0;
    // The caption as the sheet draws it, which is what goes on paper: the same words, with the
    // marks that set its typed parts apart for layout (never drawn themselves).
    virtual QString labelText(int index) const { return labelCaption(index); }
    virtual QString labelFontName(int index) const = 0;
    virtual bool labelFontBold(int index) const = 0;
    virtual float labelFontSize(int index) const = 0;
    virtual float labelLeft(int index) const = 0;
    virtual float labelTop(int index) const = 0;

    virtual int lineCount() const = 0;
    // From (X1, Y1) to (X2, Y2).
    virtual QLineF line(int index) const = 0;
};

} // namespace print

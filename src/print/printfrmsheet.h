/*
 * Declares the adapter between the sheet window and the print code, which sees only the
 * PrintableSheet interface.
 */
#pragma once

#include "printablesheet.h"

// Declared outside the namespace, where the window class lives; a reference needs no more than
// this, so users of the header do not pull in the window's own.
class PrintFrm;

namespace print {

// The result sheet window as the print command reads it.
class PrintFrmSheet final : public PrintableSheet
{
public:
    explicit PrintFrmSheet(PrintFrm& sheet);

    int labelCount() const override;
    bool labelVisible(int index) const override;
    QString labelCaption(int index) const override;
    void setLabelCaption(int index, const QString& caption) override;
    QString labelText(int index) const override;
    QString labelFontName(int index) const override;
    bool labelFontBold(int index) const override;
    float labelFontSize(int index) const override;
    float labelLeft(int index) const override;
    float labelTop(int index) const override;
    int lineCount() const override;
    QLineF line(int index) const override;

private:
    // Not owned; must outlive this object.
    PrintFrm& m_sheet;
};

} // namespace print

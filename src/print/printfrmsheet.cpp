/*
 * Lets the print command read the result sheet window through the PrintableSheet interface. Each
 * call goes straight to the window's labels and lines and nothing is cached, so a caption set here
 * is what a later read asks the label for.
 */
#include "printfrmsheet.h"

#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>

namespace print {

// Keeps a reference and does not own the window, which must outlive this object.
PrintFrmSheet::PrintFrmSheet(PrintFrm& sheet)
    : m_sheet(sheet)
{
}

int PrintFrmSheet::labelCount() const
{
    // Valid label indexes run from 0 to this count less 1; the methods below index the container
    // without checking.
    return int(m_sheet.Label1.size());
}

bool PrintFrmSheet::labelVisible(int index) const
{
    // Visible on the sheet, whether or not the sheet itself is on screen at this moment.
    const SheetLabel* label = m_sheet.Label1[std::size_t(index)];
    return label->isVisibleTo(&m_sheet);
}

QString PrintFrmSheet::labelCaption(int index) const
{
    return m_sheet.Label1[std::size_t(index)]->caption();
}

void PrintFrmSheet::setLabelCaption(int index, const QString& caption)
{
    m_sheet.Label1[std::size_t(index)]->setCaption(caption);
}

QString PrintFrmSheet::labelText(int index) const
{
    // Asks the label for its shown text, not its caption, since the two can differ in layout
    // marks.
    return m_sheet.Label1[std::size_t(index)]->shownText();
}

QString PrintFrmSheet::labelFontName(int index) const
{
    return m_sheet.Label1[std::size_t(index)]->fontName();
}

bool PrintFrmSheet::labelFontBold(int index) const
{
    return m_sheet.Label1[std::size_t(index)]->fontBold();
}

float PrintFrmSheet::labelFontSize(int index) const
{
    return m_sheet.Label1[std::size_t(index)]->fontSize();
}

float PrintFrmSheet::labelLeft(int index) const
{
    return m_sheet.Label1[std::size_t(index)]->leftMm();
}

float PrintFrmSheet::labelTop(int index) const
{
    return m_sheet.Label1[std::size_t(index)]->topMm();
}

int PrintFrmSheet::lineCount() const
{
    return int(m_sheet.Line1.size());
}

QLineF PrintFrmSheet::line(int index) const
{
    return m_sheet.Line1[std::size_t(index)];
}

} // namespace print

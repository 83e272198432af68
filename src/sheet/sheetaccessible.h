#pragma once

#include <QString>

class PrintFrm;

// The result sheet as a screen reader reads it: one document whose text is the sheet's visible
// labels in reading order, top to bottom and left to right, each line of the sheet a line of
// the text, so that reading it all reads the whole sheet, the date line included.
namespace sheet {

// The document's text: the labels' captions as the sheet shows them, the respondent's names
// whole where the sheet cuts them to fit. Labels on one line are joined by a space where the
// first does not end in one.
QString readingText(const PrintFrm& sheet);

// For the sheet, once it is built: a reading Qt made of it while it was being made goes.
void installSheetAccessible(PrintFrm& sheet);

} // namespace sheet

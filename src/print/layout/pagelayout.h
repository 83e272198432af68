#pragma once

#include "pagedrawing.h"
#include <sheet/value/sheetvalue.h>

#include <QSizeF>

namespace print {

// The page that prints the sheet at 1.5 times its size, which turns its 140 x 198 mm into A4:
// every shown label in index order as a text at 1.5 times its place and font size, then every
// rule at 1.5 times its end points. A label whose caption is exactly "глазами." is printed as
// "   глазами." and takes that caption on the sheet (sheet::printedCaption), so a later print
// finds it padded and prints it unchanged.
PageDrawing layOut(const sheet::SheetValue& sheet);

// The room the page takes on paper, in millimetres from the paper's top left corner: to the far
// ends of its rules, their pen included, and to the foot of its lowest line of text. A line of
// text runs on to the right until the paper ends, so only where it starts counts; it stands
// 1.2 times its font's size high, more than the ascent and descent of the typefaces the sheet
// uses. A paper at least this size holds the whole page.
QSizeF neededSize(const PageDrawing& page);

} // namespace print

#pragma once

#include "pagedrawing.h"
#include <sheet/value/sheetvalue.h>

namespace print {

// The page that prints the sheet at 1.5 times its size, which turns its 140 x 198 mm into A4:
// every shown label in index order as a text at 1.5 times its place and font size, then every
// rule at 1.5 times its end points. A label whose caption is exactly "глазами." is printed as
// "   глазами." and takes that caption on the sheet (sheet::printedCaption), so a later print
// finds it padded and prints it unchanged.
PageDrawing layOut(const sheet::SheetValue& sheet);

} // namespace print

#pragma once

#include "pdftools.h"
#include <sheet/value/sheetvalue.h>

// Compares a printed page with the sheet it came from, at 1.5 times. Each check returns what
// is wrong, or an empty string.
namespace pagecheck {

// The label's first word starts at 1.5 times the label's place and has the width of that word
// in the label's typeface and weight at 1.5 times its size.
QString label(const pdftools::Page& page, const sheet::SheetValue::Label& label);
// Every shown caption's words are on the page, and nothing else.
QString text(const pdftools::Page& page, const sheet::SheetValue& sheet);
// A dark line runs between 1.5 times the rule's end points.
QString rule(const QImage& page, int dotsPerInch, const QLineF& rule);
// The rule is drawn solid: along its whole length each column of pixels across it holds a dark
// pixel (below 64 of 255), and the ink across it adds up to 0.1 to 0.4 mm.
QString solidRule(const QImage& page, int dotsPerInch, const QLineF& rule);
// The words whose tops lie on the row of a label's top, from left to right.
QList<pdftools::Word> row(const pdftools::Page& page, const sheet::SheetValue::Label& label);
// The fonts used: the families that serve the sheet's typefaces, bold where a label is bold.
QStringList expectedFonts(const sheet::SheetValue& sheet);

} // namespace pagecheck

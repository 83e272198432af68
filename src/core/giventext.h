#pragma once

#include <QStringView>

// What counts as a text given in answer, wherever the program decides it: the pages' forward
// buttons and the sheet's wording go by this one rule.
namespace core {

// Whether the text answers at all. Control characters (tab, NUL, DEL and the like), format
// characters (direction marks and isolates, joiners, the byte order mark, a soft hyphen) and
// noncharacters (U+FFFE, U+FFFF) draw nothing and say nothing, so a text made only of them is
// no answer, as an empty one is not. Any other character answers, a space and a line break
// (core/linebreaks.h) among them, and so do the few format characters that draw a sign of
// their own (the Arabic number and end-of-verse signs).
bool isGiven(QStringView text);

} // namespace core

#pragma once

#include <QString>
#include <QStringView>

// What the program counts as one line break, wherever text is typed, pasted, dropped or
// composed: LF, CR, CR LF (one break, not two), VT, FF, NEL, and Unicode's line and paragraph
// separators. Every text box and the sheet's wording go by this one definition.
namespace core {

bool isLineBreak(QChar character);

// How many UTF-16 units the line break that starts at position takes: 2 for CR LF, 1 for any
// other break, 0 where none starts.
qsizetype lineBreakAt(QStringView text, qsizetype position);

// The text with each line break replaced by replacement, CR LF by one. Text without a line
// break comes back as it is.
QString replaceLineBreaks(const QString& text, QChar replacement);

} // namespace core

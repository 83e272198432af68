#pragma once

#include <QString>
#include <QValidator>

namespace wizard {

// How much of text fits in room UTF-16 units without ending in the middle of a character: a
// surrogate pair is kept whole or not at all.
qsizetype wholeCharacters(QStringView text, qsizetype room);

// Whether position falls between the two halves of a surrogate pair.
bool splitsPair(QStringView text, qsizetype position);

// Keeps a one-line box on one line whatever path the text came by (typing, paste, drop, input
// method): each line break (CR, LF, CRLF, line and paragraph separators) becomes a space, and
// half a character that a length limit cut off goes.
class SingleLine final : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};

} // namespace wizard

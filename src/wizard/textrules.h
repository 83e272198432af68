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
// method): each line break (core/linebreaks.h) becomes a space, and a lost half of a character
// goes. With a limit, the box then takes at most that many UTF-16 units, counted after the
// line breaks have become spaces: what does not fit goes from the end of the newest change,
// whole characters at a time, and a change of which nothing fits is refused, so the box's undo
// history stays. The box itself is given no length of its own, which would cut a pasted CR LF
// as two units before it became one space.
class SingleLine final : public QValidator
{
    Q_OBJECT

public:
    explicit SingleLine(QObject* parent, int limit = 0);

    State validate(QString& input, int& position) const override;

private:
    int m_limit;
    // The text last let through; a change that leaves it as it was is refused instead.
    mutable QString m_accepted;
};

} // namespace wizard

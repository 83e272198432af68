#include "textrules.h"

#include <core/linebreaks.h>

#include <algorithm>

namespace wizard {

bool splitsPair(QStringView text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate() &&
           text[position].isLowSurrogate();
}

qsizetype wholeCharacters(QStringView text, qsizetype room)
{
    if (room <= 0)
        return 0;
    if (room >= text.size())
        return text.size();
    return splitsPair(text, room) ? room - 1 : room;
}

SingleLine::SingleLine(QObject* parent, int limit)
    : QValidator(parent)
    , m_limit(limit)
{
}

QValidator::State SingleLine::validate(QString& input, int& position) const
{
    QString kept;
    kept.reserve(input.size());
    int cursor = position;
    for (qsizetype at = 0; at < input.size(); ++at) {
        const QChar character = input[at];
        if (character.isSurrogate() && !splitsPair(input, at) && !splitsPair(input, at + 1)) {
            if (at < position)
                --cursor;
            continue;
        }
        const qsizetype lineBreak = core::lineBreakAt(input, at);
        if (lineBreak == 0) {
            kept.append(character);
            continue;
        }
        kept.append(u' ');
        if (lineBreak == 2) {
            // The CR of a CR LF goes; its LF becomes the one space.
            if (at < position)
                --cursor;
            ++at;
        }
    }

    const qsizetype excess = m_limit > 0 ? kept.size() - m_limit : 0;
    if (excess > 0) {
        // The newest change ends at the cursor; what does not fit goes from its end.
        qsizetype end = std::clamp<qsizetype>(cursor, excess, kept.size());
        qsizetype start = end - excess;
        if (splitsPair(kept, start))
            --start;
        if (splitsPair(kept, end))
            ++end;
        kept.remove(start, end - start);
        cursor = int(start);
    }

    if (kept == input) {
        m_accepted = kept;
        return Acceptable;
    }
    if (kept == m_accepted)
        return Invalid; // nothing of the change fits: the box stays as it was
    input = kept;
    position = cursor;
    m_accepted = kept;
    return Acceptable;
}

} // namespace wizard

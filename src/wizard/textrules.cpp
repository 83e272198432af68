#include "textrules.h"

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

QValidator::State SingleLine::validate(QString& input, int& position) const
{
    QString kept;
    kept.reserve(input.size());
    int cursor = position;
    for (qsizetype at = 0; at < input.size(); ++at) {
        const QChar character = input[at];
        const bool lostHalf =
            character.isSurrogate() && !splitsPair(input, at) && !splitsPair(input, at + 1);
        const bool crlf = character == u'\r' && at + 1 < input.size() && input[at + 1] == u'\n';
        if (lostHalf || crlf) {
            // A lost half, or the CR of a CRLF whose LF becomes the one space.
            if (at < position)
                --cursor;
            continue;
        }
        switch (character.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x0085: // next line
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            kept.append(u' ');
            break;
        default:
            kept.append(character);
        }
    }
    if (kept != input) {
        input = kept;
        position = cursor;
    }
    return Acceptable;
}

} // namespace wizard

/*
 * Recognises line breaks and replaces them; replaceLineBreaks() steps through the text by the
 * lengths lineBreakAt() reports.
 */
#include "linebreaks.h"

#include <algorithm>

namespace core {

bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return true;
    default:
        return false;
    }
}

// Asked about the LF inside a CR LF pair, this gives 1, so a scan has to reach the CR first to
// count the pair once.
qsizetype lineBreakAt(QStringView text, qsizetype position)
{
    if (position < 0 || position >= text.size() || !isLineBreak(text[position]))
        return 0;
    const bool crlf =
        text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n';
    return crlf ? 2 : 1;
}

QString replaceLineBreaks(const QString& text, QChar replacement)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString replaced;
    replaced.reserve(text.size());
    // With a space as replacement, "a\r\nb" becomes "a b": the pair adds one space and moves the
    // position on by 2.
    for (qsizetype at = 0; at < text.size();) {
        if (const qsizetype length = lineBreakAt(text, at)) {
            replaced += replacement;
            at += length;
        } else {
            replaced += text[at++];
        }
    }
    return replaced;
}

} // namespace core

/*
 * Decides whether a text holds an answer by walking it one code point at a time and stopping at
 * the first that counts; an empty text gives false.
 */
#include "giventext.h"

#include "linebreaks.h"

#include <QChar>

namespace core {

namespace {

// Format characters that are drawn: the signs that stand before a number or a verse mark.
bool drawsASign(char32_t code)
{
    return (code >= 0x0600 && code <= 0x0605) || code == 0x06DD || code == 0x070F ||
           code == 0x0890 || code == 0x0891 || code == 0x08E2 || code == 0x110BD || code == 0x110CD;
}

bool answers(char32_t code)
{
    // Tested before the category, since LF, CR and NEL are control characters and would be refused
    // below.
    if (code <= 0xFFFF && isLineBreak(QChar(char16_t(code))))
        return true;
    if (QChar::isNonCharacter(code))
        return false;
    switch (QChar::category(code)) {
    case QChar::Other_Control:
        return false;
    case QChar::Other_Format:
        return drawsASign(code);
    default:
        return true;
    }
}

} // namespace

bool isGiven(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t code = text[at].unicode();
        // A lone surrogate keeps its own value, reaches the default case and answers.
        if (QChar::isHighSurrogate(code) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (answers(code))
            return true;
    }
    return false;
}

} // namespace core

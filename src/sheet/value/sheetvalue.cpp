/*
 * Gives the closing word three leading spaces for paper; the exact comparison prevents padding it
 * twice.
 */
#include <sheet/value/sheetvalue.h>

#include <sheet/text/composition.h>

using namespace Qt::StringLiterals;

namespace sheet {

std::optional<QString> printedCaption(const QString& caption)
{
    if (caption != text::closingWord)
        return std::nullopt;
    return u"   "_s + text::closingWord;
}

} // namespace sheet

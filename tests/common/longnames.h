#pragma once

#include <QList>
#include <QString>

// Long names a respondent can have, as they go into the three boxes of the respondent page:
// the sheet and the printed page keep each whole with its age, or cut it only at the smallest
// type.
namespace longnames {

enum class Fit
{
    // Whole at the design's size of type.
    AtTheDesignSize,
    // Whole at a smaller size, not below the smallest.
    Smaller,
    // At the smallest size, the names cut before the age with an ellipsis.
    Cut,
};

struct LongName
{
    const char* row;
    QString surname;
    QString name;
    QString patronymic;
    // Of the three names with a space between them, as the row says.
    qsizetype length;
    Fit fit;

    QString whole() const { return surname + u' ' + name + u' ' + patronymic; }
};

inline QList<LongName> table()
{
    using namespace Qt::StringLiterals;
    const QString arabic = u"عبد الرحمن"_s;
    return {
        {"the usual name, 22 characters", u"Петрова"_s, u"Анна"_s, u"Сергеевна"_s, 22,
         Fit::AtTheDesignSize},
        {"48 characters, hyphenated", u"Шереметьева-Голенищева"_s, u"Анна-Мария"_s,
         u"Константиновна"_s, 48, Fit::AtTheDesignSize},
        {"67 characters, hyphenated", u"Мусина-Пушкина-Голенищева-Кутузова"_s,
         u"Александра-Виктория"_s, u"Вячеславовна"_s, 67, Fit::Smaller},
        {"120 characters, hyphenated",
         u"Мусина-Пушкина-Голенищева-Кутузова-Шереметева-Оболенская-Трубецкая-Татищева"_s,
         u"Александра-Виктория-Елизавета"_s, u"Константиновна"_s, 120, Fit::Cut},
        {"300 characters, hyphenated", u"Голенищева-Кутузова-"_s.repeated(13) + u"Оболенская"_s,
         u"Александра-Мария"_s, u"Вячеславовна"_s, 300, Fit::Cut},
        {"a surname of one word of 300 letters, 315 characters in all", u"Ж"_s.repeated(300),
         u"Мария"_s, u"Петровна"_s, 315, Fit::Cut},
        {"an Arabic name of 142 characters", QString(arabic + u' ').repeated(10) + arabic.left(10),
         arabic, arabic, 142, Fit::Cut},
    };
}

} // namespace longnames

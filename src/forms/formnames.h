#pragma once

#include <QStringList>

// The names of the survey's child forms, by which one subsystem reaches another's form.
namespace formnames {
inline const QString TestFrm = QStringLiteral("TestFrm");
inline const QString PrintFrm = QStringLiteral("PrintFrm");
// The respondent page and the seven question pages, in survey order.
inline const QStringList pages()
{
    return {QStringLiteral("TestFrm"),  QStringLiteral("TestFrm1"), QStringLiteral("TestFrm2"),
            QStringLiteral("TestFrm3"), QStringLiteral("TestFrm4"), QStringLiteral("TestFrm5"),
            QStringLiteral("TestFrm6"), QStringLiteral("TestFrm7")};
}
} // namespace formnames

/*
 * Holds the Russian month names by month number and lists them; the strings are empty until
 * fillMonthNames() has run.
 */
#include "mainmdl.h"

#include <QStringList>

using namespace Qt::StringLiterals;

std::array<QString, 13> MonthNames;

void fillMonthNames()
{
    MonthNames[1] = u"января"_s;
    MonthNames[2] = u"февраля"_s;
    MonthNames[3] = u"марта"_s;
    MonthNames[4] = u"апреля"_s;
    MonthNames[5] = u"мая"_s;
    MonthNames[6] = u"июня"_s;
    MonthNames[7] = u"июля"_s;
    MonthNames[8] = u"августа"_s;
    MonthNames[9] = u"сентября"_s;
    MonthNames[10] = u"октября"_s;
    MonthNames[11] = u"ноября"_s;
    MonthNames[12] = u"декабря"_s;
}

QStringList monthNameList()
{
    // Skipping element 0 puts month 1 at list index 0.
    return QStringList(MonthNames.begin() + 1, MonthNames.end());
}

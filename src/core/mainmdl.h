#pragma once

#include <QString>

#include <array>

// The program's one global table: the month names in the genitive case, as they follow a day
// number in a Russian date. Indices run from 1 to 12; element 0 is never used.
extern std::array<QString, 13> MonthNames;

// Fills MonthNames: the first step of Main, once the application is prepared and before any
// window exists.
void fillMonthNames();

// The genitive names as a list from January to December.
QStringList monthNameList();

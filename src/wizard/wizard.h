#pragma once

#include "pagerow.h"

#include <wizard/answers/answers.h>

#include <QLatin1StringView>
#include <QStringList>

#include <span>

namespace forms {
class Form;
}

namespace wizard {

// The respondent page and the seven question pages in survey order, one row each.
std::span<const Page> pages();
QStringList pageNames();

// What follows the page that finishes the survey: the result sheet, which belongs to another
// subsystem and is reached by its name.
inline constexpr QLatin1StringView afterLastPage{"PrintFrm"};

// The page of this row, its forward and back taken as the steps below.
forms::Form* createPage(const Page& row);

// Makes every page known to the forms runtime by name.
void registerPages();

// Every page's answer, read now from the pages' controls; a reference to a page that is not
// loaded loads it, as every form reference does.
Answers answers();

// Forward: the next page takes this page's place, size and icon; this page is hidden with all
// its entries, and the next one shown.
void stepForward(forms::Form& page);

// "Готово" on the last page: it is hidden with its entries and what follows the survey shown.
void finish(forms::Form& page);

// Back: the page before shows at the place and size of the page that is closing.
void handBack(forms::Form& page);

} // namespace wizard

#pragma once

#include <QLatin1StringView>
#include <QStringList>

#include <span>

namespace forms {
class Form;
}

namespace wizard {

// One page of the survey and its neighbours; an empty name means there is none.
struct Page
{
    QLatin1StringView name;
    forms::Form* (*create)();
    QLatin1StringView previous;
    QLatin1StringView next;
};

// The respondent page and the seven question pages in survey order. The last page leads to
// the result sheet, which belongs to another subsystem and is reached by its name.
std::span<const Page> pages();
QStringList pageNames();

// Makes every page known to the forms runtime by name.
void registerPages();

// Forward: the next page takes this page's place, size and icon; this page is hidden with all
// its entries, and the next one shown.
void stepForward(forms::Form& page);

// "Готово" on the last page: it is hidden with its entries and what follows the survey shown.
void finish(forms::Form& page);

// Back: the page before shows at the place and size of the page that is closing.
void handBack(forms::Form& page);

} // namespace wizard

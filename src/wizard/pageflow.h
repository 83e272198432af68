#pragma once

namespace forms {
class Form;
}

namespace wizard {

// Forward: the next page takes this page's place, size and icon; this page is hidden with all
// its entries, and the next one shown.
void stepForward(forms::Form& page, forms::Form& next);

// Back: the page before shows at the place and size of the page that is closing.
void handBack(forms::Form& page, forms::Form& previous);

} // namespace wizard

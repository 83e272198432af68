/*
 * Swaps one survey page for another on screen by giving the arriving page the position and size of
 * the leaving one.
 */
#include "pageflow.h"

#include <forms/form.h>

namespace wizard {

void stepForward(forms::Form& page, forms::Form& next)
{
    next.move(page.left(), page.top(), page.width(), page.height());
    next.setIcon(page.icon());
    page.hide();
    next.show();
}

void handBack(forms::Form& page, forms::Form& previous)
{
    previous.move(page.left(), page.top(), page.width(), page.height());
    previous.show();
}

} // namespace wizard

#include "wizard.h"

#include "testfrm.h"
#include "testfrm1.h"
#include "testfrm2.h"
#include "testfrm3.h"
#include "testfrm4.h"
#include "testfrm5.h"
#include "testfrm6.h"
#include "testfrm7.h"

#include <forms/forms.h>

namespace wizard {

namespace {
template <class Page> void registerPage()
{
    forms::Forms::instance().registerForm(QString::fromLatin1(Page::FormName),
                                          [] { return new Page; });
}
} // namespace

void registerPages()
{
    registerPage<TestFrm>();
    registerPage<TestFrm1>();
    registerPage<TestFrm2>();
    registerPage<TestFrm3>();
    registerPage<TestFrm4>();
    registerPage<TestFrm5>();
    registerPage<TestFrm6>();
    registerPage<TestFrm7>();
}

} // namespace wizard

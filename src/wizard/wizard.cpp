#include "wizard.h"

#include "testfrm.h"
#include "testfrm1.h"
#include "testfrm4.h"
#include "testfrm7.h"
#include "textquestionpage.h"

#include <forms/forms.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wizard {

namespace {

template <class T> forms::Form* create()
{
    return new T;
}

template <int Index> forms::Form* createText()
{
    return new TextQuestionPage(textQuestions[Index]);
}

constexpr Page table[] = {
    {"TestFrm"_L1, create<TestFrm>, {}, "TestFrm1"_L1},
    {"TestFrm1"_L1, create<TestFrm1>, "TestFrm"_L1, "TestFrm2"_L1},
    {"TestFrm2"_L1, createText<0>, "TestFrm1"_L1, "TestFrm3"_L1},
    {"TestFrm3"_L1, createText<1>, "TestFrm2"_L1, "TestFrm4"_L1},
    {"TestFrm4"_L1, create<TestFrm4>, "TestFrm3"_L1, "TestFrm5"_L1},
    {"TestFrm5"_L1, createText<2>, "TestFrm4"_L1, "TestFrm6"_L1},
    {"TestFrm6"_L1, createText<3>, "TestFrm5"_L1, "TestFrm7"_L1},
    {"TestFrm7"_L1, create<TestFrm7>, "TestFrm6"_L1, "PrintFrm"_L1},
};

const Page& entry(const forms::Form& page)
{
    const auto* found = std::find_if(std::begin(table), std::end(table),
                                     [&](const Page& row) { return row.name == page.formName(); });
    Q_ASSERT_X(found != std::end(table), "wizard", "not a page of the survey");
    return *found;
}

forms::Form& form(QLatin1StringView name)
{
    return forms::Forms::instance().form(QString(name));
}

} // namespace

std::span<const Page> pages()
{
    return table;
}

QStringList pageNames()
{
    QStringList names;
    for (const Page& page : table)
        names.append(QString(page.name));
    return names;
}

void registerPages()
{
    for (const Page& page : table)
        forms::Forms::instance().registerForm(QString(page.name), page.create);
}

void stepForward(forms::Form& page)
{
    forms::Form& next = form(entry(page).next);
    next.moveTwips(page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight());
    next.setIcon(page.icon());
    page.hideForm();
    next.showForm();
}

void finish(forms::Form& page)
{
    page.hideForm();
    form(entry(page).next).showForm();
}

void handBack(forms::Form& page)
{
    forms::Form& previous = form(entry(page).previous);
    previous.moveTwips(page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight());
    previous.showForm();
}

} // namespace wizard

/*
 * Holds the survey as one table of pages and derives creation, navigation and the collecting of
 * answers from it. registerPages() gives the form registry a factory for each row, and
 * createPage() connects the new page's signals to stepForward(), finish() or handBack(). These
 * find the neighbouring page by its place in the table, so the order of rows is the order of the
 * survey. answers() walks the same rows and lets each page fill its own member. Registration has
 * to come before anything that fetches a form by name.
 */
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

// Gives every page class the same function signature, so that a row can hold its constructor as a
// plain pointer.
template <class T> SurveyPage* create(const Page& row)
{
    return new T(row);
}

// Reads the answer of a page of class T by its reading function into its member of Answers.
template <class T, auto member, auto read> void give(const forms::Form& page, Answers& answers)
{
    // The cast is unchecked: the class named here must be the one that the same row's create
    // function builds.
    answers.*member = (static_cast<const T&>(page).*read)();
}

// The free-text pages: the lack, the valued, the traits, the duties.
constexpr TextDesign textDesigns[] = {
    {u"Каких качеств не хватает современному учителю?", 360, 240, 5580, 270, 11.25, Fit::Text, 57,
     false, 360, 1680, 5415, 525, false},
    {u"Что Вы цените больше всего в современном учителе?", 360, 240, 5415, 240, 9.75, Fit::Text, 31,
     true, 1320, 1920, 3375, 285, false},
    {u"Перечислите нравственные черты характера, которыми должен обладать современный учитель.",
     240, 120, 5775, 480, 9.75, Fit::Wrap, 60, false, 360, 1440, 5415, 525, true},
    {u"Перечислите права и обязанности, которыми должен обладать современный педагог.", 360, 120,
     5535, 480, 9.75, Fit::Wrap, 60, false, 360, 1440, 5415, 525, true},
};

// "Вопрос N из 7": the pages between the personal data and the last question.
constexpr int questionCount = 7;

// A new page goes in at its place in the sequence, with create and give naming the same class.
// Rows of TextQuestionPage also need a design, and the numbers of later questions shift. Only the
// last row finishes the survey.
constexpr Page table[] = {
    {"TestFrm"_L1, create<TestFrm>, 0, 0, u"Данные пользователя", nullptr, Answer::PersonalData,
     give<TestFrm, &Answers::respondent, &TestFrm::respondent>, false},
    {"TestFrm1"_L1, create<TestFrm1>, 1, questionCount, u"", nullptr, Answer::QualityKinds,
     give<TestFrm1, &Answers::qualities, &TestFrm1::qualities>, false},
    {"TestFrm2"_L1, create<TextQuestionPage>, 2, questionCount, u"", &textDesigns[0], Answer::Lack,
     give<TextQuestionPage, &Answers::lack, &TextQuestionPage::text>, false},
    {"TestFrm3"_L1, create<TextQuestionPage>, 3, questionCount, u"", &textDesigns[1],
     Answer::Valued, give<TextQuestionPage, &Answers::valued, &TextQuestionPage::text>, false},
    {"TestFrm4"_L1, create<TestFrm4>, 4, questionCount, u"", nullptr, Answer::ImageInfluence,
     give<TestFrm4, &Answers::influence, &TestFrm4::influence>, false},
    {"TestFrm5"_L1, create<TextQuestionPage>, 5, questionCount, u"", &textDesigns[2],
     Answer::Traits, give<TextQuestionPage, &Answers::traits, &TextQuestionPage::text>, false},
    {"TestFrm6"_L1, create<TextQuestionPage>, 6, questionCount, u"", &textDesigns[3],
     Answer::Duties, give<TextQuestionPage, &Answers::duties, &TextQuestionPage::text>, false},
    {"TestFrm7"_L1, create<TestFrm7>, 0, 0, u"Последний вопрос", nullptr, Answer::OutwardLooks,
     give<TestFrm7, &Answers::looks, &TestFrm7::looks>, true},
};

// Returns a pointer into the table itself, not a copy, because next() and previous() step from it
// to the adjacent rows. The page's form name must match a row; only debug builds check this.
const Page* row(const forms::Form& page)
{
    const auto* found = std::find_if(std::begin(table), std::end(table),
                                     [&](const Page& row) { return row.name == page.formName(); });
    Q_ASSERT_X(found != std::end(table), "wizard", "not a page of the survey");
    return found;
}

forms::Form& form(QLatin1StringView name)
{
    return forms::Forms::instance().form(QString(name));
}

// The page after this one; the last page's is the sheet.
QLatin1StringView next(const forms::Form& page)
{
    const Page* found = row(page);
    // From TestFrm3 this gives TestFrm4; from TestFrm7 the following position is the table's end,
    // so the sheet's name is returned.
    return found + 1 == std::end(table) ? afterLastPage : (found + 1)->name;
}

QLatin1StringView previous(const forms::Form& page)
{
    const Page* found = row(page);
    // The first row has nothing before it, so callers must not ask for the page before TestFrm.
    Q_ASSERT_X(found != std::begin(table), "wizard", "no page lies before the first");
    return (found - 1)->name;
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

forms::Form* createPage(const Page& row)
{
    SurveyPage* page = row.create(row);
    const bool finishes = row.finishes;
    // The page is also the context object of both connections, so they end with it and the
    // captured pointer is never used after the page is gone.
    QObject::connect(page, &SurveyPage::forward, page, [page, finishes] {
        if (finishes)
            finish(*page);
        else
            stepForward(*page);
    });
    QObject::connect(page, &SurveyPage::back, page, [page] { handBack(*page); });
    return page;
}

void registerPages()
{
    // The factory keeps a reference to the table's row, which lives as long as the program. Were
    // row a copy made by the loop, the factory would be left with a dangling reference.
    for (const Page& row : table)
        forms::Forms::instance().registerForm(QString(row.name),
                                              [&row] { return createPage(row); });
}

Answers answers()
{
    Answers answers;
    // Each row writes a different member, so the order does not matter here. The answers are read
    // from the pages' own controls at the moment of the call, whether the pages are visible or
    // not.
    for (const Page& row : table)
        row.give(form(row.name), answers);
    return answers;
}

void stepForward(forms::Form& page)
{
    forms::Form& after = form(next(page));
    // The next page takes over position, size and icon before it is shown, so it appears exactly
    // where the current one stood and the survey looks like a single window.
    after.moveTwips(page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight());
    after.setIcon(page.icon());
    page.hideForm();
    after.showForm();
}

void finish(forms::Form& page)
{
    page.hideForm();
    // Unlike a step between pages, this passes neither position nor icon to the sheet.
    form(afterLastPage).showForm();
}

void handBack(forms::Form& page)
{
    forms::Form& before = form(previous(page));
    // A page moved by the respondent since the last step hands its present place back. The page
    // being left is not hidden here, and its icon is not passed on.
    before.moveTwips(page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight());
    before.showForm();
}

} // namespace wizard

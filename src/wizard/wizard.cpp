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

template <class T> SurveyPage* create(const Page&)
{
    return new T;
}

SurveyPage* createText(const Page& row)
{
    return new TextQuestionPage(row.name, textQuestion(row.answer));
}

constexpr Page table[] = {
    {"TestFrm"_L1, create<TestFrm>, Answer::PersonalData},
    {"TestFrm1"_L1, create<TestFrm1>, Answer::QualityKinds},
    {"TestFrm2"_L1, createText, Answer::Lack},
    {"TestFrm3"_L1, createText, Answer::Valued},
    {"TestFrm4"_L1, create<TestFrm4>, Answer::ImageInfluence},
    {"TestFrm5"_L1, createText, Answer::Traits},
    {"TestFrm6"_L1, createText, Answer::Duties},
    {"TestFrm7"_L1, create<TestFrm7>, Answer::OutwardLooks},
};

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
    return found + 1 == std::end(table) ? afterLastPage : (found + 1)->name;
}

QLatin1StringView previous(const forms::Form& page)
{
    const Page* found = row(page);
    Q_ASSERT_X(found != std::begin(table), "wizard", "no page lies before the first");
    return (found - 1)->name;
}

template <class T> const T& page(const Page& row)
{
    return static_cast<const T&>(form(row.name));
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
    const bool last = &row + 1 == std::end(table);
    QObject::connect(page, &SurveyPage::forward, page, [page, last] {
        if (last)
            finish(*page);
        else
            stepForward(*page);
    });
    QObject::connect(page, &SurveyPage::back, page, [page] { handBack(*page); });
    return page;
}

void registerPages()
{
    for (const Page& row : table)
        forms::Forms::instance().registerForm(QString(row.name),
                                              [&row] { return createPage(row); });
}

Answers answers()
{
    Answers answers;
    for (const Page& row : table) {
        switch (row.answer) {
        case Answer::PersonalData:
            answers.respondent = page<TestFrm>(row).respondent();
            break;
        case Answer::QualityKinds:
            answers.qualities = page<TestFrm1>(row).qualities();
            break;
        case Answer::Lack:
            answers.lack = page<TextQuestionPage>(row).text();
            break;
        case Answer::Valued:
            answers.valued = page<TextQuestionPage>(row).text();
            break;
        case Answer::ImageInfluence:
            answers.influence = page<TestFrm4>(row).influence();
            break;
        case Answer::Traits:
            answers.traits = page<TextQuestionPage>(row).text();
            break;
        case Answer::Duties:
            answers.duties = page<TextQuestionPage>(row).text();
            break;
        case Answer::OutwardLooks:
            answers.looks = page<TestFrm7>(row).looks();
            break;
        }
    }
    return answers;
}

void stepForward(forms::Form& page)
{
    forms::Form& after = form(next(page));
    after.moveTwips(page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight());
    after.setIcon(page.icon());
    page.hideForm();
    after.showForm();
}

void finish(forms::Form& page)
{
    page.hideForm();
    form(next(page)).showForm();
}

void handBack(forms::Form& page)
{
    forms::Form& before = form(previous(page));
    before.moveTwips(page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight());
    before.showForm();
}

} // namespace wizard

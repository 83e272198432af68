#include "surveydriver.h"

#include <forms/forms.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textquestionpage.h>

#include <wizard/textbox.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace surveydriver {

namespace {

// Waits for the page's completion timer to enable the button, then clicks it.
bool press(QPushButton* button)
{
    if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 2000))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

template <class Page> Page& page()
{
    return forms::Forms::get<Page>();
}

} // namespace

void type(QWidget* box, const QString& text)
{
    // QTest::keyClicks takes Latin-1 only; Cyrillic comes as key events carrying their text.
    for (const QChar character : text) {
        const Qt::Key key = character == u'\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, box, key, QString(character), Qt::NoModifier);
    }
}

void clear(QWidget* box)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

bool walkTo(int stop, const Answers& answers)
{
    if (!page<TestFrm>().isShown())
        return false;
    // Each step answers one page and leaves it forward.
    const std::array<std::function<bool()>, 7> steps{
        [&] {
            TestFrm& respondent = page<TestFrm>();
            type(respondent.Text1, answers.surname);
            type(respondent.Text2, answers.name);
            type(respondent.Text3, answers.patronymic);
            QTest::mouseClick(answers.male ? respondent.Option1 : respondent.Option2,
                              Qt::LeftButton);
            return press(respondent.Command1);
        },
        [&] {
            TestFrm1& qualities = page<TestFrm1>();
            for (int index : answers.qualities)
                QTest::mouseClick(qualities.Check1[std::size_t(index)], Qt::LeftButton);
            return press(qualities.Command1);
        },
        [&] {
            type(wizard::textPage("TestFrm2"_L1).Text1, answers.lack);
            return press(wizard::textPage("TestFrm2"_L1).Command1);
        },
        [&] {
            type(wizard::textPage("TestFrm3"_L1).Text1, answers.valued);
            return press(wizard::textPage("TestFrm3"_L1).Command1);
        },
        [&] {
            QTest::mouseClick(page<TestFrm4>().Option1[std::size_t(answers.influence)],
                              Qt::LeftButton);
            return press(page<TestFrm4>().Command1);
        },
        [&] {
            type(wizard::textPage("TestFrm5"_L1).Text1, answers.traits);
            return press(wizard::textPage("TestFrm5"_L1).Command1);
        },
        [&] {
            type(wizard::textPage("TestFrm6"_L1).Text1, answers.duties);
            return press(wizard::textPage("TestFrm6"_L1).Command1);
        },
    };
    for (int step = 0; step < stop && step < int(steps.size()); ++step) {
        if (!steps[std::size_t(step)]())
            return false;
    }
    return true;
}

bool fillToLastPage(const Answers& answers)
{
    return walkTo(7, answers) && answerLastPage(answers);
}

bool answerLastPage(const Answers& answers)
{
    TestFrm7& looks = page<TestFrm7>();
    if (!looks.isShown())
        return false;
    QTest::mouseClick(answers.teacherMale ? looks.Option1 : looks.Option2, Qt::LeftButton);
    QTest::mouseClick(looks.Option4[std::size_t(answers.ageGroup)], Qt::LeftButton);
    QTest::mouseClick(looks.Option5[std::size_t(answers.height)], Qt::LeftButton);
    QTest::mouseClick(looks.Option3[std::size_t(answers.eyes)], Qt::LeftButton);
    QTest::mouseClick(looks.Option3[std::size_t(answers.voice)], Qt::LeftButton);
    return true;
}

bool finish()
{
    return page<TestFrm7>().isShown() && press(page<TestFrm7>().Command1);
}

bool completeSurvey(const Answers& answers)
{
    return fillToLastPage(answers) && finish();
}

} // namespace surveydriver

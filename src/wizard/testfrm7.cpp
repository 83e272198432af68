/*
 * Lays out five sets of options in five frames and turns the selections into one Looks value. Each
 * set has its own button group, whose toggles write the checked id into one slot of m_chosen.
 * Timer1_Timer lets the respondent go forward once all five slots are filled, while looks() reads
 * the buttons and groups directly. Frames have to exist before their options, and options before
 * the groups that collect them.
 */
#include "testfrm7.h"

#include "pageparts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;
using wizard::parts::optionButton;

TestFrm7::TestFrm7(const wizard::Page& row)
    : QuestionPage(row, wizard::parts::QuestionWidth, wizard::parts::QuestionHeight)
{
    setQuestion(u"Опишите современного учителя по следующим параметрам:"_s, 120, 240, 6000, 240,
                9.75, Fit::Text);
    Command1->setFont(forms::designFont(u"MS Sans Serif"_s, 8.25, true));

    Frame1 = wizard::parts::frame(this, u"Пол"_s, 240, 960, 2535, 735);
    Option1 = optionButton(Frame1, u"Мужской"_s, 240, 360, 1095, 255);
    Option2 = optionButton(Frame1, u"Женский"_s, 1320, 360, 1095, 255);

    Frame2 = wizard::parts::frame(this, u"Возраст"_s, 240, 1800, 2535, 2295);
    const std::array<QString, 5> ages{u"20 - 25 лет"_s, u"25 - 30 лет"_s, u"30 - 40 лет"_s,
                                      u"40 - 50 лет"_s, u"старше 50 лет"_s};
    // Five rows 360 apart: the last, index 4, stands at 360 + 4 * 360 = 1800 inside a frame 2295
    // high.
    for (std::size_t index = 0; index < ages.size(); ++index)
        Option4[index] =
            optionButton(Frame2, ages[index], 480, 360 + 360.0 * double(index), 1575, 255);

    Frame3 = wizard::parts::frame(this, u"Рост"_s, 3000, 2400, 3015, 1695);
    const std::array<QString, 4> heights{u"150 - 160 см"_s, u"160 - 170 см"_s, u"170 - 180 см"_s,
                                         u"выше 180 см"_s};
    for (std::size_t index = 0; index < heights.size(); ++index)
        Option5[index] =
            optionButton(Frame3, heights[index], 600, 240 + 360.0 * double(index), 1335, 255);

    Frame4 = wizard::parts::frame(this, u"Цвет глаз"_s, 3000, 960, 1455, 1335);
    Option3[0] = optionButton(Frame4, u"карие"_s, 240, 240, 855, 255);
    Option3[1] = optionButton(Frame4, u"серые"_s, 240, 480, 855, 255);
    Option3[2] = optionButton(Frame4, u"голубые"_s, 240, 720, 975, 255);
    Option3[3] = optionButton(Frame4, u"зеленые"_s, 240, 960, 975, 255);

    // The voices stand top to bottom as 4, 7, 5, 6.
    Frame5 = wizard::parts::frame(this, u"Голос"_s, 4560, 960, 1455, 1335);
    // The index decides which number looks() reports, the third number only where the option
    // stands. Option3[7] is therefore second from the top, at 480, yet still reports 7; reordering
    // the voices on screen means changing positions, not indexes.
    Option3[4] = optionButton(Frame5, u"строгий"_s, 120, 240, 975, 255);
    Option3[5] = optionButton(Frame5, u"мягкий"_s, 120, 720, 975, 255);
    Option3[6] = optionButton(Frame5, u"ласковый"_s, 120, 960, 1095, 255);
    Option3[7] = optionButton(Frame5, u"уверенный"_s, 120, 480, 1215, 255);

    using wizard::parts::optionGroup;
    // Copies the two pointers, so both buttons must have been created by now.
    const std::array sexes{Option1, Option2};
    sexGroup = optionGroup(this, sexes, 1);
    ageGroup = optionGroup(this, Option4);
    heightGroup = optionGroup(this, Option5);
    eyesGroup = optionGroup(this, std::span(Option3).first(4));
    // Starting the ids at 4 keeps each id equal to the button's index in Option3. Counted from 0,
    // the voices would report the same numbers as the eye colours, and "строгий" would come out as
    // 0 instead of 4.
    voiceGroup = optionGroup(this, std::span(Option3).last(4), 4);
    // The position here is the group's slot in m_chosen: sex 0, eyes 1, voice 2, age 3, height 4.
    // A further group needs a larger m_chosen as well.
    const std::array groups{sexGroup, eyesGroup, voiceGroup, ageGroup, heightGroup};
    for (std::size_t index = 0; index < groups.size(); ++index) {
        QButtonGroup* group = groups[index];
        // index and group are captured by value because both are gone when the loop ends, long
        // before a signal arrives.
        connect(group, &QButtonGroup::idToggled, this,
                [this, index, group] { m_chosen[index] = group->checkedId(); });
    }

    // The page asks for these five, in the order the Tab key takes them.
    QStringList parameters;
    for (const QGroupBox* frame : {Frame1, Frame4, Frame5, Frame2, Frame3})
        parameters.append(frame->title());
    setAccessibleDescription(Label2->caption() + u' ' + parameters.join(u", "_s));

    setTabOrder({Command1,   Command2,   Option2,    Option1,    Option3[0], Option3[1],
                 Option3[2], Option3[3], Option3[4], Option3[5], Option3[6], Option3[7],
                 Option4[0], Option4[1], Option4[2], Option4[3], Option4[4], Option5[0],
                 Option5[1], Option5[2], Option5[3]});
}

wizard::Looks TestFrm7::looks() const
{
    using wizard::parts::checkedOption;
    wizard::Looks looks;
    // False stands for Option2 and also for no choice at all; the two can be told apart only
    // through sexGroup.
    looks.male = Option1->isChecked();
    // Age is handed on as its caption, the other sets as ids: the third age gives "30 - 40 лет",
    // the third height gives 2. Without a choice ageGroup keeps its initial value.
    if (const auto group = checkedOption(ageGroup))
        looks.ageGroup = Option4[std::size_t(*group)]->text();
    looks.height = checkedOption(heightGroup);
    looks.eyes = checkedOption(eyesGroup);
    looks.voice = checkedOption(voiceGroup);
    return looks;
}

void TestFrm7::Timer1_Timer()
{
    // A single slot still at -1 keeps the button off. The test is for 0 or more because 0 is a
    // real choice for age, height and eyes.
    wizard::parts::switchForward(Command1, m_forwardEnabled,
                                 std::ranges::all_of(m_chosen, [](int id) { return id >= 0; }));
}

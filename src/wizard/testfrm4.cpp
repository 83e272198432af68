/*
 * Sets up a page of five mutually exclusive options and hands back the selected one as an index
 * with its caption. Toggling an option stores the group's checked id in m_influence, from which
 * Timer1_Timer sets the state of the forward button. influence() asks the group itself, so the
 * stored id serves the button alone.
 */
#include "testfrm4.h"

#include "pageparts.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TestFrm4::TestFrm4(const wizard::Page& row)
    : QuestionPage(row, wizard::parts::QuestionWidth, wizard::parts::QuestionHeight)
{
    setQuestion(u"Что влияет, по Вашему мнению, на формирование имиджа современного учителя?"_s,
                120, 120, 5895, 480, 9.75, Fit::Wrap);
    struct Choice
    {
        QString caption;
        double width;
    };
    const std::array<Choice, 5> choices{{{u"сам учитель"_s, 1335},
                                         {u"государство"_s, 1335},
                                         {u"гражданское общество"_s, 2175},
                                         {u"педагогическое общество"_s, 2415},
                                         {u"средства массовой информации"_s, 2895}}};
    // Rows stand 480 apart from 1200 down, so index 4 lands at 1200 + 4 * 480 = 3120.
    for (std::size_t index = 0; index < choices.size(); ++index)
        Option1[index] =
            wizard::parts::optionButton(this, choices[index].caption, 1800,
                                        1200 + 480.0 * double(index), choices[index].width, 255);
    influenceGroup = wizard::parts::optionGroup(this, Option1);
    // A change of choice toggles two buttons, the old one off and the new one on, so the handler
    // asks the group for its checked id.
    connect(influenceGroup, &QButtonGroup::idToggled, this,
            [this] { m_influence = influenceGroup->checkedId(); });
    addEtchedRule();
    setTabOrder({Command2, Command1, Option1[0], Option1[1], Option1[2], Option1[3], Option1[4]});
}

wizard::Influence TestFrm4::influence() const
{
    const std::optional<int> option = wizard::parts::checkedOption(influenceGroup);
    // The id doubles as the index into Option1; with nothing selected the caption stays empty.
    return {option, option ? Option1[std::size_t(*option)]->text() : QString()};
}

void TestFrm4::Timer1_Timer()
{
    wizard::parts::switchForward(Command1, m_forwardEnabled, m_influence >= 0);
}

/*
 * A question page that is answered once at least one of its four check boxes is ticked. Toggles
 * keep a flag for each box, and the timer set up by QuestionPage has Timer1_Timer() turn the flags
 * into the state of the forward button. qualities() reads the boxes themselves.
 */
#include "testfrm1.h"

#include "pageparts.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

TestFrm1::TestFrm1(const wizard::Page& row)
    : QuestionPage(row, wizard::parts::RespondentWidth, wizard::parts::RespondentHeight)
{
    setQuestion(u"Какие качества должны, на Ваш взгляд, преобладать у современного учителя?"_s, 240,
                120, 5775, 480, 9.75, Fit::Wrap);
    Check1[0] = wizard::parts::checkBox(this, u"профессиональные (педагогическое мастерство др.)"_s,
                                        960, 1320, 4455, 255);
    Check1[1] = wizard::parts::checkBox(this, u"личностные (характер, самооценка и др.)"_s, 960,
                                        1800, 3495, 375);
    Check1[2] = wizard::parts::checkBox(
        this, u"интеллектуальные и академические (ум, эрудиция, способность к развитию и др.)"_s,
        960, 2400, 4335, 375);
    Check1[3] = wizard::parts::checkBox(
        this, u"коммуникативные (общение с коллегами, учащимися, родителями и др.)"_s, 960, 3000,
        4575, 375);
    // A box partly ticked is checked too, so its toggles tell every change that counts.
    for (std::size_t index = 0; index < Check1.size(); ++index) {
        connect(Check1[index], &QCheckBox::toggled, this,
                [this, index](bool ticked) { m_ticked[index] = ticked; });
    }
    addEtchedRule();
    // The focus order starts at the forward button, ahead of the check boxes.
    setTabOrder({Command1, Command2, Check1[0], Check1[1], Check1[2], Check1[3]});
}

// The result keeps the order of Check1, so moving a box in the array changes which quality it
// reports. A partly ticked box counts as ticked.
wizard::Qualities TestFrm1::qualities() const
{
    wizard::Qualities ticked{};
    for (std::size_t index = 0; index < ticked.size(); ++index)
        ticked[index] = Check1[index]->checkState() != Qt::Unchecked;
    return ticked;
}

// Clearing the last tick disables the button again at the next tick of the timer.
void TestFrm1::Timer1_Timer()
{
    wizard::parts::switchForward(Command1, m_forwardEnabled,
                                 std::ranges::any_of(m_ticked, std::identity()));
}

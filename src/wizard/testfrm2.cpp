/*
 * Asks the second question and enables the forward button while its text box holds any text.
 */
#include "testfrm2.h"

#include "textbox.h"
#include "wizard.h"

#include <forms/forms.h>

#include <QPushButton>

using namespace Qt::StringLiterals;

TestFrm2::TestFrm2()
    : QuestionPage(QString::fromLatin1(FormName), u"Вопрос 2 из 7"_s, 6195, 4800)
{
    setQuestion(u"Каких качеств не хватает современному учителю?"_s, 360, 240, 5580, 270, 11.25,
                Fit::Text);
    Text1 = new wizard::TextBox(57, this);
    Text1->setAccessibleName(Label2->caption());
    forms::place(Text1, 360, 1680, 5415, 525);
    addEtchedRule();
    setTabOrder({Command2, Command1, Text1});
}

void TestFrm2::Form_Activate()
{
    // The buttons come before the box in the tab order, so the focus is put into the box
    // explicitly.
    Text1->setFocus();
}

void TestFrm2::Timer1_Timer()
{
    // Qt ignores setEnabled when the state is unchanged, so repeating it on each tick is cheap.
    Command1->setEnabled(!Text1->text().isEmpty());
}

void TestFrm2::Command1_Click()
{
    wizard::stepForward(*this);
}

void TestFrm2::Form_Unload()
{
    wizard::handBack(*this);
}

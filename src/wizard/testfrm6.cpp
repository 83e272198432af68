/*
 * Asks the sixth question in a free-text box and ties the forward button to that box being filled.
 */
#include "testfrm6.h"

#include "textbox.h"
#include "wizard.h"

#include <forms/forms.h>

#include <QPushButton>

using namespace Qt::StringLiterals;

TestFrm6::TestFrm6()
    : QuestionPage(QString::fromLatin1(FormName), u"Вопрос 6 из 7"_s, 6195, 4800)
{
    setQuestion(u"Перечислите права и обязанности, которыми должен обладать современный педагог."_s,
                360, 120, 5535, 480, 9.75, Fit::Wrap);
    Text1 = new wizard::TextBox(60, this);
    Text1->setAccessibleName(Label2->caption());
    forms::place(Text1, 360, 1440, 5415, 525);
    addEtchedRule();
    setTabOrder({Command1, Command2, Text1});
}

void TestFrm6::Form_Activate()
{
    // Lets the respondent type at once, although the tab order begins with the two buttons.
    Text1->setFocus();
}

void TestFrm6::Timer1_Timer()
{
    // Polled from the page's timer, so the button follows the text with a delay of about 100 ms.
    Command1->setEnabled(!Text1->text().isEmpty());
}

void TestFrm6::Command1_Click()
{
    wizard::stepForward(*this);
}

void TestFrm6::Form_Unload()
{
    wizard::handBack(*this);
}

/*
 * Asks the fifth question and keeps the forward button enabled only while its text box has
 * content.
 */
#include "testfrm5.h"

#include "textbox.h"
#include "wizard.h"

#include <forms/forms.h>

#include <QPushButton>

using namespace Qt::StringLiterals;

TestFrm5::TestFrm5()
    : QuestionPage(QString::fromLatin1(FormName), u"Вопрос 5 из 7"_s, 6195, 4800)
{
    setQuestion(u"Перечислите нравственные черты характера, которыми должен обладать "
                u"современный учитель."_s,
                240, 120, 5775, 480, 9.75, Fit::Wrap);
    Text1 = new wizard::TextBox(60, this);
    // Takes the caption that setQuestion has just stored, so this must stay after that call.
    Text1->setAccessibleName(Label2->caption());
    forms::place(Text1, 360, 1440, 5415, 525);
    addEtchedRule();
    setTabOrder({Command1, Command2, Text1});
}

void TestFrm5::Form_Activate()
{
    Text1->setFocus();
}

void TestFrm5::Timer1_Timer()
{
    // Any text counts, a lone space included; emptying the box disables the button again at the
    // next tick.
    Command1->setEnabled(!Text1->text().isEmpty());
}

void TestFrm5::Command1_Click()
{
    wizard::stepForward(*this);
}

void TestFrm5::Form_Unload()
{
    wizard::handBack(*this);
}

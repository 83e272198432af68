/*
 * Asks the third question, answered in a single-line box, and enables the forward button while the
 * box is not empty.
 */
#include "testfrm3.h"

#include "textrules.h"
#include "wizard.h"

#include <forms/forms.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TestFrm3::TestFrm3()
    : QuestionPage(QString::fromLatin1(FormName), u"Вопрос 3 из 7"_s, 6195, 4800)
{
    setQuestion(u"Что Вы цените больше всего в современном учителе?"_s, 360, 240, 5415, 240, 9.75,
                Fit::Text);
    Text1 = new QLineEdit(this);
    // Input beyond 31 characters is not accepted by the box.
    Text1->setMaxLength(31);
    Text1->setValidator(new wizard::SingleLine(Text1));
    // The question doubles as the box's accessible name, so setQuestion has to come first for the
    // caption to be there.
    Text1->setAccessibleName(Label2->caption());
    forms::place(Text1, 1320, 1920, 3375, 285);
    addEtchedRule();
    setTabOrder({Command2, Command1, Text1});
}

void TestFrm3::Form_Activate()
{
    Text1->setFocus();
}

void TestFrm3::Timer1_Timer()
{
    Command1->setEnabled(!Text1->text().isEmpty());
}

void TestFrm3::Command1_Click()
{
    wizard::stepForward(*this);
}

void TestFrm3::Form_Unload()
{
    wizard::handBack(*this);
}

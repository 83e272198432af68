/*
 * Builds a question page with one text box from the design in its table row and reports what was
 * typed. The design decides between a one-line QLineEdit with a SingleLine validator and a
 * wrapping TextBox, both kept in Text1 as a plain widget. Each change of text updates m_answered,
 * which Timer1_Timer passes on to the forward button.
 */
#include "textquestionpage.h"

#include "pageparts.h"
#include "textbox.h"
#include "textrules.h"

#include <core/giventext.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wizard {

TextQuestionPage::TextQuestionPage(const Page& row)
    : QuestionPage(row, wizard::parts::QuestionWidth, wizard::parts::QuestionHeight)
{
    // Release builds drop this check and the next line dereferences the pointer, so each table row
    // that creates this class must carry a design.
    Q_ASSERT_X(row.text, "wizard", "a free-text page without its design");
    const TextDesign& design = *row.text;
    setQuestion(design.question.toString(), design.questionLeft, design.questionTop,
                design.questionWidth, design.questionHeight, design.questionPoints, design.fit);
    if (design.singleLine) {
        auto* line = new QLineEdit(this);
        auto* rule = new SingleLine(line, design.maxLength);
        // setValidator() takes no ownership; the rule lives as long as the box because the box is
        // its parent.
        line->setValidator(rule);
        auto* notice = new LimitNotice(line, design.maxLength);
        connect(rule, &SingleLine::refused, notice, &LimitNotice::refused);
        connect(line, &QLineEdit::textChanged, notice, &LimitNotice::textChanged);
        connect(line, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_answered = core::isGiven(text); });
        Text1 = line;
    } else {
        auto* box = new TextBox(design.maxLength, this);
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, box] { m_answered = core::isGiven(box->text()); });
        Text1 = box;
    }
    // The question becomes the box's accessible name, so a screen reader can speak it when the box
    // takes the focus.
    Text1->setAccessibleName(Label2->caption());
    forms::place(Text1, design.boxLeft, design.boxTop, design.boxWidth, design.boxHeight);
    addEtchedRule();
    if (design.forwardFirst)
        setTabOrder({Command1, Command2, Text1});
    else
        setTabOrder({Command2, Command1, Text1});
}

QString TextQuestionPage::text() const
{
    if (const auto* line = qobject_cast<const QLineEdit*>(Text1))
        return line->text();
    // The constructor makes only two kinds of box, so whatever is not a QLineEdit is a TextBox. A
    // third kind would need its own branch here.
    return static_cast<const TextBox*>(Text1)->text();
}

QWidget* TextQuestionPage::activationFocus() const
{
    return Text1;
}

void TextQuestionPage::Form_Activate()
{
    Text1->setFocus();
}

void TextQuestionPage::Timer1_Timer()
{
    parts::switchForward(Command1, m_forwardEnabled, m_answered);
}

} // namespace wizard

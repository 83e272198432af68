#include "textquestionpage.h"

#include "pageparts.h"
#include "textbox.h"
#include "textrules.h"

#include <forms/forms.h>

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wizard {

namespace {

constexpr TextQuestion textQuestions[] = {
    {Answer::Lack, u"Вопрос 2 из 7", u"Каких качеств не хватает современному учителю?", 360, 240,
     5580, 270, 11.25, QuestionPage::Fit::Text, 57, false, 360, 1680, 5415, 525, false},
    {Answer::Valued, u"Вопрос 3 из 7", u"Что Вы цените больше всего в современном учителе?", 360,
     240, 5415, 240, 9.75, QuestionPage::Fit::Text, 31, true, 1320, 1920, 3375, 285, false},
    {Answer::Traits, u"Вопрос 5 из 7",
     u"Перечислите нравственные черты характера, которыми должен обладать современный учитель.",
     240, 120, 5775, 480, 9.75, QuestionPage::Fit::Wrap, 60, false, 360, 1440, 5415, 525, true},
    {Answer::Duties, u"Вопрос 6 из 7",
     u"Перечислите права и обязанности, которыми должен обладать современный педагог.", 360, 120,
     5535, 480, 9.75, QuestionPage::Fit::Wrap, 60, false, 360, 1440, 5415, 525, true},
};

} // namespace

const TextQuestion& textQuestion(Answer answer)
{
    const auto* found =
        std::find_if(std::begin(textQuestions), std::end(textQuestions),
                     [answer](const TextQuestion& design) { return design.answer == answer; });
    Q_ASSERT_X(found != std::end(textQuestions), "wizard", "not a free-text answer");
    return *found;
}

TextQuestionPage::TextQuestionPage(QLatin1StringView formName, const TextQuestion& design)
    : QuestionPage(QString(formName), design.caption.toString(), 6195, 4800)
{
    setQuestion(design.question.toString(), design.questionLeft, design.questionTop,
                design.questionWidth, design.questionHeight, design.questionPoints, design.fit);
    if (design.singleLine) {
        auto* line = new QLineEdit(this);
        auto* rule = new SingleLine(line, design.maxLength);
        line->setValidator(rule);
        auto* notice = new LimitNotice(line, design.maxLength);
        connect(rule, &SingleLine::refused, notice, &LimitNotice::refused);
        connect(line, &QLineEdit::textChanged, notice, &LimitNotice::textChanged);
        connect(line, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_answered = !text.isEmpty(); });
        Text1 = line;
    } else {
        auto* box = new TextBox(design.maxLength, this);
        // Emptiness from the document itself: the box's text is never built for it.
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, box] { m_answered = !box->document()->isEmpty(); });
        Text1 = box;
    }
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
    return static_cast<const TextBox*>(Text1)->text();
}

void TextQuestionPage::Form_Activate()
{
    Text1->setFocus();
}

void TextQuestionPage::Timer1_Timer()
{
    parts::switchForward(Command1, m_forwardEnabled, m_answered);
}

TextQuestionPage& textPage(QLatin1StringView formName)
{
    return static_cast<TextQuestionPage&>(forms::Forms::instance().form(QString(formName)));
}

} // namespace wizard

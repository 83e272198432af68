/*
 * Sets up what the question pages have in common and turns their buttons into signals. The forward
 * button emits forward() directly, while the back button only unloads the page and Form_Unload()
 * emits back(), so closing the page and pressing the button share one path.
 */
#include "questionpage.h"

#include "pageparts.h"

#include <QPushButton>
#include <QTimer>

#include <tuple>

using namespace Qt::StringLiterals;

namespace wizard {

QuestionPage::QuestionPage(const Page& row, double clientWidth, double clientHeight)
    : SurveyPage(QString(row.name))
{
    setCaption(row.caption());
    setClientSize(clientWidth, clientHeight);

    Label1 = parts::headerStrip(this);
    Label2 = new forms::Label(this);
    parts::setHeaderColour(Label2, QColor(0x00, 0x00, 0xC0));

    Command2 = parts::commandButton(this, u"< Назад"_s, parts::BackLeft);
    Command1 =
        parts::commandButton(this, row.finishes ? u"Готово"_s : u"Далее >"_s, parts::ForwardLeft);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    connect(Command1, &QPushButton::clicked, this, &QuestionPage::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QuestionPage::Command2_Click);

    Timer1 = parts::completionTimer(this);
    // Timer1_Timer() is pure virtual here; the connection is still sound because the call is
    // resolved at the tick, when the subclass has been built.
    connect(Timer1, &QTimer::timeout, this, &QuestionPage::Timer1_Timer);
}

// Either word wrap or auto size is on, not both: Wrap keeps the given box, Text lets the caption
// set the size.
void QuestionPage::setQuestion(const QString& question, double left, double top, double width,
                               double height, double pointSize, Fit fit)
{
    Label2->setFont(forms::designFont(u"Arial"_s, pointSize, true));
    forms::place(Label2, left, top, width, height);
    Label2->setWordWrap(fit == Fit::Wrap);
    Label2->setAutoSize(fit == Fit::Text);
    Label2->setCaption(question);
    // Read out as the page arrives, wherever its first focus lands.
    setAccessibleDescription(question);
}

void QuestionPage::addEtchedRule()
{
    std::tie(Line1, Line2) = parts::etchedRule(this, 4095);
}

void QuestionPage::Command1_Click()
{
    Q_EMIT forward();
}

void QuestionPage::Form_Unload()
{
    Q_EMIT back();
}

void QuestionPage::Command2_Click()
{
    // Emitting back() here as well would signal twice.
    unload();
}

} // namespace wizard

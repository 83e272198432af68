/*
 * Collects the respondent's sex, birth date and three names, and lets the survey go on once all
 * the names are given. Changes in the name boxes update three flags, and the completion timer
 * reads those flags to switch the forward button. The option buttons also choose which of two
 * figures shows in the header. The answers are not copied anywhere on the way: respondent() reads
 * them from the controls when called.
 */
#include "testfrm.h"

#include "monthview.h"
#include "pageparts.h"
#include "textrules.h"

#include <art/art.h>
#include <core/giventext.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;
namespace parts = wizard::parts;

namespace {
// A name field on one line, owned by the page, with its label's caption as accessible name, since
// a separate label is not tied to the box.
QLineEdit* nameBox(QWidget* page, const QString& name, double top)
{
    auto* box = new QLineEdit(page);
    // QLineEdit otherwise stops at 32767 characters.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(new wizard::SingleLine(box));
    box->setAccessibleName(name);
    forms::place(box, 240, top, 2535, 285);
    return box;
}
} // namespace

TestFrm::TestFrm(const wizard::Page& row)
    : SurveyPage(QString(row.name))
{
    setCaption(row.caption());
    setClientSize(parts::RespondentWidth, parts::RespondentHeight);
    setIcon(art::pageIcon());
    const QColor navy(0x00, 0x00, 0x80);

    Label1 = parts::headerStrip(this);
    Label2 = parts::headerLabel(this, u"Ваши данные"_s, 2280, 120, QColor(0x80, 0x80, 0xFF));
    Label2->setFont(forms::designFont(u"Arial"_s, 18, true));
    Image1[0] = new forms::Label(this);
    Image1[0]->setPixmap(art::femaleFigure());
    Image1[1] = new forms::Label(this);
    Image1[1]->setPixmap(art::maleFigure());
    // Both figures take the same spot, so one of them must be hidden at any time.
    for (forms::Label* image : Image1)
        forms::place(image, 360, 0, 720, 720);
    // Matches Option2 being selected below. That selection is made before the toggled signals are
    // connected, so no handler would set the first figure.
    Image1[1]->hide();

    Frame1 = parts::frame(this, u"Пол"_s, 240, 1080, 2535, 735);
    Option1 = parts::optionButton(Frame1, u"Мужской"_s, 240, 360, 1095, 255);
    Option2 = parts::optionButton(Frame1, u"Женский"_s, 1320, 360, 1095, 255);
    Option2->setChecked(true);
    // Only the selected button of a group is a tab stop: the focus enters the frame at it.
    Option1->setFocusPolicy(Qt::FocusPolicy(Option1->focusPolicy() & ~Qt::TabFocus));
    // Toggled, not clicked: the figure follows the sex however it is chosen, arrows included.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        // A change of sex toggles both buttons, one off and one on; acting only on the one turned
        // on runs a single handler.
        if (on)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option2_Click();
    });

    Label3 = parts::fittedLabel(this, u"Дата рождения"_s, 3240, 1080, navy);
    MonthView1 = new wizard::MonthView(this);
    MonthView1->setAccessibleName(Label3->caption());
    // The focus rests in the calendar's table, which a screen reader announces.
    MonthView1->focusProxy()->setAccessibleName(Label3->caption());
    forms::place(MonthView1, 3240, 1410, 2490, 2370);

    Label4 = parts::fittedLabel(this, u"Фамилия"_s, 240, 2040, navy);
    Text1 = nameBox(this, Label4->caption(), 2280);
    Label5 = parts::fittedLabel(this, u"Имя"_s, 240, 2640, navy);
    Text2 = nameBox(this, Label5->caption(), 2880);
    Label6 = parts::fittedLabel(this, u"Отчество"_s, 240, 3240, navy);
    Text3 = nameBox(this, Label6->caption(), 3480);
    const std::array names{Text1, Text2, Text3};
    for (std::size_t index = 0; index < names.size(); ++index) {
        // textChanged, unlike textEdited, also reports text set by code, so the flags cannot lag
        // behind the boxes. They start false, which agrees with the boxes being empty.
        connect(names[index], &QLineEdit::textChanged, this,
                [this, index](const QString& text) { m_named[index] = core::isGiven(text); });
    }

    // The highlight lies 20 twips below the shadow at 4080.
    std::tie(Line1, Line2) = parts::etchedRule(this, 4100);
    // No page lies before this one.
    Command2 = parts::commandButton(this, u"< Назад"_s, parts::BackLeft);
    Command2->setEnabled(false);
    Command1 = parts::commandButton(this, u"Далее >"_s, parts::ForwardLeft);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    connect(Command1, &QPushButton::clicked, this, &TestFrm::Command1_Click);

    Timer1 = parts::completionTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TestFrm::Timer1_Timer);

    // The Tab order differs from the order of creation: names come after the calendar, and the
    // forward button before the back button.
    setTabOrder({Option1, Option2, MonthView1, Text1, Text2, Text3, Command1, Command2});
    // Read out as the page arrives: its heading and what it asks, in the order the Tab key
    // takes them.
    setAccessibleDescription(Label2->caption() + u". "_s +
                             QStringList{Frame1->title(), Label3->caption(), Label4->caption(),
                                         Label5->caption(), Label6->caption()}
                                 .join(u", "_s));
}

void TestFrm::Form_Load()
{
    MonthView1->setDay(11);
    MonthView1->setMonth(4);
    MonthView1->setYear(1980);
}

// Hides the female figure before showing the male one, so the two do not overlap.
void TestFrm::Option1_Click()
{
    Image1[0]->hide();
    Image1[1]->show();
}

void TestFrm::Option2_Click()
{
    Image1[1]->hide();
    Image1[0]->show();
}

// One missing name is enough to disable the button again, and the change shows at the next tick,
// up to about 100 ms after the edit.
void TestFrm::Timer1_Timer()
{
    parts::switchForward(Command1, m_forwardEnabled, m_named[0] && m_named[1] && m_named[2]);
}

// The order here must match the fields of Respondent: true for male first, then the three names,
// then year, month and day. The names are passed as typed, untrimmed.
wizard::Respondent TestFrm::respondent() const
{
    return {Option1->isChecked(), Text1->text(),       Text2->text(),    Text3->text(),
            MonthView1->Year(),   MonthView1->Month(), MonthView1->Day()};
}

void TestFrm::Command1_Click()
{
    Q_EMIT forward();
}

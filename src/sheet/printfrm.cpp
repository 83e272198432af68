#include "printfrm.h"

#include "sheetlabel.h"

#include <composition.h>
#include <formnames.h>
#include <forms.h>
#include <mainmdl.h>
#include <testfrm.h>
#include <testfrm1.h>
#include <testfrm2.h>
#include <testfrm3.h>
#include <testfrm4.h>
#include <testfrm5.h>
#include <testfrm6.h>
#include <testfrm7.h>

#include <monthview.h>
#include <textbox.h>

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

struct TemplateLabel
{
    QString caption;
    float left;
    float top;
    const char* font;
    float size;
    bool bold;
};

const QString Arial = u"Arial"_s;
const QString TimesNewRoman = u"Times New Roman"_s;

// The stored template: captions, places in millimetres, fonts.
std::array<TemplateLabel, 19> storedTemplate()
{
    const QString x = u"X"_s;
    return {{
        {u"Ликозор"_s, 38.10f, 8.47f, "Arial", 12, true},
        {u"14 февраля 2010 года"_s, 103.72f, 99.48f, "Arial", 8.25f, false},
        {u"Опрошена "_s, 14.82f, 21.17f, "Arial", 9, false},
        {x.repeated(48), 31.75f, 21.17f, "Arial", 9, true},
        {u"На мой взгляд у современного учителя прежде всего должны преобладать"_s, 14.82f, 31.75f,
         "Times New Roman", 9.75f, false},
        {u"качества"_s, 6.35f, 35.98f, "Times New Roman", 9.75f, false},
        {u"Но есть вещи, которых, как мне кажется, не хватает современным учителям,"_s, 14.82f,
         40.22f, "Times New Roman", 9.75f, false},
        {u"это "_s + x.repeated(57), 6.35f, 44.45f, "Times New Roman", 9.75f, false},
        {u"Больше всего в учителях я ценю"_s, 14.82f, 48.68f, "Times New Roman", 9.75f, false},
        {x.repeated(31), 63.50f, 48.68f, "Times New Roman", 9.75f, false},
        {sheet::text::imageOpening.toString(), 14.82f, 52.92f, "Times New Roman", 9.75f, false},
        {x.repeated(12), 6.35f, 57.15f, "Times New Roman", 9.75f, false},
        {u"Главные  черты, определяющие  нравственность  нынешних  учителей,  это"_s, 14.82f,
         61.38f, "Times New Roman", 9.75f, false},
        {x.repeated(60), 6.35f, 65.62f, "Times New Roman", 9.75f, false},
        {u"Кроме  того,  каждый  учитель  должен  иметь  свои права  и обязанности . . ."_s, 14.82f,
         69.85f, "Times New Roman", 9.75f, false},
        {x.repeated(60), 6.35f, 74.08f, "Times New Roman", 9.75f, false},
        {u"В общем,  внешним   идеалом  современного  педагога   для  меня  является"_s, 14.82f,
         82.55f, "Times New Roman", 9.75f, false},
        {x.repeated(60), 6.35f, 86.78f, "Times New Roman", 9.75f, false},
        {sheet::text::closingWord.toString(), 6.35f, 91.02f, "Times New Roman", 9.75f, false},
    }};
}

template <std::size_t N>
std::optional<int> selectedIndex(const std::array<QRadioButton*, N>& group, int first = 0,
                                 int last = int(N) - 1)
{
    for (int index = first; index <= last; ++index) {
        if (group[std::size_t(index)]->isChecked())
            return index;
    }
    return std::nullopt;
}

} // namespace

PrintFrm::PrintFrm()
    : forms::Form(QString::fromLatin1(FormName))
{
    setBorder(Border::None);
    setClientSize(7935, 11220);
    setBackgroundRole(QPalette::Base);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAccessibleName(u"Результат опроса"_s);

    const auto stored = storedTemplate();
    for (std::size_t index = 0; index < stored.size(); ++index) {
        const TemplateLabel& design = stored[index];
        auto* label =
            new SheetLabel(this, QString::fromLatin1(design.font), design.size, design.bold);
        label->setObjectName(u"Label1_%1"_s.arg(index));
        label->setCaption(design.caption);
        label->moveTo(design.left, design.top);
        Label1[index] = label;
    }
    Line1[0] = QLineF(6.35, 14.82, 133.35, 14.82);
    Line1[1] = QLineF(6.35, 97.37, 133.35, 97.37);
}

void PrintFrm::paintEvent(QPaintEvent* event)
{
    forms::Form::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    for (const QLineF& line : Line1) {
        painter.drawLine(millimetresToPixels(line.x1()), millimetresToPixels(line.y1()),
                         millimetresToPixels(line.x2()), millimetresToPixels(line.y2()));
    }
}

void PrintFrm::Form_Load()
{
    placeInClientArea();
}

void PrintFrm::showEvent(QShowEvent* event)
{
    // A hidden sheet is not moved when the main window changes size, so the place it got on
    // loading may be for another width: it takes its place for the present width as it opens.
    if (!event->spontaneous())
        placeInClientArea();
    forms::Form::showEvent(event);
}

void PrintFrm::placeInClientArea()
{
    forms::Frame* frame = forms::Forms::instance().frame();
    const float clientWidth = frame ? float(frame->scaleWidth()) : 0.0f;
    move((clientWidth - float(width())) / 2.0f, 300);
}

void PrintFrm::Form_Activate()
{
    resizeTo(7942, 11215);
    if (forms::Frame* frame = forms::Forms::instance().frame())
        frame->applyCommandRule(forms::CommandRule::PrintFrmActivate);
    compose();
}

void PrintFrm::Form_Deactivate()
{
    if (forms::Frame* frame = forms::Forms::instance().frame())
        frame->applyCommandRule(forms::CommandRule::PrintFrmDeactivate);
}

void PrintFrm::Form_Unload()
{
    // The personal data go with the sheet; the question pages stay for the next survey.
    forms::Forms::instance().unload(formnames::TestFrm);
}

void PrintFrm::compose()
{
    namespace text = sheet::text;
    using forms::Forms;
    const QDate today = QDate::currentDate();

    Label1[1]->setCaption(text::dateLine(today, monthNameList()));

    TestFrm& respondent = Forms::get<TestFrm>();
    Label1[2]->setCaption(text::participle(respondent.Option1->isChecked()));
    Label1[3]->moveTo(Label1[2]->Left() + Label1[2]->Width(), Label1[3]->Top());
    const int age = text::ageInYears(today, respondent.MonthView1->Year(),
                                     respondent.MonthView1->Month(), respondent.MonthView1->Day());
    const QString surname = respondent.Text1->text();
    const QString name = respondent.Text2->text();
    const QString patronymic = respondent.Text3->text();
    // Each line is composed twice: as the caption, and with its typed parts marked for layout.
    Label1[3]->setCaption(text::respondentLine(surname, name, patronymic, age),
                          text::respondentLine(text::isolated(surname), text::isolated(name),
                                               text::isolated(patronymic), age));

    TestFrm1& page1 = Forms::get<TestFrm1>();
    std::array<bool, 4> ticked{};
    for (std::size_t index = 0; index < ticked.size(); ++index)
        ticked[index] = page1.Check1[index]->checkState() != Qt::Unchecked;
    Label1[5]->setCaption(text::qualities(ticked));

    const QString lack = Forms::get<TestFrm2>().Text1->text();
    if (const auto line = text::lackLine(lack)) {
        Label1[7]->setCaption(*line, *text::lackLine(text::isolated(lack)));
    } else {
        Label1[6]->hide();
        Label1[7]->hide();
    }
    const QString valued = Forms::get<TestFrm3>().Text1->text();
    if (const auto line = text::valuedLine(valued)) {
        Label1[9]->setCaption(*line, *text::valuedLine(text::isolated(valued)));
    } else {
        Label1[8]->hide();
        Label1[9]->hide();
    }

    TestFrm4& page4 = Forms::get<TestFrm4>();
    const std::optional<int> influence = selectedIndex(page4.Option1);
    const text::ImageLines image = text::imageLines(
        influence, influence ? page4.Option1[std::size_t(*influence)]->text() : QString());
    Label1[10]->setCaption(image.opening);
    if (image.answer)
        Label1[11]->setCaption(*image.answer);

    const QString traits = Forms::get<TestFrm5>().Text1->text();
    Label1[13]->setCaption(text::traitsLine(traits), text::traitsLine(text::isolated(traits)));
    const QString duties = Forms::get<TestFrm6>().Text1->text();
    Label1[15]->setCaption(text::dutiesLine(duties), text::dutiesLine(text::isolated(duties)));

    TestFrm7& page7 = Forms::get<TestFrm7>();
    text::Description looks;
    looks.male = page7.Option1->isChecked();
    if (const auto group = selectedIndex(page7.Option4))
        looks.ageGroup = page7.Option4[std::size_t(*group)]->text();
    looks.height = selectedIndex(page7.Option5);
    looks.eyes = selectedIndex(page7.Option3, 0, 3);
    looks.voice = selectedIndex(page7.Option3, 4, 7);
    Label1[17]->setCaption(text::description(looks));

    SheetLabel* closing = Label1[18];
    SheetLabel* described = Label1[17];
    if (text::closingWordFits(described->Width(), closing->Width())) {
        closing->moveTo(float(text::closingWordLeft(described->Left(), described->Width())),
                        described->Top());
    }
}

#include "printfrm.h"

#include "sheetlabel.h"

#include <core/clock.h>
#include <core/mainmdl.h>
#include <forms/forms.h>
#include <sheet/text/composition.h>
#include <wizard/pageparts.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textquestionpage.h>

#include <wizard/monthview.h>
#include <wizard/textbox.h>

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

} // namespace

PrintFrm::PrintFrm()
    : forms::Form(QString::fromLatin1(FormName))
{
    setBorder(Border::None);
    setClientSize(7935, 11220);
    setBackgroundRole(QPalette::Base);
    // A white page with black text, as on paper, whatever the desktop's scheme: on a Base
    // background the labels draw in Text, so every text role is fixed with the background.
    QPalette white = palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        white.setColor(role, Qt::white);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        white.setColor(role, Qt::black);
    setPalette(white);
    setAccessibleName(u"Результат опроса"_s);

    const auto stored = storedTemplate();
    for (std::size_t index = 0; index < stored.size(); ++index) {
        const TemplateLabel& design = stored[index];
        auto* label =
            new SheetLabel(this, QString::fromLatin1(design.font), design.size, design.bold);
        label->setObjectName(u"Label1_%1"_s.arg(index));
        label->setCaption(design.caption);
        label->moveToMm(design.left, design.top);
        Label1[index] = label;
    }
    Line1[0] = QLineF(6.35, 14.82, 133.35, 14.82);
    Line1[1] = QLineF(6.35, 97.37, 133.35, 97.37);
}

print::SheetValue PrintFrm::sheetValue() const
{
    print::SheetValue sheet;
    for (const SheetLabel* label : Label1) {
        // Shown on the sheet, whether or not the sheet itself is on screen at this moment.
        sheet.labels.append({label->caption(), label->shownText(), label->fontName(),
                             label->fontBold(), label->fontSize(), label->leftMm(), label->topMm(),
                             label->isVisibleTo(this)});
    }
    sheet.rules = QList<QLineF>(Line1.cbegin(), Line1.cend());
    return sheet;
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
    const float clientWidth = float(forms::Forms::instance().scaleWidth());
    moveTwips((clientWidth - float(twipsWidth())) / 2.0f, 300);
}

void PrintFrm::Form_Activate()
{
    resizeTwips(7942, 11215);
    compose();
}

void PrintFrm::Form_Unload()
{
    // The personal data go with the sheet; the question pages stay for the next survey.
    forms::Forms::instance().unload(QString::fromLatin1(TestFrm::FormName));
}

void PrintFrm::compose()
{
    namespace text = sheet::text;
    using forms::Forms;
    using wizard::parts::checkedOption;
    const QDate today = core::today();

    Label1[1]->setCaption(text::dateLine(today, monthNameList()));

    TestFrm& respondent = Forms::get<TestFrm>();
    Label1[2]->setCaption(text::participle(respondent.Option1->isChecked()));
    Label1[3]->moveToMm(Label1[2]->leftMm() + Label1[2]->widthMm(), Label1[3]->topMm());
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

    const QString lack = wizard::textPage("TestFrm2"_L1).text();
    if (const auto line = text::lackLine(lack)) {
        Label1[7]->setCaption(*line, *text::lackLine(text::isolated(lack)));
    } else {
        Label1[6]->hide();
        Label1[7]->hide();
    }
    const QString valued = wizard::textPage("TestFrm3"_L1).text();
    if (const auto line = text::valuedLine(valued)) {
        Label1[9]->setCaption(*line, *text::valuedLine(text::isolated(valued)));
    } else {
        Label1[8]->hide();
        Label1[9]->hide();
    }

    TestFrm4& page4 = Forms::get<TestFrm4>();
    const std::optional<int> influence = checkedOption(page4.influenceGroup);
    const text::ImageLines image = text::imageLines(
        influence, influence ? page4.Option1[std::size_t(*influence)]->text() : QString());
    Label1[10]->setCaption(image.opening);
    if (image.answer)
        Label1[11]->setCaption(*image.answer);

    const QString traits = wizard::textPage("TestFrm5"_L1).text();
    Label1[13]->setCaption(text::traitsLine(traits), text::traitsLine(text::isolated(traits)));
    const QString duties = wizard::textPage("TestFrm6"_L1).text();
    Label1[15]->setCaption(text::dutiesLine(duties), text::dutiesLine(text::isolated(duties)));

    TestFrm7& page7 = Forms::get<TestFrm7>();
    text::Description looks;
    looks.male = page7.Option1->isChecked();
    if (const auto group = checkedOption(page7.ageGroup))
        looks.ageGroup = page7.Option4[std::size_t(*group)]->text();
    looks.height = checkedOption(page7.heightGroup);
    looks.eyes = checkedOption(page7.eyesGroup);
    looks.voice = checkedOption(page7.voiceGroup);
    Label1[17]->setCaption(text::description(looks));

    SheetLabel* closing = Label1[18];
    SheetLabel* described = Label1[17];
    if (text::closingWordFits(described->widthMm(), closing->widthMm())) {
        closing->moveToMm(float(text::closingWordLeft(described->leftMm(), described->widthMm())),
                          described->topMm());
    }
}

#include "printfrm.h"

#include "sheetaccessible.h"
#include "sheetlabel.h"

#include <core/clock.h>
#include <core/mainmdl.h>
#include <forms/forms.h>
#include <sheet/text/composition.h>

#include <QDate>
#include <QPainter>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// The sheet's sizes in twips: as its template stores it (139.97 × 197.91 mm), and as every
// activation sets it, a few twips off (140.09 × 197.82 mm), as the design has them both.
constexpr double StoredWidth = 7935, StoredHeight = 11220;
constexpr double ActiveWidth = 7942, ActiveHeight = 11215;
// Its distance from the top of the main window's client area, in twips.
constexpr double TopInClientArea = 300;

} // namespace

PrintFrm::PrintFrm(SurveySource survey)
    : forms::Form(QString::fromLatin1(FormName))
    , m_survey(std::move(survey))
{
    setBorder(Border::None);
    setClientSize(StoredWidth, StoredHeight);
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
    // No title bar shows it: the title names the window to a screen reader, which reads the
    // sheet as one document and needs the focus on it to read it all.
    setCaption(u"Результат опроса"_s);
    sheet::installSheetAccessible(*this);
    setFocusPolicy(Qt::StrongFocus);

    const sheet::SheetValue stored = sheet::storedTemplate();
    for (std::size_t index = 0; index < Label1.size(); ++index) {
        const sheet::SheetValue::Label& design = stored.labels.at(qsizetype(index));
        auto* label = new SheetLabel(this, design.fontName, design.fontSize, design.bold);
        label->setObjectName(u"Label1_%1"_s.arg(index));
        label->setCaption(design.caption);
        label->moveToMm(design.left, design.top);
        Label1[index] = label;
    }
    for (std::size_t index = 0; index < Line1.size(); ++index)
        Line1[index] = stored.rules.at(qsizetype(index));
}

sheet::SheetValue PrintFrm::sheetValue() const
{
    sheet::SheetValue sheet;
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
    moveTwips((clientWidth - float(twipsWidth())) / 2.0f, TopInClientArea);
}

void PrintFrm::Form_Activate()
{
    resizeTwips(ActiveWidth, ActiveHeight);
    compose();
    setFocus(Qt::OtherFocusReason);
}

void PrintFrm::Form_Unload()
{
    // The personal data go with the sheet, and the respondent page is the survey's first; the
    // question pages stay for the next survey.
    forms::Forms::instance().unload(m_survey.firstPage);
}

void PrintFrm::compose()
{
    namespace text = sheet::text;
    const text::SheetText composed =
        text::composeSheet(m_survey.answers(), core::today(), monthNameList());
    for (const text::LabelCaption& caption : composed.captions)
        Label1[std::size_t(caption.label)]->setCaption(caption.caption, caption.shown);
    for (int label : composed.hidden)
        Label1[std::size_t(label)]->hide();

    // The bold name follows the participle directly.
    SheetLabel* participle = Label1[text::labels::participle];
    SheetLabel* respondent = Label1[text::labels::respondent];
    respondent->moveToMm(participle->leftMm() + participle->widthMm(), respondent->topMm());

    SheetLabel* closing = Label1[text::labels::closingWord];
    SheetLabel* described = Label1[text::labels::description];
    if (text::closingWordFits(described->widthMm(), closing->widthMm())) {
        closing->moveToMm(float(text::closingWordLeft(described->leftMm(), described->widthMm())),
                          described->topMm());
    }
}

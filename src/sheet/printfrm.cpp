#include "printfrm.h"

#include "sheetaccessible.h"
#include "sheetlabel.h"

#include <core/clock.h>
#include <core/mainmdl.h>
#include <forms/forms.h>
#include <sheet/line/shownline.h>
#include <sheet/text/composition.h>

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The sheet's sizes in twips: as its template stores it (139.97 × 197.91 mm), and as every
// activation sets it, a few twips off (140.09 × 197.82 mm), as the design has them both.
constexpr double StoredWidth = 7935, StoredHeight = 11220;
constexpr double ActiveWidth = 7942, ActiveHeight = 11215;
// Its distance from the top of the main window's client area, in twips.
constexpr double TopInClientArea = 300;
// The right edge of the text column, where both rules end, in millimetres.
constexpr double ColumnRightMm = 133.35;
// The printed page is the sheet at this scale.
constexpr double PaperScale = 1.5;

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

void PrintFrm::fitRespondentLine(const sheet::text::Respondent& line)
{
    namespace text = sheet::text;
    SheetLabel* participle = Label1[text::labels::participle];
    SheetLabel* respondent = Label1[text::labels::respondent];
    // The row keeps one size of type, the participle with the name, and the bold name follows
    // the participle directly.
    const auto setSize = [&](float points) {
        participle->setFontSize(points);
        respondent->setFontSize(points);
        respondent->moveToMm(participle->leftMm() + participle->widthMm(), respondent->topMm());
    };
    // Whole within the column on the sheet, as its label is sized in pixels, and on paper,
    // measured there at 1.5 times.
    const auto fits = [&](float points, const QString& shown) {
        setSize(points);
        const double roomMm = ColumnRightMm - double(respondent->leftMm());
        const QFont font =
            forms::designFont(respondent->fontName(), points, respondent->fontBold());
        const double onScreen = std::ceil(text::shownWidth(QFontMetricsF(font, respondent), shown,
                                                           millimetresToPixels(roomMm) + 1.0));
        if (pixelsToMillimetres(int(onScreen)) > roomMm)
            return false;
        const double paperRoom = roomMm * PaperScale / 25.4 * text::paperDotsPerInch;
        const QFont paper = text::paperFont(respondent->fontName(), respondent->fontBold(),
                                            double(points) * PaperScale);
        return text::shownWidth(text::paperMetrics(paper), shown, paperRoom) <= paperRoom;
    };
    const text::FittedLine fitted = text::fitRespondentLine(line, fits);
    setSize(fitted.points);
    respondent->setCaption(respondent->caption(), fitted.shown);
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

    fitRespondentLine(composed.respondent);

    SheetLabel* closing = Label1[text::labels::closingWord];
    SheetLabel* described = Label1[text::labels::description];
    if (text::closingWordFits(described->widthMm(), closing->widthMm())) {
        closing->moveToMm(float(text::closingWordLeft(described->leftMm(), described->widthMm())),
                          described->topMm());
    }
}

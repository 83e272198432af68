/*
 * Runs the survey from its pages to the finished sheet and checks what the sheet says, where its
 * labels stand and what is painted. init() opens a fresh main window before each test row and
 * cleanup() closes it, so no test inherits another's answers. Many tests answer the pages through
 * surveydriver::completeSurvey() and then read the labels. Others change a page hidden behind the
 * finished sheet and trigger the About box, because the sheet composes itself from the pages again
 * when it is reactivated. Tests that depend on the date hold a FixedToday while the sheet is
 * composed, and tests of visual order render a label into a TextItemRecorder.
 */
#include "fixedtoday.h"
#include "longnames.h"
#include "mainwindow.h"
#include "surveydriver.h"
#include "templatesheet.h"
#include "trywait.h"

#include <app/mainfrm.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <sheet/printfrm.h>
#include <sheet/sheetaccessible.h>
#include <sheet/sheetlabel.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <wizard/textbox.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QPaintEngine>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Where a place on the sheet, in millimetres, falls on the screen: pixels from the sheet's
// corner.
int onScreen(double millimetres)
{
    // 25.4 mm make an inch, so at 96 dpi a left edge of 6.35 mm is a quarter of an inch, which
    // gives 24 px. The result is in logical pixels, as widget positions are.
    return qRound(millimetres / 25.4 * QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// A paint device that keeps the text items drawn on it, in the order and at the places the
// text layout put them: what the eye reads from left to right.
class TextItemRecorder final : public QPaintDevice
{
public:
    // One run of text as the layout hands it to the paint engine. The edges are in logical pixels
    // of the rendered widget, and the direction is that of the run, not of the whole line.
    struct Item
    {
        double left;
        double right;
        QString text;
        bool rightToLeft;
    };

    explicit TextItemRecorder(QSize size)
        : m_size(size)
    {
    }
    // QPainter asks the device for its engine, so returning the member keeps the recorded items
    // alive after the painter has finished.
    QPaintEngine* paintEngine() const override { return &m_engine; }

    // Nothing empties the list between renders, so a second render into the same recorder would
    // add to the first. The tests therefore make a new recorder for each label.
    QList<Item> items() const { return m_engine.items; }

protected:
    // The painter and the fonts learn the device's size and resolution here. The pixel ratio is
    // held at 1 whatever the screen has, so recorded edges can be compared directly with a
    // widget's width().
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // This metric is the pixel ratio multiplied by Qt's fixed scale, so for a ratio of 1
            // it is the scale itself.
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            // As the screen, so that fonts measure as they do on the sheet.
            return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        }
    }

private:
    // Records text and drops everything else. begin() must return true or the painter would not
    // start, and updateState() can stay empty because drawTextItem() reads the transform from the
    // painter itself.
    class Engine final : public QPaintEngine
    {
    public:
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // The point arrives in the painter's own coordinates, so the horizontal shift is added
            // to place it on the device. A run at x 3, shifted by 10 and 40 wide, is stored as 13
            // to 53. Only the shift is applied, so the figures hold for a painter that neither
            // scales nor rotates.
            const double left = p.x() + painter()->transform().dx();
            items.append({left, left + item.width(), item.text(),
                          item.renderFlags().testFlag(QTextItem::RightToLeft)});
        }
        Type type() const override { return QPaintEngine::User; }
        QList<Item> items;
    };

    QSize m_size;
    // Mutable because paintEngine() is const yet has to give out a pointer through which the
    // painter changes the engine.
    mutable Engine m_engine;
};

} // namespace

// Qt Test runs the private slots in the order declared and pairs a slot with the one of the same
// name ending in _data, running it once for each row. A failed QVERIFY or QCOMPARE leaves only the
// function it stands in, so closing the window belongs in cleanup() and not at the end of a test.
class TestPrintFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void templateAsStored();
    void everyLabelStandsAsDesigned();
    void rulesAreDrawnAtTheirMillimetres();
    void loadPlacesSheetCentredAtTop300();
    void wholeSurveyComposesTheSheet();
    void everyChoiceOfTheLastPageComposes_data();
    void everyChoiceOfTheLastPageComposes();
    void dateLineAndAgeOnTheDay_data();
    void dateLineAndAgeOnTheDay();
    void dateLineNamesEveryMonth();
    void emptyAnswersHideTheirRows_data();
    void emptyAnswersHideTheirRows();
    void markupShowsLiterally();
    void reactivationComposesTheSame();
    void newSurveyStartsFromTheTemplate();
    void smallWindowScrollsToTheWholeSheet();
    void lineBreakInAnAnswerStaysOnItsRow();
    void typedRightToLeftLeavesTheAgeAfterTheName_data();
    void typedRightToLeftLeavesTheAgeAfterTheName();
    void sheetOpensCentredForThePresentWidth();
    void captionSetThroughTheBaseLabelIsDrawn();
    void longNamesStandWholeWithTheAgeWithinTheColumn_data();
    void longNamesStandWholeWithTheAgeWithinTheColumn();
    void answersOfNothingButControlsAreNotGiven_data();
    void answersOfNothingButControlsAreNotGiven();

private:
    // Asks for the form on each call instead of keeping a reference, since closing the window or
    // starting a new survey may unload the sheet. A test that does either must fetch the sheet
    // again afterwards.
    PrintFrm& sheet() { return forms::Forms::get<PrintFrm>(); }
    fixture::MainWindow m_main;
};

void TestPrintFrm::initTestCase()
{
    fixture::prepare();
}

void TestPrintFrm::init()
{
    // Runs before every row of a data-driven test too, so each row answers the survey from the
    // beginning.
    QVERIFY(m_main.open());
}

void TestPrintFrm::cleanup()
{
    m_main.close();
}

// Reads the sheet before any survey is finished, so these are the template's own placeholder
// texts, fonts and places. Later tests rely on the same values when they check that a new survey
// goes back to them.
void TestPrintFrm::templateAsStored()
{
    PrintFrm& frm = sheet();
    QCOMPARE(frm.Label1.size(), 19u);
    QCOMPARE(frm.Label1[0]->caption(), u"Ликозор"_s);
    QCOMPARE(frm.Label1[0]->fontName(), u"Arial"_s);
    QVERIFY(frm.Label1[0]->fontBold());
    QCOMPARE(frm.Label1[0]->fontSize(), 12.0f);
    QCOMPARE(frm.Label1[1]->caption(), u"14 февраля 2010 года"_s);
    QCOMPARE(frm.Label1[3]->caption(), u"X"_s.repeated(48));
    QCOMPARE(frm.Label1[7]->caption(), u"это "_s + u"X"_s.repeated(57));
    QCOMPARE(frm.Label1[10]->caption(),
             u"На формирование имиджа современного учителя,  я думаю,  влияет  только"_s);
    QCOMPARE(frm.Label1[14]->caption(),
             u"Кроме  того,  каждый  учитель  должен  иметь  свои права  и обязанности . . ."_s);
    QCOMPARE(frm.Label1[18]->caption(), u"глазами."_s);
    // The closing word is stored at the left edge of the column. Composing a survey moves it up
    // behind the description in label 17, so this place holds only until then.
    QCOMPARE(frm.Label1[18]->leftMm(), 6.35f);
    QCOMPARE(frm.Label1[18]->topMm(), 91.02f);
    QCOMPARE(frm.Label1[9]->fontName(), u"Times New Roman"_s);
    QCOMPARE(frm.Label1[9]->fontSize(), 9.75f);
    // The sheet itself is not shown yet, so isVisible() would be false for every label.
    // isVisibleTo() asks whether a label would show once the sheet does.
    for (SheetLabel* label : frm.Label1)
        QVERIFY(label->isVisibleTo(&frm));
    // Both rules run from 6.35 to 133.35 mm, which makes the text column 127 mm wide. The checks
    // on the closing word and on long names use the same limits.
    QCOMPARE(frm.Line1[0], QLineF(6.35, 14.82, 133.35, 14.82));
    QCOMPARE(frm.Line1[1], QLineF(6.35, 97.37, 133.35, 97.37));
}

void TestPrintFrm::everyLabelStandsAsDesigned()
{
    // Caption, place on the screen and font of each label, one line each.
    const auto line = [](qsizetype index, const QString& caption, QPoint place,
                         const QString& family, double points, bool bold) {
        return u"Label1(%1) \"%2\" at %3, %4 px in %5 %6%7"_s.arg(index)
            .arg(caption)
            .arg(place.x())
            .arg(place.y())
            .arg(family)
            .arg(points)
            .arg(bold ? u" bold"_s : QString());
    };
    // Against a copy of the template drawn in twips.
    QStringList designed;
    const sheet::SheetValue design = templatesheet::stored();
    for (qsizetype index = 0; index < design.labels.size(); ++index) {
        const sheet::SheetValue::Label& label = design.labels.at(index);
        designed << line(index, label.caption, QPoint(onScreen(label.left), onScreen(label.top)),
                         label.fontName, label.fontSize, label.bold);
    }
    QStringList shown;
    const PrintFrm& frm = sheet();
    for (std::size_t index = 0; index < frm.Label1.size(); ++index) {
        // Reads the label as a plain QLabel, so the text, position and font are those the widget
        // really has and not the millimetre values that SheetLabel reports.
        const QLabel* label = frm.Label1[index];
        const QFont font = label->font();
        shown << line(qsizetype(index), label->text(), label->pos(), font.family(),
                      font.pointSizeF(), font.bold());
        // The comparison line has no field for italic or underline, so these are ruled out
        // separately.
        QVERIFY(!font.italic() && !font.underline());
    }
    QCOMPARE(shown, designed);
}

void TestPrintFrm::rulesAreDrawnAtTheirMillimetres()
{
    QVERIFY(surveydriver::completeSurvey());
    const QImage grab = sheet().grab().toImage();
    const double ratio = grab.devicePixelRatio();
    // The grabbed image is in device pixels while the places are logical ones, so both coordinates
    // are multiplied by the pixel ratio. At a ratio of 2, the point 24, 56 is read at 48, 112.
    const auto dark = [&grab, ratio](int x, int y) {
        return qGray(grab.pixel(qRound(x * ratio), qRound(y * ratio))) < 128;
    };
    for (const QLineF& rule : templatesheet::stored().rules) {
        // At 96 dpi the rule at 14.82 mm falls on row 56 and runs from pixel 24 to pixel 504.
        const int y = onScreen(rule.y1());
        const int from = onScreen(rule.x1());
        const int to = onScreen(rule.x2());
        const QString at = u"the rule at %1 mm"_s.arg(rule.y1());
        // One thin line across the column, and nothing of it beside its row or past its ends.
        for (int x = from; x <= to; ++x) {
            QVERIFY2(dark(x, y), qPrintable(at + u" is not drawn at %1 px"_s.arg(x)));
            // Looking two rows away leaves room for a line that spreads onto the neighbouring row,
            // yet still fails for one that reaches two rows above or below.
            QVERIFY2(!dark(x, y - 2) && !dark(x, y + 2), qPrintable(at + u" is not thin"_s));
        }
        QVERIFY2(!dark(from - 3, y) && !dark(to + 3, y), qPrintable(at + u" runs past its ends"_s));
    }
}

// Checks the size and top that the sheet has between loading and its first activation. Once a
// survey is finished the size is 7942 by 11215 twips, so the two sets of figures are not
// interchangeable.
void TestPrintFrm::loadPlacesSheetCentredAtTop300()
{
    PrintFrm& frm = sheet();
    QVERIFY(!frm.isShown());
    QCOMPARE(frm.twipsTop(), 300.0);
    QCOMPARE(frm.twipsWidth(), 7935.0);
    QCOMPARE(frm.twipsHeight(), 11220.0);
}

void TestPrintFrm::wholeSurveyComposesTheSheet()
{
    // Declared before the survey is driven, because the sheet takes its date line and the
    // respondent's age from the clock as it is composed.
    const fixture::FixedToday today(QDate(2026, 12, 22));
    surveydriver::Answers answers;
    // Four qualities exercise the whole joining rule: commas between the first ones, the
    // conjunction before the last and a full stop at the end.
    answers.qualities = {0, 1, 2, 3};
    QVERIFY(surveydriver::completeSurvey(answers));
    PrintFrm& frm = sheet();
    QVERIFY(frm.isShown());
    QCOMPARE(frm.twipsWidth(), 7942.0);
    QCOMPARE(frm.twipsHeight(), 11215.0);

    QCOMPARE(frm.Label1[1]->caption(), u"22 декабря 2026 года"_s);
    QCOMPARE(frm.Label1[2]->caption(), u"Опрошена "_s);
    // The name starts exactly where the participle's label ends, so its place follows from that
    // label's measured width and not from the template.
    QCOMPARE(frm.Label1[3]->leftMm(), frm.Label1[2]->leftMm() + frm.Label1[2]->widthMm());
    // Born on 11 April 1980, the respondent page's first date.
    QCOMPARE(frm.Label1[3]->caption(), u"Петрова Анна Сергеевна, 46 лет"_s);
    QCOMPARE(frm.Label1[5]->caption(),
             u"профессиональные, личностные, интеллектуальные и коммуникативные качества."_s);
    QCOMPARE(frm.Label1[7]->caption(), u"это терпения."_s);
    QCOMPARE(frm.Label1[9]->caption(), u"доброту."_s);
    // The template has the singular verb here, and this answer calls for the plural, so the verb
    // is composed along with the answer.
    QCOMPARE(frm.Label1[10]->caption(),
             u"На формирование имиджа современного учителя,  я думаю,  влияют только"_s);
    QCOMPARE(frm.Label1[11]->caption(), u"средства массовой информации."_s);
    QCOMPARE(frm.Label1[13]->caption(), u"честность, справедливость."_s);
    QCOMPARE(frm.Label1[15]->caption(), u"право на уважение."_s);
    QCOMPARE(frm.Label1[17]->caption(),
             u"женщина 30 - 40 лет, среднего роста, с мягким голосом и голубыми"_s);
    // The closing word fits after the description, 1 mm on.
    SheetLabel* described = frm.Label1[17];
    // 127 mm is the width of the column, 133.35 less 6.35. The closing word may share the row only
    // if it and the description fit in that together.
    QVERIFY(described->widthMm() + frm.Label1[18]->widthMm() <= 127.0f);
    // The sum is made in double and rounded to float once, to match the value the label holds.
    // Adding in float could differ in the last digit and fail an exact comparison.
    QCOMPARE(frm.Label1[18]->leftMm(),
             float(double(described->leftMm()) + described->widthMm() + 1));
    QCOMPARE(frm.Label1[18]->topMm(), described->topMm());
    for (SheetLabel* label : frm.Label1)
        QVERIFY(label->isVisible());
}

// The rows take options from both ends of each group and one from between. The first also covers
// the preposition, which becomes "со" before "строгим" where the other voices have "с".
void TestPrintFrm::everyChoiceOfTheLastPageComposes_data()
{
    QTest::addColumn<bool>("male");
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("eyes");
    QTest::addColumn<int>("voice");
    QTest::addColumn<QString>("described");
    QTest::newRow("each group's first option")
        << true << 0 << 0 << 0 << 4
        << u"мужчина 20 - 25 лет, маленького роста, со строгим голосом и карими"_s;
    QTest::newRow("each group's last option")
        << false << 4 << 3 << 3 << 7
        << u"женщина старше 50 лет, очень большого роста, с уверенным голосом и зелеными"_s;
    QTest::newRow("the voice the page shows last")
        << false << 1 << 2 << 1 << 6
        << u"женщина 25 - 30 лет, высокого роста, с ласковым голосом и серыми"_s;
}

void TestPrintFrm::everyChoiceOfTheLastPageComposes()
{
    QFETCH(bool, male);
    QFETCH(int, age);
    QFETCH(int, height);
    QFETCH(int, eyes);
    QFETCH(int, voice);
    QFETCH(QString, described);
    surveydriver::Answers answers;
    answers.teacherMale = male;
    answers.ageGroup = age;
    answers.height = height;
    answers.eyes = eyes;
    answers.voice = voice;
    QVERIFY(surveydriver::completeSurvey(answers));
    QCOMPARE(sheet().Label1[17]->caption(), described);
    // The description stops before its last word, which label 18 carries, so the sentence is
    // complete only if that label shows as well.
    QVERIFY(sheet().Label1[18]->isVisible());
}

// The age is the difference of the years, less one while the birthday is still to come. From 29
// February 1980 to 28 February 2027 the years differ by 47 and the birthday has not come, so 46 is
// expected; on 29 February 2028 it is the full 48.
void TestPrintFrm::dateLineAndAgeOnTheDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QString>("dateLine");
    QTest::addColumn<QString>("respondentLine");
    QTest::newRow("on 29 February one born on 29 February has had the birthday")
        << QDate(2028, 2, 29) << QDate(1980, 2, 29) << u"29 февраля 2028 года"_s
        << u"Петрова Анна Сергеевна, 48 лет"_s;
    QTest::newRow("on 28 February of a common year one born on 29 February is a year younger")
        << QDate(2027, 2, 28) << QDate(1980, 2, 29) << u"28 февраля 2027 года"_s
        << u"Петрова Анна Сергеевна, 46 лет"_s;
    QTest::newRow("on 31 December one born on New Year's day is a full year older")
        << QDate(2026, 12, 31) << QDate(2005, 1, 1) << u"31 декабря 2026 года"_s
        << u"Петрова Анна Сергеевна, 21 года"_s;
    QTest::newRow("on New Year's day one born on 31 December is a year short of the difference")
        << QDate(2027, 1, 1) << QDate(2005, 12, 31) << u"1 января 2027 года"_s
        << u"Петрова Анна Сергеевна, 21 года"_s;
    QTest::newRow("on New Year's day one born that day is 0")
        << QDate(2026, 1, 1) << QDate(2026, 1, 1) << u"1 января 2026 года"_s
        << u"Петрова Анна Сергеевна, 0 лет"_s;
    QTest::newRow("on the birthday the year counts")
        << QDate(2026, 4, 11) << QDate(1980, 4, 11) << u"11 апреля 2026 года"_s
        << u"Петрова Анна Сергеевна, 46 лет"_s;
    QTest::newRow("the day before the birthday it does not yet")
        << QDate(2026, 4, 10) << QDate(1980, 4, 11) << u"10 апреля 2026 года"_s
        << u"Петрова Анна Сергеевна, 45 лет"_s;
}

void TestPrintFrm::dateLineAndAgeOnTheDay()
{
    QFETCH(QDate, today);
    QFETCH(QDate, born);
    QFETCH(QString, dateLine);
    QFETCH(QString, respondentLine);
    // Has to be in force before the window is reopened below, and stays so until the test returns,
    // so the calendar and the sheet see the same day.
    const fixture::FixedToday fixed(today);
    // The calendar takes its last day from the clock when it is made.
    m_main.close();
    QVERIFY(m_main.open());
    surveydriver::Answers answers;
    answers.born = born;
    QVERIFY(surveydriver::completeSurvey(answers));
    // Confirms that the calendar really took the birth date. Without this, a date it refused would
    // show up only as a wrong age on the sheet.
    QCOMPARE(forms::Forms::get<TestFrm>().MonthView1->selectedDate(), born);
    QCOMPARE(sheet().Label1[1]->caption(), dateLine);
    QCOMPARE(sheet().Label1[3]->caption(), respondentLine);
}

// One finished survey serves all twelve months, since only the clock changes between the rounds.
// Days below ten are expected without a leading zero.
void TestPrintFrm::dateLineNamesEveryMonth()
{
    QVERIFY(surveydriver::completeSurvey());
    const QList<std::pair<QDate, QString>> days{
        {QDate(2027, 1, 31), u"31 января 2027 года"_s},
        {QDate(2027, 2, 1), u"1 февраля 2027 года"_s},
        {QDate(2027, 3, 8), u"8 марта 2027 года"_s},
        {QDate(2027, 4, 12), u"12 апреля 2027 года"_s},
        {QDate(2027, 5, 9), u"9 мая 2027 года"_s},
        {QDate(2027, 6, 22), u"22 июня 2027 года"_s},
        {QDate(2027, 7, 4), u"4 июля 2027 года"_s},
        {QDate(2027, 8, 30), u"30 августа 2027 года"_s},
        {QDate(2027, 9, 1), u"1 сентября 2027 года"_s},
        {QDate(2027, 10, 15), u"15 октября 2027 года"_s},
        {QDate(2027, 11, 7), u"7 ноября 2027 года"_s},
        {QDate(2027, 12, 31), u"31 декабря 2027 года"_s},
    };
    for (const auto& [day, line] : days) {
        // The sheet takes the date as it is activated again, here after the About box.
        const fixture::FixedToday today(day);
        // trigger() runs its slots before it returns, so the modal box's answer must be set first.
        // It is set anew in each round because it serves the next box only.
        forms::Modal::setNextAnswer([](QDialog&) { return 0; });
        m_main->AboutProgram->trigger();
        QCOMPARE(sheet().Label1[1]->caption(), line);
    }
}

void TestPrintFrm::emptyAnswersHideTheirRows_data()
{
    QTest::addColumn<bool>("emptyLack");
    QTest::addColumn<bool>("emptyValued");
    QTest::newRow("an empty answer 2 hides its opening and its answer") << true << false;
    QTest::newRow("an empty answer 3 hides its opening and its answer") << false << true;
}

// Labels 6 and 7 are the opening and text of answer 2, labels 8 and 9 those of answer 3. Each row
// empties one answer and also checks that the other pair stays visible.
void TestPrintFrm::emptyAnswersHideTheirRows()
{
    QFETCH(bool, emptyLack);
    QFETCH(bool, emptyValued);
    QVERIFY(surveydriver::completeSurvey());
    // The pages' rule never lets an empty text through, so empty it behind the hidden page.
    if (emptyLack)
        surveydriver::clear(surveydriver::textPage(u"TestFrm2"_s).Text1);
    if (emptyValued)
        surveydriver::clear(surveydriver::textPage(u"TestFrm3"_s).Text1);
    forms::Modal::setNextAnswer([](QDialog&) { return 0; });
    m_main->AboutProgram->trigger();
    PrintFrm& frm = sheet();
    QCOMPARE(frm.Label1[6]->isVisible(), !emptyLack);
    QCOMPARE(frm.Label1[7]->isVisible(), !emptyLack);
    QCOMPARE(frm.Label1[8]->isVisible(), !emptyValued);
    QCOMPARE(frm.Label1[9]->isVisible(), !emptyValued);
}

void TestPrintFrm::markupShowsLiterally()
{
    surveydriver::Answers answers;
    answers.surname = u"<b>Петрова</b>"_s;
    answers.valued = u"<i>x</i>&amp;"_s;
    QVERIFY(surveydriver::completeSurvey(answers));
    PrintFrm& frm = sheet();
    QCOMPARE(frm.Label1[9]->text(), u"<i>x</i>&amp;."_s);
    // A QLabel left to detect the format itself would take such tags for rich text, and the answer
    // would lose characters on the sheet.
    QCOMPARE(frm.Label1[9]->textFormat(), Qt::PlainText);
    QVERIFY(frm.Label1[3]->text().startsWith(u"<b>Петрова</b> Анна"_s));
    QCOMPARE(frm.Label1[3]->textFormat(), Qt::PlainText);
}

// Composing has to start from the answers each time and not from what the labels already hold. Two
// further rounds would show anything that builds up, such as a second full stop or a closing word
// that moves further right.
void TestPrintFrm::reactivationComposesTheSame()
{
    QVERIFY(surveydriver::completeSurvey());
    PrintFrm& frm = sheet();
    QStringList before;
    for (SheetLabel* label : frm.Label1)
        before << label->caption() + u'@' + QString::number(label->leftMm());
    for (int round = 0; round < 2; ++round) {
        forms::Modal::setNextAnswer([](QDialog&) { return 0; });
        m_main->AboutProgram->trigger();
    }
    QStringList after;
    for (SheetLabel* label : frm.Label1)
        after << label->caption() + u'@' + QString::number(label->leftMm());
    QCOMPARE(after, before);
}

void TestPrintFrm::newSurveyStartsFromTheTemplate()
{
    QVERIFY(surveydriver::completeSurvey());
    // Leaves a hidden row behind on purpose, so that the check for visible labels at the end can
    // tell a restored sheet from a reused one.
    surveydriver::clear(surveydriver::textPage(u"TestFrm2"_s).Text1);
    forms::Modal::setNextAnswer([](QDialog&) { return 0; });
    m_main->AboutProgram->trigger();
    QVERIFY(!sheet().Label1[7]->isVisible());

    m_main->NewTest->trigger();
    // The new survey may either unload the sheet or just hide it. isLoaded() is asked first so
    // that sheet() is not called for a form that is gone.
    QVERIFY(!forms::Forms::instance().isLoaded(u"PrintFrm"_s) || !sheet().isShown());
    TestFrm& respondent = forms::Forms::get<TestFrm>();
    QVERIFY(respondent.isShown());
    QVERIFY(respondent.Text1->text().isEmpty());
    QVERIFY(respondent.Option2->isChecked());
    // The sheet comes back from its template: everything visible, the closing word in place.
    PrintFrm& fresh = sheet();
    QCOMPARE(fresh.Label1[18]->leftMm(), 6.35f);
    QCOMPARE(fresh.Label1[18]->topMm(), 91.02f);
    QCOMPARE(fresh.Label1[3]->caption(), u"X"_s.repeated(48));
    for (SheetLabel* label : fresh.Label1)
        QVERIFY(label->isVisibleTo(&fresh));
}

// The sheet is 11215 twips high, about 748 px at 96 dpi, so a window 400 px high cannot show it
// all. The scroll bar is waited for because the layout follows the resize only once events are
// processed.
void TestPrintFrm::smallWindowScrollsToTheWholeSheet()
{
    QVERIFY(surveydriver::completeSurvey());
    m_main->showNormal();
    m_main->resize(700, 400);
    QScrollBar* scroll = m_main->clientArea()->verticalScrollBar();
    TRY_VERIFY(scroll->isVisible());
    QVERIFY(scroll->maximum() > 0);
}

void TestPrintFrm::lineBreakInAnAnswerStaysOnItsRow()
{
    QVERIFY(surveydriver::completeSurvey());
    // Enter in a box presses the page's forward button, so a line break comes in by paste;
    // it is put behind the hidden pages here and the sheet activated again.
    qobject_cast<wizard::TextBox*>(surveydriver::textPage(u"TestFrm2"_s).Text1)
        ->setText(u"терпения\nи такта"_s);
    qobject_cast<wizard::TextBox*>(surveydriver::textPage(u"TestFrm5"_s).Text1)
        ->setText(u"честность\n\nсправедливость"_s);
    forms::Modal::setNextAnswer([](QDialog&) { return 0; });
    m_main->AboutProgram->trigger();
    PrintFrm& frm = sheet();
    // Each line break becomes one space, so the single break here gives one space and the two
    // breaks in answer 5 give two.
    QCOMPARE(frm.Label1[7]->caption(), u"это терпения и такта."_s);
    QCOMPARE(frm.Label1[13]->caption(), u"честность  справедливость."_s);
    // One row high, so it reaches no row below it.
    QCOMPARE(frm.Label1[7]->height(), frm.Label1[6]->height());
    QCOMPARE(frm.Label1[13]->height(), frm.Label1[12]->height());
}

void TestPrintFrm::typedRightToLeftLeavesTheAgeAfterTheName_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("patronymic");

    // U+202E forces the text after it to run right to left, and U+2069 ends an isolate. Typed
    // ahead of the override, the latter would close an isolate opened before the name and let the
    // override reach the age.
    const QString rlo(QChar(0x202E));
    const QString pdi(QChar(0x2069));
    QTest::newRow("a Hebrew surname, name and patronymic") << u"כהן"_s << u"שרה"_s << u"דוד"_s;
    QTest::newRow("an Arabic patronymic, whose letters would turn the age into Arabic digits")
        << u"Петрова"_s << u"Анна"_s << u"أحمد"_s;
    QTest::newRow("a right-to-left override typed into the patronymic")
        << u"Петрова"_s << u"Анна"_s << rlo + u"Сергеевна"_s;
    QTest::newRow("a typed isolate end before an override in the surname")
        << pdi + rlo + u"Петрова"_s << u"Анна"_s << u"Сергеевна"_s;
}

void TestPrintFrm::typedRightToLeftLeavesTheAgeAfterTheName()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, patronymic);
    surveydriver::Answers answers;
    answers.surname = surname;
    answers.name = name;
    answers.patronymic = patronymic;
    // Born on 11 April 1980, the respondent page's first date.
    const fixture::FixedToday today(QDate(2026, 12, 22));
    QVERIFY(surveydriver::completeSurvey(answers));
    SheetLabel* line = sheet().Label1[3];
    const QString tail = u", 46 лет"_s;
    // The caption holds the characters in logical order, where the age comes last whatever the
    // names contain. Only the drawn runs below show where it ends up for the reader.
    QVERIFY(line->caption().endsWith(tail));

    TextItemRecorder recorder(line->size());
    line->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<TextItemRecorder::Item> items = recorder.items();
    // Runs need not be painted from left to right when directions mix, so they are put in visual
    // order first.
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.left < b.left; });
    // Read from the right: the last items drawn, left to right, end in the tail, and nothing
    // typed stands to the right of where they start.
    QString read;
    qsizetype first = items.size();
    // The tail has 8 characters but may be split over several runs, so runs are taken from the
    // right until at least 8 are gathered. The last one taken may bring part of the name with it,
    // which is why only the end of the text is compared. Afterwards first is the leftmost run
    // taken.
    while (first > 0 && read.size() < tail.size()) {
        --first;
        QVERIFY2(!items.at(first).rightToLeft,
                 qPrintable(u"\""_s + items.at(first).text + u"\" is drawn right to left"_s));
        read.prepend(items.at(first).text);
    }
    QVERIFY2(read.endsWith(tail), qPrintable(u"the line ends in \""_s + read + u'"'));
    for (qsizetype i = 0; i < first; ++i) {
        // Half a pixel allows for fractional text widths where one run meets the next.
        QVERIFY2(items.at(i).right <= items.at(first).left + 0.5,
                 qPrintable(u"\""_s + items.at(i).text + u"\" reaches past the tail"_s));
    }
}

void TestPrintFrm::sheetOpensCentredForThePresentWidth()
{
    // The sheet is loaded while the window is restored, narrower than the sheet; the window is
    // then maximised while the sheet is hidden, and the survey finished.
    m_main.close();
    QVERIFY(m_main.open(fixture::MainWindow::State::Restored));
    TRY_VERIFY(forms::Forms::instance().isLoaded(u"PrintFrm"_s));
    // A left edge below zero proves that the sheet was placed for the narrow window. Otherwise the
    // later check could pass without the sheet having been moved at all.
    QVERIFY(sheet().twipsLeft() < 0);

    m_main->setWindowState(Qt::WindowMaximized);
    m_main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    TRY_VERIFY(m_main->scaleWidth() > sheet().twipsWidth());
    QVERIFY(surveydriver::completeSurvey());
    PrintFrm& frm = sheet();
    // Centred, at the size it has until it is activated: as much room on its right as on its
    // left.
    QCOMPARE(frm.twipsLeft(), m_main->scaleWidth() - frm.twipsLeft() - 7935.0);
    QVERIFY(frm.mapTo(m_main->clientArea(), QPoint()).x() > 0);
}

// A sheet label reached as a plain forms::Label, as any code that knows only labels reaches it,
// draws the caption it is given, not the one it held before.
void TestPrintFrm::captionSetThroughTheBaseLabelIsDrawn()
{
    SheetLabel* label = sheet().Label1[5];
    // The call goes through the base type on purpose. caption() and shownText() must both follow
    // it, and the render then proves that the painted text does too.
    forms::Label* plain = label;
    plain->setCaption(u"личностные качества."_s);
    QCOMPARE(label->caption(), u"личностные качества."_s);
    QCOMPARE(label->shownText(), u"личностные качества."_s);
    TextItemRecorder recorder(label->size());
    label->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    QString drawn;
    for (const TextItemRecorder::Item& item : recorder.items())
        drawn += item.text;
    QCOMPARE(drawn, u"личностные качества."_s);
}

// Lets the enumeration be a column of test data. The macro specialises a Qt template, so it stands
// outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(longnames::Fit)

void TestPrintFrm::longNamesStandWholeWithTheAgeWithinTheColumn_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("patronymic");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<longnames::Fit>("fit");
    for (const longnames::LongName& row : longnames::table()) {
        QTest::newRow(row.row) << row.surname << row.name << row.patronymic << row.length
                               << row.fit;
    }
}

void TestPrintFrm::longNamesStandWholeWithTheAgeWithinTheColumn()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, patronymic);
    QFETCH(qsizetype, length);
    QFETCH(longnames::Fit, fit);
    using longnames::Fit;
    const QString whole = surname + u' ' + name + u' ' + patronymic;
    // Checks the table itself: the stated length must match the three names with the two spaces
    // between them, or the row would test something other than it claims.
    QCOMPARE(whole.size(), length);
    surveydriver::Answers answers;
    answers.surname = surname;
    answers.name = name;
    answers.patronymic = patronymic;
    // Born on 11 April 1980, the respondent page's first date.
    const fixture::FixedToday today(QDate(2026, 12, 22));
    QVERIFY(surveydriver::completeSurvey(answers));
    PrintFrm& frm = sheet();
    SheetLabel* participle = frm.Label1[2];
    SheetLabel* line = frm.Label1[3];
    const QString tail = u", 46 лет"_s;

    // Said whole, whatever the sheet draws.
    QCOMPARE(line->caption(), whole + tail);
    // Even when the drawn line is cut, the caption and the reading text keep the full names.
    QVERIFY(sheet::readingText(frm).contains(whole + tail));

    // One size for the row, stepped down no further than it must and never below 6 pt.
    QCOMPARE(participle->fontSize(), line->fontSize());
    QCOMPARE(participle->font().pointSizeF(), double(line->fontSize()));
    QCOMPARE(line->font().pointSizeF(), double(line->fontSize()));
    QVERIFY2(line->fontSize() >= 6.0f, qPrintable(QString::number(line->fontSize())));
    // A row says which outcome it expects: the design size of 9 pt, a size strictly between 9 and
    // 6, or the floor of 6 pt, where the names are cut as well.
    switch (fit) {
    case Fit::AtTheDesignSize:
        QCOMPARE(line->fontSize(), 9.0f);
        break;
    case Fit::Smaller:
        QVERIFY2(line->fontSize() < 9.0f && line->fontSize() > 6.0f,
                 qPrintable(QString::number(line->fontSize())));
        break;
    case Fit::Cut:
        QCOMPARE(line->fontSize(), 6.0f);
        break;
    }
    QCOMPARE(line->leftMm(), participle->leftMm() + participle->widthMm());
    QCOMPARE(line->topMm(), participle->topMm());
    // 133.35 mm is the right end of the column, where the rules end too. The small allowance
    // absorbs float rounding in the label's left edge and width.
    QVERIFY2(double(line->leftMm()) + line->widthMm() <= 133.35 + 1e-4,
             qPrintable(u"the line ends at %1 mm"_s.arg(line->leftMm() + line->widthMm())));

    // What is drawn: the names, whole or cut with an ellipsis, then the age, all within the
    // label.
    TextItemRecorder recorder(line->size());
    line->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<TextItemRecorder::Item> items = recorder.items();
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.left < b.left; });
    QString drawn;
    for (const TextItemRecorder::Item& item : std::as_const(items)) {
        QVERIFY2(item.right <= line->width() + 0.5, qPrintable(u""
                                                               "_s + item.text + u"
                                                               " reaches past the label"_s));
        drawn += item.text;
    }
    QVERIFY2(drawn.endsWith(tail), qPrintable(drawn));
    if (fit == Fit::Cut) {
        QVERIFY2(drawn.endsWith(u"…"_s + tail), qPrintable(drawn));
        // Takes off the 8 characters of the tail and the one of the ellipsis, leaving the part of
        // the names that was kept. It must be more than a stub and must not end in a space before
        // the ellipsis.
        const QString kept = drawn.chopped(tail.size() + 1);
        QVERIFY2(kept.size() > 10, qPrintable(drawn));
        QVERIFY2(!kept.back().isSpace(), qPrintable(drawn));
        // In the order they were typed, for the letters laid out left to right.
        if (!whole.isRightToLeft())
            QVERIFY2(whole.startsWith(kept), qPrintable(drawn));
    } else {
        QVERIFY2(!drawn.contains(u'…'), qPrintable(drawn));
        // Only the lengths are compared, because right-to-left names come out of the left-to-right
        // sort in another order. Equal lengths still show that no character was dropped or drawn
        // twice.
        QCOMPARE(drawn.size(), whole.size() + tail.size());
    }
}

// Pasted into the hidden pages behind the sheet, where the pages' own rule would not let them
// go forward, and the sheet composed again.
void TestPrintFrm::answersOfNothingButControlsAreNotGiven_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a start-of-heading control") << u"\u0001"_s;
    QTest::newRow("a tab and an escape") << u"\t\u001B"_s;
    QTest::newRow("a delete") << u"\u007F"_s;
    QTest::newRow("a byte order mark and a noncharacter") << u"\uFEFF\uFFFE"_s;
    QTest::newRow("direction marks, an override and an isolate")
        << u"\u200E\u200F\u202E\u2067\u2069"_s;
    QTest::newRow("a zero-width joiner and a soft hyphen") << u"\u200D\u00AD"_s;
}

void TestPrintFrm::answersOfNothingButControlsAreNotGiven()
{
    QFETCH(QString, typed);
    QVERIFY(surveydriver::completeSurvey());
    for (const QString& page : {u"TestFrm2"_s, u"TestFrm3"_s, u"TestFrm5"_s}) {
        QWidget* box = surveydriver::textPage(page).Text1;
        surveydriver::clear(box);
        box->setFocus();
        QApplication::clipboard()->setText(typed);
        // The text goes in through the clipboard, as a user would paste it, and not through
        // setText(). The check after it shows that the box kept the characters unchanged, so it is
        // the sheet that has to treat them as no answer.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(surveydriver::textPage(page).text(), typed);
    }
    forms::Modal::setNextAnswer([](QDialog&) { return 0; });
    m_main->AboutProgram->trigger();
    PrintFrm& frm = sheet();
    // Answers 2 and 3 not given take their openings with them; answer 5 leaves its full stop.
    for (int hidden : {6, 7, 8, 9})
        QVERIFY2(!frm.Label1[std::size_t(hidden)]->isVisible(),
                 qPrintable(QString::number(hidden)));
    QCOMPARE(frm.Label1[13]->caption(), u"."_s);
    QCOMPARE(frm.Label1[13]->shownText(), u"."_s);
}

// Creates the application object the widgets need and runs the test class. The generated file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestPrintFrm)
#include "tst_printfrm.moc"

/*
 * Checks what print::layOut makes of a sheet value: label texts with 1.5 times the sheet's
 * positions and font sizes, ruled lines, and a new caption where the closing word gets padded.
 * Layout leaves the sheet itself unchanged; a new caption reaches it through a callback, which
 * print::drawPage uses while it hands texts and then rules to a drawer. print::neededSize takes
 * the same page and gives the room it needs in millimetres. The tests share no state: they build
 * their own sheets from templatesheet, so they can run alone or in any order.
 */
#include "templatesheet.h"

#include <print/layout/pagelayout.h>

#include <QTest>

using namespace Qt::StringLiterals;

// The printed page as laid out from the sheet, with no printer and no window.
class TestPageLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsEveryLabelInIndexOrderThenTheRules();
    // Qt Test runs a slot ending in _data first, then calls the test of the same name once per row
    // it added. The names and types in QFETCH must match the columns declared there, or the test
    // fails at run time.
    void printsAtOneAndAHalfTimes_data();
    void printsAtOneAndAHalfTimes();
    void drawsTheRulesWithAScreenPixelAtOneAndAHalfTimes();
    void skipsHiddenLabels_data();
    void skipsHiddenLabels();
    void printsTheTextAsTheSheetDrawsIt();
    void padsTheClosingWordOnTheSheet_data();
    void padsTheClosingWordOnTheSheet();
    void padsTheClosingWordOnlyOnce();
    void stopsAtTheFailingStep();
    void needsRoomForTheWholeDrawing_data();
    void needsRoomForTheWholeDrawing();
    void needsMoreThanSmallPapersHold_data();
    void needsMoreThanSmallPapersHold();
};

namespace {

// Keeps the page's order. A position in this list equals a label's index only while no label is
// hidden, because hidden labels leave no gap; use Text::label where some may be missing.
QStringList printedTexts(const print::PageDrawing& page)
{
    QStringList texts;
    for (const print::PageDrawing::Text& text : page.texts)
        texts << text.text;
    return texts;
}

// The captions the page gives back to the sheet, as "index=caption".
QStringList newCaptions(const print::PageDrawing& page)
{
    QStringList captions;
    for (const print::PageDrawing::Text& text : page.texts) {
        // newCaption is empty unless layout changed the caption, so a page that leaves the sheet
        // as it is yields an empty list.
        if (text.newCaption)
            captions << QString::number(text.label) + u'=' + *text.newCaption;
    }
    return captions;
}

// Lists what it is asked to draw; throws instead at step failAt, as a printer that fails does.
struct RecordingDrawer
{
    // A type of its own, so that a test expecting this failure does not pass on some other
    // exception.
    struct Failure
    {
    };

    void draw(const print::PageDrawing::Text& text) { take(u"text "_s + text.text); }
    void draw(const print::PageDrawing::Rule& rule)
    {
        // The start point is enough to tell the two rules apart in the list; the end point and pen
        // width are checked by other tests.
        take(u"rule %1,%2"_s.arg(rule.line.x1()).arg(rule.line.y1()));
    }
    void take(const QString& step)
    {
        // Compared before the step is recorded, so after a throw the list holds exactly failAt
        // entries: with failAt 2, steps 0 and 1 are kept and the third call throws. The default of
        // -1 never equals a size, so nothing fails.
        if (steps.size() == failAt)
            throw Failure();
        steps << step;
    }

    QStringList steps;
    qsizetype failAt = -1;
};

} // namespace

void TestPageLayout::drawsEveryLabelInIndexOrderThenTheRules()
{
    const sheet::SheetValue sheet = templatesheet::stored();
    const print::PageDrawing page = print::layOut(sheet);

    QCOMPARE(page.texts.size(), sheet.labels.size());
    QCOMPARE(page.rules.size(), sheet.rules.size());
    // Each label's own typeface, weight and caption as it stands after printing, in index order.
    QStringList captions;
    for (qsizetype i = 0; i < sheet.labels.size(); ++i) {
        const print::PageDrawing::Text& text = page.texts.at(i);
        QCOMPARE(text.label, int(i));
        QCOMPARE(text.font.family, sheet.labels.at(i).fontName);
        QCOMPARE(text.font.bold, sheet.labels.at(i).bold);
        captions << sheet.labels.at(i).caption;
    }
    // The sheet was passed as const and still holds the word without spaces, so the expected list
    // has to be changed by hand for this one label.
    captions[18] = u"   глазами."_s;
    QCOMPARE(printedTexts(page), captions);
}

void TestPageLayout::printsAtOneAndAHalfTimes_data()
{
    QTest::addColumn<QString>("item");
    // Counts in page.rules for the "rule" rows and in page.texts for the others.
    QTest::addColumn<int>("index");
    // One number for a left, top or size; four for a rule, in the order x1, y1, x2, y2.
    QTest::addColumn<QList<float>>("expected");

    QTest::newRow("the heading's left of 38.10 mm prints at 57.15 mm")
        << u"left"_s << 0 << QList<float>{57.15f};
    QTest::newRow("the heading's top of 8.47 mm prints at 12.70 mm")
        << u"top"_s << 0 << QList<float>{12.7f};
    QTest::newRow("the heading's 12 points print as 18 points")
        << u"size"_s << 0 << QList<float>{18};
    QTest::newRow("the date line's 8.25 points print as 12.375 points")
        << u"size"_s << 1 << QList<float>{12.375f};
    QTest::newRow("an answer row's left of 6.35 mm prints at 9.525 mm")
        << u"left"_s << 5 << QList<float>{9.525f};
    QTest::newRow("Times at 9.75 points prints as 14.625 points")
        << u"size"_s << 4 << QList<float>{14.625f};
    QTest::newRow("the rule under the heading runs from 9.525 to 200.025 mm at 22.225 mm")
        << u"rule"_s << 0 << QList<float>{9.525f, 22.225f, 200.025f, 22.225f};
    QTest::newRow("the rule above the date line lies 146.05 mm from the top")
        << u"rule"_s << 1 << QList<float>{9.525f, 146.05f, 200.025f, 146.05f};
}

void TestPageLayout::printsAtOneAndAHalfTimes()
{
    QFETCH(QString, item);
    QFETCH(int, index);
    QFETCH(QList<float>, expected);

    const print::PageDrawing page = print::layOut(templatesheet::stored());
    QList<double> values;
    if (item == u"rule"_s) {
        const QLineF rule = page.rules.at(index).line;
        values = {rule.x1(), rule.y1(), rule.x2(), rule.y2()};
    } else {
        const print::PageDrawing::Text& text = page.texts.at(index);
        values = {item == u"left"_s  ? text.topLeft.x()
                  : item == u"top"_s ? text.topLeft.y()
                                     : double(text.font.points)};
    }
    // Must come before the loop, which reads the expected list by the index of the other one.
    QCOMPARE(values.size(), expected.size());
    // Held in single precision, as the sheet keeps its own numbers.
    for (qsizetype i = 0; i < values.size(); ++i)
        QCOMPARE(float(values.at(i)), expected.at(i));
}

void TestPageLayout::drawsTheRulesWithAScreenPixelAtOneAndAHalfTimes()
{
    const print::PageDrawing page = print::layOut(templatesheet::stored());
    // 25.4 / 96 mm is about 0.2646 mm, and 1.5 times that is 0.396875 mm. The value is rounded to
    // float and widened again because QCOMPARE on doubles is tighter than float rounding: the
    // plain double 0.396875 would not match a width computed in single precision.
    for (const print::PageDrawing::Rule& rule : page.rules)
        QCOMPARE(rule.penWidth, double(0.396875f));
}

void TestPageLayout::skipsHiddenLabels_data()
{
    QTest::addColumn<QList<int>>("hidden");

    QTest::newRow("an empty answer 2 leaves out its opening and its answer") << QList<int>{6, 7};
    QTest::newRow("an empty answer 3 leaves out its opening and its answer") << QList<int>{8, 9};
    QTest::newRow("both empty leave out all four") << QList<int>{6, 7, 8, 9};
}

void TestPageLayout::skipsHiddenLabels()
{
    QFETCH(QList<int>, hidden);

    // Each label's top on paper, 1.5 times its place on the sheet.
    const QList<float> printedTops{12.7f,    149.225f, 31.75f,   31.75f,  47.625f,
                                   53.975f,  60.325f,  66.675f,  73.025f, 73.025f,
                                   79.375f,  85.725f,  92.075f,  98.425f, 104.775f,
                                   111.125f, 123.825f, 130.175f, 136.525f};
    sheet::SheetValue sheet = templatesheet::stored();
    QStringList expected;
    QList<float> expectedTops;
    QList<int> expectedLabels;
    // Builds the expectations and hides the labels in one pass, keeping the three lists in step.
    // The tops come from the fixed table, so labels below a hidden one are expected to stay where
    // they are and not move up.
    for (int i = 0; i < sheet.labels.size(); ++i) {
        if (hidden.contains(i)) {
            sheet.labels[i].visible = false;
            continue;
        }
        expected << (i == 18 ? u"   глазами."_s : sheet.labels.at(i).caption);
        expectedTops << printedTops.at(i);
        expectedLabels << i;
    }
    const print::PageDrawing page = print::layOut(sheet);

    QCOMPARE(printedTexts(page), expected);
    // No font or position of a hidden label reaches the printer either.
    QCOMPARE(page.texts.size(), expectedTops.size());
    for (qsizetype i = 0; i < page.texts.size(); ++i) {
        QCOMPARE(float(page.texts.at(i).topLeft.y()), expectedTops.at(i));
        // Once labels are left out, position and label index differ: with 6 and 7 hidden, the text
        // at position 6 must still name label 8. A new caption sent back under the position would
        // land on the wrong label.
        QCOMPARE(page.texts.at(i).label, expectedLabels.at(i));
    }
    QCOMPARE(page.rules.size(), 2);
}

void TestPageLayout::printsTheTextAsTheSheetDrawsIt()
{
    // The typed name inside its isolate marks, as the sheet window draws the respondent line.
    sheet::SheetValue sheet = templatesheet::composed();
    const QString marked =
        u"\u2068Соколова\u2069 \u2068Мария\u2069 \u2068Петровна\u2069, 34 года"_s;
    // Only what is drawn differs here; the caption stays as composed, which is why no new caption
    // may come back for this label.
    sheet.labels[3].shown = marked;
    const print::PageDrawing page = print::layOut(sheet);

    QCOMPARE(page.texts.at(3).text, marked);
    QCOMPARE(page.texts.at(2).text, sheet.labels.at(2).caption);
    QCOMPARE(page.texts.at(3).newCaption, std::nullopt);
}

void TestPageLayout::padsTheClosingWordOnTheSheet_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("printed");

    QTest::newRow("the closing word gets three spaces") << 18 << u"глазами."_s << u"   глазами."_s;
    QTest::newRow("an answer that reads exactly глазами. is padded the same way")
        << 17 << u"глазами."_s << u"   глазами."_s;
    QTest::newRow("a capital letter does not match") << 18 << u"Глазами."_s << u"Глазами."_s;
    QTest::newRow("a trailing space does not match") << 18 << u"глазами. "_s << u"глазами. "_s;
    QTest::newRow("without the full stop it does not match") << 18 << u"глазами"_s << u"глазами"_s;
    QTest::newRow("a padded word is printed as it stands")
        << 18 << u"   глазами."_s << u"   глазами."_s;
}

void TestPageLayout::padsTheClosingWordOnTheSheet()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, printed);

    sheet::SheetValue sheet = templatesheet::stored();
    // Takes the closing word out of its usual place, so that the row for label 17 finds a single
    // match. It has to precede the next line, which would otherwise be overwritten in the rows for
    // label 18.
    sheet.labels[18].caption = u"-"_s;
    sheet.labels[index].caption = caption;
    // What the sheet draws of a label matched by its caption is replaced as well.
    sheet.labels[index].shown = u"\u2068"_s + caption + u"\u2069"_s;
    const print::PageDrawing page = print::layOut(sheet);

    // A row whose printed text equals its caption expects no padding, so the text drawn is the
    // shown one with its isolate marks. In the other rows the padded caption replaces it, marks
    // and all.
    const QString drawn = printed == caption ? *sheet.labels.at(index).shown : printed;
    QCOMPARE(printedTexts(page).at(index), drawn);
    const QStringList writes =
        printed == caption ? QStringList() : QStringList{QString::number(index) + u'=' + printed};
    QCOMPARE(newCaptions(page), writes);
}

void TestPageLayout::padsTheClosingWordOnlyOnce()
{
    sheet::SheetValue sheet = templatesheet::stored();
    QStringList writes;
    // The callback writes into this sheet and notes the write in the list, so both must outlive
    // it.
    const auto takeCaption = templatesheet::takeCaptions(sheet, &writes);
    const print::PageDrawing first = print::layOut(sheet);
    for (const print::PageDrawing::Text& text : first.texts) {
        // Does by hand what drawPage does with new captions, without needing a drawer. The second
        // layout then starts from the padded caption, which no longer matches exactly and so gains
        // no further spaces.
        if (text.newCaption)
            takeCaption(text.label, *text.newCaption);
    }
    const print::PageDrawing second = print::layOut(sheet);

    QCOMPARE(printedTexts(first).at(18), u"   глазами."_s);
    QCOMPARE(printedTexts(second).at(18), u"   глазами."_s);
    QCOMPARE(writes, QStringList{u"18=   глазами."_s});
    QCOMPARE(newCaptions(second), QStringList());
}

void TestPageLayout::stopsAtTheFailingStep()
{
    sheet::SheetValue untouched = templatesheet::stored();
    RecordingDrawer complete;
    print::drawPage(print::layOut(untouched), complete, templatesheet::takeCaptions(untouched));
    const QStringList everything = complete.steps;
    // The four spaces are one from the drawer's "text " prefix and three from the padding.
    const qsizetype closingWordStep = everything.indexOf(u"text    глазами."_s);
    QVERIFY(closingWordStep >= 0);
    QCOMPARE(everything.size(), 19 + 2);

    // Fails once at every step, from 0, where nothing is drawn, to 20, the last rule. A fresh
    // sheet is needed each time, since an earlier round may have padded the caption.
    for (qsizetype failAt = 0; failAt < everything.size(); ++failAt) {
        sheet::SheetValue sheet = templatesheet::stored();
        RecordingDrawer drawer;
        drawer.failAt = failAt;
        QVERIFY_THROWS_EXCEPTION(
            RecordingDrawer::Failure,
            print::drawPage(print::layOut(sheet), drawer, templatesheet::takeCaptions(sheet)));
        QCOMPARE(drawer.steps, everything.first(failAt));
        // Once padded the caption stays padded, even when drawing it is what failed.
        const QString closingWord = failAt >= closingWordStep ? u"   глазами."_s : u"глазами."_s;
        QCOMPARE(sheet.labels.at(18).caption, closingWord);
    }
}

void TestPageLayout::needsRoomForTheWholeDrawing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QSizeF>("expected");

    // The rules end at 200.025 mm, with a flat end; the date line, the lowest text, starts at
    // 149.225 mm in 12.375 points, 1.2 times that high.
    const double dateFoot = 149.225 + 12.375 * 25.4 / 72 * 1.2;
    // 12.375 points are 4.365625 mm, times 1.2 gives 5.23875 mm, so the foot lies at 154.46375 mm.
    QTest::newRow("the sheet as printed: to the rules' end and the date line's foot")
        << u""_s << QSizeF(200.025, dateFoot);
    // A level rule spreads half its pen downwards, 0.1984375 mm, which gives 146.2484375 mm. Its
    // flat ends add nothing to the width.
    QTest::newRow("a hidden date line leaves the lower rule lowest, with half its pen")
        << u"hide date"_s << QSizeF(200.025, 146.05 + 0.396875 / 2);
    QTest::newRow("a longer rule needs more width") << u"long rule"_s << QSizeF(225, dateFoot);
    // The foot is 360 + 0.1984375 * 0.6 = 360.1190625 mm. The width still comes from the upper
    // rule, as the slanted one ends at 70 * 1.5 = 105 mm.
    QTest::newRow("a slanted rule's pen reaches past its end")
        << u"slanted rule"_s << QSizeF(200.025, 240 * 1.5 + 0.396875 / 2 * 0.6);
    // The left edge is 180 * 1.5 = 270 mm and the top 200 * 1.5 = 300 mm; 12 points print as 18,
    // which adds 7.62 mm. The width counts where a text starts, not how far it runs.
    QTest::newRow("a line of text lower down, and where it starts")
        << u"low text"_s << QSizeF(270, 300 + 18 * 25.4 / 72 * 1.2);
}

void TestPageLayout::needsRoomForTheWholeDrawing()
{
    QFETCH(QString, change);
    QFETCH(QSizeF, expected);

    sheet::SheetValue sheet = templatesheet::composed();
    if (change == u"hide date"_s)
        sheet.labels[1].visible = false;
    if (change == u"long rule"_s)
        sheet.rules[0].setP2(QPointF(150, 14.82));
    // A rise of 4 in a run of 3: the pen's half-width spreads 0.6 of itself downwards.
    if (change == u"slanted rule"_s)
        sheet.rules[1] = QLineF(40, 200, 70, 240);
    if (change == u"low text"_s) {
        sheet.labels[4].left = 180;
        sheet.labels[4].top = 200;
        sheet.labels[4].fontSize = 12;
    }
    const QSizeF needed = print::neededSize(print::layOut(sheet));
    // The tolerance of 0.001 mm absorbs float rounding and the slight slope that the longer rule's
    // new end point gives it, yet is far below the half pen widths being tested.
    QVERIFY2(qAbs(needed.width() - expected.width()) < 0.001 &&
                 qAbs(needed.height() - expected.height()) < 0.001,
             qPrintable(u"%1 x %2 mm"_s.arg(needed.width()).arg(needed.height())));
}

void TestPageLayout::needsMoreThanSmallPapersHold_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<bool>("holds");

    QTest::newRow("A4 holds it") << QSizeF(210, 297) << true;
    QTest::newRow("Letter holds it") << QSizeF(215.9, 279.4) << true;
    QTest::newRow("A4 sideways holds it") << QSizeF(297, 210) << true;
    // The drawing needs about 200.03 by 154.46 mm. The rows cover a paper failing on width alone,
    // such as this one, and on height alone, such as A5 sideways at 148 mm high.
    QTest::newRow("A5 is too narrow") << QSizeF(148, 210) << false;
    QTest::newRow("A5 sideways is too short") << QSizeF(210, 148) << false;
    QTest::newRow("B5 (JIS) is too narrow") << QSizeF(182, 257) << false;
    QTest::newRow("Executive is too narrow") << QSizeF(184.15, 266.7) << false;
}

void TestPageLayout::needsMoreThanSmallPapersHold()
{
    QFETCH(QSizeF, paper);
    QFETCH(bool, holds);

    // Whatever the answers: the longest ones a respondent can give, and none at all.
    sheet::SheetValue full = templatesheet::composed();
    sheet::SheetValue sparse = templatesheet::composed();
    // These four lie above the date line, and the width comes from the rules, so hiding them must
    // not change the size needed.
    for (const int hidden : {6, 7, 8, 9})
        sparse.labels[hidden].visible = false;
    for (const sheet::SheetValue& sheet : {templatesheet::stored(), full, sparse}) {
        const QSizeF needed = print::neededSize(print::layOut(sheet));
        // Both sides have to fit as the paper is given; turning it is a separate row, not
        // something tried here.
        QCOMPARE(needed.width() <= paper.width() && needed.height() <= paper.height(), holds);
    }
}

// Starts a QCoreApplication without a GUI, so the layout has to work without fonts, screens or a
// printer being available.
QTEST_GUILESS_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"

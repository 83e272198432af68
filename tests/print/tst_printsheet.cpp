/*
 * Checks the print routine without a window or a printer. printSheet() reads labels and rules from
 * a TemplateSheet and sends operations to a RecordingPort, and the tests compare the recorded
 * calls with the expected order, positions, sizes and texts. The sheet is not just input: printing
 * writes the padded closing word back into it, so a test that needs the bare word must start from
 * a new sheet. The last test makes the port fail at each operation in turn to see where printing
 * stops.
 */
#include "recordingport.h"
#include "templatesheet.h"

#include <print/printererror.h>
#include <print/printsheet.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestPrintSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsEveryLabelThenTheRulesThenEndsTheDocument();
    void printsAtOneAndAHalfTimes_data();
    void printsAtOneAndAHalfTimes();
    void skipsHiddenLabels_data();
    void skipsHiddenLabels();
    void padsTheClosingWordOnTheSheet_data();
    void padsTheClosingWordOnTheSheet();
    void padsTheClosingWordOnlyOnce();
    void stopsAtTheFailingOperation();
};

namespace {

// Gives one text for each label printed, in print order. An index into the result equals the
// label's index only while no label is hidden.
QStringList printedTexts(const RecordingPort& port)
{
    QStringList texts;
    for (const RecordingPort::Call& call : port.callsOf(u"Print"_s))
        texts << call.text;
    return texts;
}

} // namespace

void TestPrintSheet::sendsEveryLabelThenTheRulesThenEndsTheDocument()
{
    TemplateSheet sheet;
    RecordingPort port;
    print::printSheet(sheet, port);

    // With n labels the sequence has 6n + 4 operations: the scale mode once, six for each label,
    // two rules and the end of the document.
    QStringList expected{u"ScaleMode"_s};
    for (int i = 0; i < sheet.labelCount(); ++i) {
        expected << u"FontName"_s << u"FontBold"_s << u"CurrentX"_s << u"CurrentY"_s
                 << u"FontSize"_s << u"Print"_s;
    }
    expected << u"Line"_s << u"Line"_s << u"EndDoc"_s;
    QCOMPARE(port.ops(), expected);
    QCOMPARE(port.calls.first().values, QList<float>{6});

    // Each label's own typeface, weight and caption as it stands after printing, in index order.
    const QList<RecordingPort::Call> names = port.callsOf(u"FontName"_s);
    const QList<RecordingPort::Call> bolds = port.callsOf(u"FontBold"_s);
    QStringList captions;
    for (int i = 0; i < sheet.labelCount(); ++i) {
        QCOMPARE(names.at(i).text, sheet.labels.at(i).fontName);
        // The port records the weight as a number, so anything but zero counts as bold.
        QCOMPARE(bolds.at(i).values.first() != 0, sheet.labels.at(i).bold);
        captions << sheet.labels.at(i).caption;
    }
    QCOMPARE(printedTexts(port), captions);
}

void TestPrintSheet::printsAtOneAndAHalfTimes_data()
{
    QTest::addColumn<QString>("op");
    // Counts the calls of one operation, not the labels. For the label operations the two agree
    // because nothing is hidden here; for Line, 0 and 1 are the two rules.
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<float>>("expected");

    QTest::newRow("the heading's left of 38.10 mm prints at 57.15 mm")
        << u"CurrentX"_s << 0 << QList<float>{57.15f};
    // The lengths in the row names are rounded: 12.7 / 1.5 is 8.4667, shown as 8.47.
    QTest::newRow("the heading's top of 8.47 mm prints at 12.70 mm")
        << u"CurrentY"_s << 0 << QList<float>{12.7f};
    QTest::newRow("the heading's 12 points print as 18 points")
        << u"FontSize"_s << 0 << QList<float>{18};
    QTest::newRow("the date line's 8.25 points print as 12.375 points")
        << u"FontSize"_s << 1 << QList<float>{12.375f};
    QTest::newRow("an answer row's left of 6.35 mm prints at 9.525 mm")
        << u"CurrentX"_s << 5 << QList<float>{9.525f};
    QTest::newRow("Times at 9.75 points prints as 14.625 points")
        << u"FontSize"_s << 4 << QList<float>{14.625f};
    // The four values are the start's x and y, then the end's x and y. The y is the same at both
    // ends, so the rule is level.
    QTest::newRow("the rule under the heading runs from 9.525 to 200.025 mm at 22.225 mm")
        << u"Line"_s << 0 << QList<float>{9.525f, 22.225f, 200.025f, 22.225f};
    QTest::newRow("the rule above the date line lies 146.05 mm from the top")
        << u"Line"_s << 1 << QList<float>{9.525f, 146.05f, 200.025f, 146.05f};
}

void TestPrintSheet::printsAtOneAndAHalfTimes()
{
    QFETCH(QString, op);
    QFETCH(int, index);
    QFETCH(QList<float>, expected);

    TemplateSheet sheet;
    RecordingPort port;
    print::printSheet(sheet, port);
    const QList<float> values = port.callsOf(op).at(index).values;
    // Sizes first, so that the loop cannot index past the end of the expected values.
    QCOMPARE(values.size(), expected.size());
    // Compared one by one because QCOMPARE on two floats allows for rounding; 6.35 × 1.5 in single
    // precision need not be exactly 9.525.
    for (qsizetype i = 0; i < values.size(); ++i)
        QCOMPARE(values.at(i), expected.at(i));
}

void TestPrintSheet::skipsHiddenLabels_data()
{
    QTest::addColumn<QList<int>>("hidden");

    QTest::newRow("an empty answer 2 leaves out its opening and its answer") << QList<int>{6, 7};
    QTest::newRow("an empty answer 3 leaves out its opening and its answer") << QList<int>{8, 9};
    QTest::newRow("both empty leave out all four") << QList<int>{6, 7, 8, 9};
}

void TestPrintSheet::skipsHiddenLabels()
{
    QFETCH(QList<int>, hidden);

    TemplateSheet sheet;
    // Both lists are filled before printing and leave out the hidden labels, so they line up with
    // the recorded calls and no longer with the label indexes.
    QStringList expected;
    QList<float> expectedTops;
    for (int i = 0; i < sheet.labelCount(); ++i) {
        if (hidden.contains(i)) {
            sheet.labels[i].visible = false;
            continue;
        }
        // The sheet still holds the bare closing word at this point, so its padded form is written
        // out.
        expected << (i == 18 ? u"   глазами."_s : sheet.labels.at(i).caption);
        expectedTops << sheet.labels.at(i).top * 1.5f;
    }
    RecordingPort port;
    print::printSheet(sheet, port);

    QCOMPARE(printedTexts(port), expected);
    // No font or position of a hidden label reaches the printer either.
    const QList<RecordingPort::Call> tops = port.callsOf(u"CurrentY"_s);
    QCOMPARE(tops.size(), expectedTops.size());
    for (qsizetype i = 0; i < tops.size(); ++i)
        QCOMPARE(tops.at(i).values.first(), expectedTops.at(i));
    QCOMPARE(port.callsOf(u"FontName"_s).size(), expected.size());
    // The two rules are printed whichever labels are hidden.
    QCOMPARE(port.callsOf(u"Line"_s).size(), 2);
}

void TestPrintSheet::padsTheClosingWordOnTheSheet_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("printed");

    // Padding goes by the exact caption and not by the label's index, as the next row shows with
    // label 17. A different capital, a trailing space or a missing full stop is enough to leave
    // the caption alone.
    QTest::newRow("the closing word gets three spaces") << 18 << u"глазами."_s << u"   глазами."_s;
    QTest::newRow("an answer that reads exactly глазами. is padded the same way")
        << 17 << u"глазами."_s << u"   глазами."_s;
    QTest::newRow("a capital letter does not match") << 18 << u"Глазами."_s << u"Глазами."_s;
    QTest::newRow("a trailing space does not match") << 18 << u"глазами. "_s << u"глазами. "_s;
    QTest::newRow("without the full stop it does not match") << 18 << u"глазами"_s << u"глазами"_s;
    QTest::newRow("a padded word is printed as it stands")
        << 18 << u"   глазами."_s << u"   глазами."_s;
}

void TestPrintSheet::padsTheClosingWordOnTheSheet()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, printed);

    TemplateSheet sheet;
    // Takes the real closing word away first, so that the label under test is the only one that
    // can be padded. When that label is 18 itself, the next line overwrites the dash.
    sheet.labels[18].caption = u"-"_s;
    sheet.labels[index].caption = caption;
    RecordingPort port;
    print::printSheet(sheet, port);

    QCOMPARE(printedTexts(port).at(index), printed);
    QCOMPARE(sheet.labelCaption(index), printed);
    // A caption is written back only when it changes, as index, equals sign and new text, for
    // example "17=   глазами.". An unchanged caption must cause no write at all.
    const QStringList writes =
        printed == caption ? QStringList() : QStringList{QString::number(index) + u'=' + printed};
    QCOMPARE(sheet.captionWrites, writes);
}

void TestPrintSheet::padsTheClosingWordOnlyOnce()
{
    TemplateSheet sheet;
    RecordingPort first;
    print::printSheet(sheet, first);
    RecordingPort second;
    // The same sheet again, now with the padded caption, which no longer equals "глазами." and so
    // is neither padded nor written a second time.
    print::printSheet(sheet, second);

    QCOMPARE(printedTexts(first).at(18), u"   глазами."_s);
    QCOMPARE(printedTexts(second).at(18), u"   глазами."_s);
    QCOMPARE(sheet.captionWrites, QStringList{u"18=   глазами."_s});
}

void TestPrintSheet::stopsAtTheFailingOperation()
{
    // A run without failure supplies the full sequence that the cut-short runs are measured
    // against.
    TemplateSheet untouched;
    RecordingPort complete;
    print::printSheet(untouched, complete);
    const QStringList everything = complete.ops();
    // The last Print belongs to the closing word, label 18. The scale mode is operation 0 and
    // label i takes 6i + 1 to 6i + 6, so with nothing hidden this is operation 114.
    const int closingWordPrint = int(everything.lastIndexOf(u"Print"_s));

    for (int failAt = 0; failAt < everything.size(); ++failAt) {
        // New in each round, because a caption padded in one round would hide what the next one
        // does.
        TemplateSheet sheet;
        RecordingPort port;
        port.failAt = failAt;
        QVERIFY_THROWS_EXCEPTION(print::PrinterError, print::printSheet(sheet, port));
        // The failing operation is not recorded, so failAt 0 leaves an empty list and failAt 5
        // leaves operations 0 to 4. The error must end the print: neither a later label nor EndDoc
        // may follow.
        QCOMPARE(port.ops(), everything.first(failAt));
        // Once padded the caption stays padded, even when printing it is what failed.
        const QString closingWord = failAt >= closingWordPrint ? u"   глазами."_s : u"глазами."_s;
        // Fixes the moment of padding: after the label's FontSize and before its Print. A failure
        // one operation earlier still finds the bare word.
        QCOMPARE(sheet.labelCaption(18), closingWord);
    }
}

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(TestPrintSheet)
#include "tst_printsheet.moc"

/*
 * Prints composed sheets into PDF files through print::Printing and compares what comes back from
 * them with the sheet value that went in. One sheet is printed at the start and its pages are kept
 * in members; the checks of labels, words, fonts and rules share that result and print nothing
 * themselves. The other tests print files of their own, with settings set directly or chosen in
 * the printer-setup dialog. A dialog's answer or a warning's catcher has to be in place before the
 * call that opens the window, because that call returns only once the window has closed.
 */
#include "modalanswers.h"
#include "pagecheck.h"
#include "pdftools.h"
#include "setupdriver.h"
#include "smalldisk.h"
#include "templatesheet.h"
#include "warningcatcher.h"

#include <forms/modal.h>
#include <print/printing.h>
#include <print/printsetupdialog.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace Qt::StringLiterals;

// Printing into a PDF file, read back with poppler-utils, and printer setup. No print service
// is reachable here, so the machine's printers play no part.
class TestPdfPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order of declaration and calls a slot ending in _data first,
    // to fill the rows of the test it is named after. If initTestCase fails, none of the tests is
    // run, so they may rely on the members it sets.
    void initTestCase();
    void printsOnePageOfA4();
    void placesEveryShownLabelAtOneAndAHalfTimes_data();
    void placesEveryShownLabelAtOneAndAHalfTimes();
    void keepsEveryWordAndItsCyrillicLetters();
    void usesEachLabelsTypefaceAndWeight();
    void drawsTheRulesAtOneAndAHalfTimes_data();
    void drawsTheRulesAtOneAndAHalfTimes();
    void drawsTheRulesAsSolidDarkLines_data();
    void drawsTheRulesAsSolidDarkLines();
    void printsAVeryLongCaptionOnOneRowCutAtTheEdge();
    void leavesHiddenLabelsOffThePage();
    void printsOnThePaperAndInTheOrientationChosen_data();
    void printsOnThePaperAndInTheOrientationChosen();
    void warnsWithoutPrinting_data();
    void warnsWithoutPrinting();
    void setupWritesTheChoiceIntoTheSettingsOfTheRun();
    void printsOrWarnsWhenTheChosenFolderIsReadOnly();
    void neverWritesThroughAnotherUsersLinkInASharedFolder_data();
    void neverWritesThroughAnotherUsersLinkInASharedFolder();
    void setupCancelledLeavesTheSettingsAsTheyWere_data();
    void setupCancelledLeavesTheSettingsAsTheyWere();
    void setupAsksNeitherRangeNorCopies();
    void setupNamesEveryControlByItsCaption();
    void warnsAndLeavesNoPartialFileOnAFullDisk();
    void printsOnceTheDiskHasRoomAgain();
    // Last, after the prints and the setups of the run.
    void loadsNoQtPrintSupport();

private:
    // Gives the full path of the PDF inside m_dir, or an empty string when printResult reports
    // failure, so callers test for emptiness before they read the file.
    QString printTemplate(sheet::SheetValue& sheet, const QString& name);

    QTemporaryDir m_dir;
    // The sheet printed into m_pdf, kept afterwards as the expected value. Tests that need other
    // captions or visibility compose a sheet of their own instead of changing this one.
    sheet::SheetValue m_sheet = templatesheet::composed();
    QString m_pdf;
    QList<pdftools::Page> m_pages;
};

namespace {

// The resolution for measuring rules on a rendered page. One millimetre is about 11.8 pixels, so a
// rule at 22.225 mm (0.875 inch) lies 262.5 pixels from the top.
constexpr int RenderDpi = 300;

// Printing to the file on the paper, in the orientation.
print::PrintSettings toFile(const QString& file, const print::Paper& paper = print::Paper::a4(),
                            QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    // Fields not set below keep the defaults of PrintSettings. Sides and colour mode are among
    // them, which is why the cancel test expects "sides unset, colour unset" from settings made
    // here.
    print::PrintSettings settings;
    settings.target = print::PrintSettings::Target::File;
    settings.fileName = file;
    settings.paper = paper;
    settings.orientation = orientation;
    return settings;
}

// Picks the paper of the dialog's list by the name its entry starts with ("A3").
bool pickPaper(QDialog& dialog, const QString& name)
{
    QComboBox* papers = setupdriver::list(dialog, "Paper");
    if (!papers)
        return false;
    for (int i = 0; i < papers->count(); ++i) {
        // The space and bracket end the name, so "A3" picks "A3 (…" but not a longer paper name
        // that merely begins with "A3".
        if (papers->itemText(i).startsWith(name + u" ("_s)) {
            papers->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Clicks the orientation's button, as the user would.
bool pickOrientation(QDialog& dialog, QPageLayout::Orientation orientation)
{
    // The button is found by its object name, so the language of its caption does not matter.
    // Reading isChecked() after the click reports a click that had no effect; clicking the button
    // already chosen leaves it checked and counts as success.
    auto* button = dialog.findChild<QRadioButton*>(
        orientation == QPageLayout::Landscape ? u"Landscape"_s : u"Portrait"_s);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return button->isChecked();
}

// Chooses printing to the file on the named paper in the orientation, in the printer-setup
// dialog, and presses the button; `chosen` tells whether the dialog took every choice.
forms::Modal::Answer chooseFileOn(const QString& file, const QString& paper,
                                  QPageLayout::Orientation orientation,
                                  QDialogButtonBox::StandardButton button, bool* chosen = nullptr)
{
    // The answer runs later, when printerSetup opens the dialog, so the strings are captured by
    // copy. Of `chosen` only the pointer is copied: the bool it points to must outlive the dialog.
    return [=](QDialog& dialog) {
        // The conditions are tried from left to right and stop at the first failure, so the
        // choices are made only in a print::PrintSetupDialog and no control is touched after one
        // that could not be set.
        const bool taken = qobject_cast<print::PrintSetupDialog*>(&dialog) &&
                           setupdriver::pickFile(dialog, file) && pickPaper(dialog, paper) &&
                           pickOrientation(dialog, orientation);
        if (chosen)
            *chosen = taken;
        if (!taken)
            return int(QDialog::Rejected);
        return setupdriver::press(dialog, button);
    };
}

bool sameSize(const QSizeF& printed, const QSizeF& expected)
{
    // Half a millimetre allows for page sizes kept in whole points: A4 as 595 x 842 points is
    // about 209.9 x 297.04 mm. Width and height are compared in order, so a page turned the wrong
    // way fails by 87 mm on A4.
    return qAbs(printed.width() - expected.width()) < 0.5 &&
           qAbs(printed.height() - expected.height()) < 0.5;
}

QString sizeText(const QSizeF& size)
{
    return u"%1 x %2 mm"_s.arg(size.width()).arg(size.height());
}

} // namespace

void TestPdfPrint::initTestCase()
{
    fixture::requireModalAnswers();
    QVERIFY(m_dir.isValid());
    m_pdf = printTemplate(m_sheet, u"sheet.pdf"_s);
    QString error;
    m_pages = pdftools::readText(m_pdf, &error);
    // A failed print is not checked separately: it leaves m_pdf empty, and the failure shows here
    // as an empty list of pages, with the reader's own message.
    QVERIFY2(!m_pages.isEmpty(), qPrintable(error));
}

QString TestPdfPrint::printTemplate(sheet::SheetValue& sheet, const QString& name)
{
    const QString file = m_dir.filePath(name);
    // A new Printing for each call keeps the settings of one print out of the next.
    print::Printing printing;
    printing.setSettings(toFile(file));
    if (!printing.printResult(sheet, templatesheet::takeCaptions(sheet)))
        return {};
    return file;
}

void TestPdfPrint::printsOnePageOfA4()
{
    // The count is compared first because QCOMPARE leaves the function on a mismatch, so first()
    // below is not called on an empty list. The other tests that read pages back keep the same
    // order.
    QCOMPARE(m_pages.size(), 1);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    QVERIFY2(qAbs(m_pages.first().size.width() - a4.width()) < 0.5 &&
                 qAbs(m_pages.first().size.height() - a4.height()) < 0.5,
             qPrintable(u"page of %1 x %2 mm"_s.arg(m_pages.first().size.width())
                            .arg(m_pages.first().size.height())));
}

void TestPdfPrint::placesEveryShownLabelAtOneAndAHalfTimes_data()
{
    QTest::addColumn<int>("index");
    // The rows carry only an index, which the test applies to m_sheet, so this fresh sheet must
    // hold the same labels in the same order. The factor 1.5 here only words the row names: a left
    // of 20 reads as 30.000 mm and a font size of 10 as 15 points.
    const sheet::SheetValue sheet = templatesheet::composed();
    for (int i = 0; i < sheet.labels.size(); ++i) {
        const sheet::SheetValue::Label& label = sheet.labels.at(i);
        const QString row = u"Label1(%1) prints at %2, %3 mm in %4 %5 points"_s.arg(i)
                                .arg(double(label.left) * 1.5, 0, 'f', 3)
                                .arg(double(label.top) * 1.5, 0, 'f', 3)
                                .arg(label.fontName)
                                .arg(double(label.fontSize) * 1.5);
        QTest::newRow(qPrintable(row)) << i;
    }
}

void TestPdfPrint::placesEveryShownLabelAtOneAndAHalfTimes()
{
    QFETCH(int, index);
    // value(0) gives a default-constructed page where first() would assert on an empty list.
    const QString problem = pagecheck::label(m_pages.value(0), m_sheet.labels.at(index));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::keepsEveryWordAndItsCyrillicLetters()
{
    const QString problem = pagecheck::text(m_pages.value(0), m_sheet);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::usesEachLabelsTypefaceAndWeight()
{
    QStringList fonts = pdftools::fontNames(m_pdf);
    // A font may be listed more than once and in any order. Sorting comes before the comparison
    // because the lists are compared element by element, so expectedFonts has to be sorted and
    // free of duplicates too.
    fonts.sort();
    fonts.removeDuplicates();
    QCOMPARE(fonts, pagecheck::expectedFonts(m_sheet));
}

void TestPdfPrint::drawsTheRulesAtOneAndAHalfTimes_data()
{
    QTest::addColumn<int>("index");
    // The value after the name is the index into m_sheet.rules. The positions in the names are
    // already enlarged: 9.525 mm is 6.35 times 1.5, and 200.025 mm is 133.35 times 1.5.
    QTest::newRow("the rule under the heading runs at 22.225 mm from 9.525 to 200.025 mm") << 0;
    QTest::newRow("the rule above the date line runs at 146.05 mm") << 1;
}

void TestPdfPrint::drawsTheRulesAtOneAndAHalfTimes()
{
    QFETCH(int, index);
    // The function runs once for each row, while a static local is initialised only on the first
    // run, so the page is rendered once for both rules. That works because m_pdf no longer changes
    // after initTestCase.
    static const QImage page = pdftools::render(m_pdf, RenderDpi);
    const QString problem = pagecheck::rule(page, RenderDpi, m_sheet.rules.at(index));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::drawsTheRulesAsSolidDarkLines_data()
{
    // Both tests take the same rows, so a rule added to the first test's data is checked for
    // darkness as well.
    drawsTheRulesAtOneAndAHalfTimes_data();
}

void TestPdfPrint::drawsTheRulesAsSolidDarkLines()
{
    QFETCH(int, index);
    static const QImage page = pdftools::render(m_pdf, RenderDpi);
    const QString problem = pagecheck::solidRule(page, RenderDpi, m_sheet.rules.at(index));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::printsAVeryLongCaptionOnOneRowCutAtTheEdge()
{
    sheet::SheetValue sheet = templatesheet::composed();
    // The first word has no space at which it could be broken and is far wider than the paper. The
    // name and age behind it begin beyond the edge, so none of them may appear on the page.
    sheet.labels[3].caption = u"Ж"_s.repeated(100000) + u" Мария Петровна, 34 года"_s;
    const QString file = printTemplate(sheet, u"long.pdf"_s);
    QVERIFY(!file.isEmpty());
    const QList<pdftools::Page> pages = pdftools::readText(file);
    QCOMPARE(pages.size(), 1);
    const pdftools::Page& page = pages.first();

    QList<pdftools::Word> surname;
    // A caption wrapped onto more rows would give several pieces that begin with this letter.
    // Exactly one piece means one row, provided that no other word of the sheet begins with it.
    for (const pdftools::Word& word : page.words) {
        if (word.text.startsWith(u'Ж'))
            surname << word;
    }
    QCOMPARE(surname.size(), 1);
    const pdftools::Word& printed = surname.first();
    QCOMPARE(pagecheck::row(page, sheet.labels.at(3)).last().text, printed.text);
    // From its place to the paper's edge, and no further.
    QVERIFY2(qAbs(printed.box.left() - double(sheet.labels.at(3).left) * 1.5) < 0.15,
             qPrintable(u"the surname starts at %1 mm"_s.arg(printed.box.left())));
    // The right end may lie up to 5 mm on either side of the edge, between 205 and 215 mm on A4,
    // since a letter that crosses the edge can have a box reaching past it.
    QVERIFY2(printed.box.right() > page.size.width() - 5 &&
                 printed.box.right() < page.size.width() + 5,
             qPrintable(u"the surname ends at %1 mm"_s.arg(printed.box.right())));
    // The rows below are where they were, with nothing over them.
    for (int i : {4, 5, 6}) {
        const QString problem = pagecheck::label(page, sheet.labels.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(u"Label1(%1): "_s.arg(i) + problem));
    }
}

void TestPdfPrint::leavesHiddenLabelsOffThePage()
{
    sheet::SheetValue sheet = templatesheet::composed();
    // Only this copy is altered, and the same copy is then given to pagecheck::text, so the
    // expected words follow the labels hidden here.
    for (int i : {6, 7, 8, 9})
        sheet.labels[i].visible = false;
    const QString file = printTemplate(sheet, u"hidden.pdf"_s);
    QVERIFY(!file.isEmpty());
    const QList<pdftools::Page> pages = pdftools::readText(file);
    QCOMPARE(pages.size(), 1);
    const QString problem = pagecheck::text(pages.first(), sheet);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::printsOnThePaperAndInTheOrientationChosen_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("orientation");
    // The paper as the print service names it, always upright.
    QTest::addColumn<QSizeF>("paperSize");
    // The page as printed.
    QTest::addColumn<QSizeF>("pageSize");
    QTest::newRow("A4 landscape is a page 297 mm wide and 210 mm high")
        << u"A4"_s << int(QPageLayout::Landscape) << QSizeF(210, 297) << QSizeF(297, 210);
    QTest::newRow("Legal portrait is a page 215.9 mm wide and 355.6 mm high")
        << u"Legal"_s << int(QPageLayout::Portrait) << QSizeF(215.9, 355.6) << QSizeF(215.9, 355.6);
    QTest::newRow("Legal landscape is a page 355.6 mm wide and 215.9 mm high")
        << u"Legal"_s << int(QPageLayout::Landscape) << QSizeF(215.9, 355.6)
        << QSizeF(355.6, 215.9);
    QTest::newRow("A3 portrait is a page 297 mm wide and 420 mm high")
        << u"A3"_s << int(QPageLayout::Portrait) << QSizeF(297, 420) << QSizeF(297, 420);
}

void TestPdfPrint::printsOnThePaperAndInTheOrientationChosen()
{
    QFETCH(QString, paper);
    QFETCH(int, orientation);
    QFETCH(QSizeF, paperSize);
    QFETCH(QSizeF, pageSize);
    // The name holds both paper and orientation, because Legal occurs in two rows; without the
    // orientation the second would print over the first one's file.
    const QString file = m_dir.filePath(u"paper-%1-%2.pdf"_s.arg(paper).arg(orientation));
    print::Printing printing;
    forms::Modal::setNextAnswer(
        chooseFileOn(file, paper, QPageLayout::Orientation(orientation), QDialogButtonBox::Ok));
    QVERIFY(printing.printerSetup());
    const print::PrintSettings chosen = printing.settings();
    QCOMPARE(chosen.fileName, file);
    QCOMPARE(chosen.orientation, QPageLayout::Orientation(orientation));
    // Paper is kept in hundredths of a millimetre and stays upright even for landscape: A4 is
    // 21000 by 29700 in both orientations, and only `orientation` tells of the turn. Rounding
    // matters because 215.9 times 100 may come out just below 21590, which truncation would make
    // 21589.
    QCOMPARE(chosen.paper.width, qRound(paperSize.width() * 100));
    QCOMPARE(chosen.paper.length, qRound(paperSize.height() * 100));

    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    const QList<pdftools::Page> pages = pdftools::readText(file);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(sameSize(pages.first().size, pageSize),
             qPrintable(u"a page of "_s + sizeText(pages.first().size)));
    // From the paper's corner at 1.5 times, as on A4: the heading, the first line and the
    // closing word, which each of these pages holds.
    for (int i : {0, 4, 18}) {
        const QString problem = pagecheck::label(pages.first(), sheet.labels.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(u"Label1(%1): "_s.arg(i) + problem));
    }
}

void TestPdfPrint::warnsWithoutPrinting_data()
{
    QTest::addColumn<bool>("printsToFile");
    QTest::addColumn<QString>("outputFile");
    QTest::newRow("no print service is reachable for the default queue") << false << QString();
    QTest::newRow("printing to a file without a name") << true << QString();
    QTest::newRow("the output file is a folder") << true << u"folder"_s;
    QTest::newRow("the output file's folder does not exist") << true << u"missing/sheet.pdf"_s;
    // Fails for root as well, which is not stopped by permissions.
    QTest::newRow("the output file's folder is a regular file") << true << u"plain.txt/sheet.pdf"_s;
}

void TestPdfPrint::warnsWithoutPrinting()
{
    QFETCH(bool, printsToFile);
    QFETCH(QString, outputFile);
    // This runs again for each row: mkpath accepts a folder that exists, and opening the file for
    // writing empties it, so the rows do not depend on their order.
    QDir().mkpath(m_dir.filePath(u"folder"_s));
    QFile plain(m_dir.filePath(u"plain.txt"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    print::Printing printing;
    // The first row changes no settings and relies on this default to reach the print queue.
    QCOMPARE(printing.settings().target, print::PrintSettings::Target::DefaultQueue);
    // An empty name has to be passed on as it is. m_dir.filePath() of an empty name is the path of
    // the folder itself, which would test the row about a folder instead.
    if (printsToFile)
        printing.setSettings(toFile(outputFile.isEmpty() ? QString() : m_dir.filePath(outputFile)));
    sheet::SheetValue sheet = templatesheet::stored();
    WarningCatcher warning;
    QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));

    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    // A print that fails must leave the sheet with its text; the caption of label 18 is looked at
    // for that.
    QCOMPARE(sheet.labels.at(18).caption, u"глазами."_s);
    // isFile() is asked rather than exists(), because in the row about a folder the path does
    // exist, as that folder.
    if (!outputFile.isEmpty())
        QVERIFY(!QFileInfo(m_dir.filePath(outputFile)).isFile());
}

void TestPdfPrint::setupWritesTheChoiceIntoTheSettingsOfTheRun()
{
    print::Printing printing;
    const QString file = m_dir.filePath(u"chosen.pdf"_s);
    forms::Modal::setNextAnswer(setupdriver::chooseFile(file));
    QVERIFY(printing.printerSetup());
    QCOMPARE(printing.settings().target, print::PrintSettings::Target::File);
    QCOMPARE(printing.settings().fileName, file);
    QCOMPARE(printing.settings().paper, print::Paper::a4());
    QCOMPARE(printing.settings().orientation, QPageLayout::Portrait);
    // A file has neither sides nor a colour mode of its own to choose.
    QVERIFY(!printing.settings().sides);
    QVERIFY(!printing.settings().colourMode);

    sheet::SheetValue sheet = templatesheet::stored();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    const QList<pdftools::Page> pages = pdftools::readText(file);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(sameSize(pages.first().size, QSizeF(210, 297)),
             qPrintable(u"a page of "_s + sizeText(pages.first().size)));

    // Opened again, the dialog shows the choice.
    setupdriver::Shown shown;
    // The same Printing is set up again, so what the dialog shows comes from the settings stored
    // by the first setup. `opened` is checked before the rest, as the other fields mean nothing if
    // the dialog was not looked at.
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QVERIFY(shown.opened);
    QVERIFY(shown.toFile);
    QCOMPARE(shown.file, file);
    QVERIFY2(shown.paper.startsWith(u"A4 ("_s), qPrintable(shown.paper));
    QVERIFY(!shown.landscape);
}

void TestPdfPrint::printsOrWarnsWhenTheChosenFolderIsReadOnly()
{
    const QString folder = m_dir.filePath(u"read-only"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(u"sheet.pdf"_s);
    print::Printing printing;
    forms::Modal::setNextAnswer(setupdriver::chooseFile(file));
    QVERIFY(printing.printerSetup());
    QCOMPARE(printing.settings().fileName, file);

    // Taken away after setup; root (as in CI) may still write there, and then gets its page.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // The guard also runs when a failed QCOMPARE returns early, so the folder does not stay
    // read-only.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // The system is asked rather than the permission bits, since root may write despite them. The
    // answer decides which of the two outcomes the rest of the test expects.
    const bool writable = access(QFile::encodeName(folder).constData(), W_OK) == 0;
    sheet::SheetValue sheet = templatesheet::composed();
    // The catcher is made only where a warning must come; it is an optional because it has to
    // outlive the `if` that creates it.
    std::optional<WarningCatcher> warning;
    if (!writable)
        warning.emplace();
    QCOMPARE(printing.printResult(sheet, templatesheet::takeCaptions(sheet)), writable);
    if (writable) {
        QCOMPARE(pdftools::readText(file).size(), 1);
    } else {
        QVERIFY2(warning->problem().isEmpty(), qPrintable(warning->problem()));
        QVERIFY(!QFileInfo(file).exists());
        QCOMPARE(sheet.labels.at(18).caption, u"глазами."_s);
    }
}

void TestPdfPrint::neverWritesThroughAnotherUsersLinkInASharedFolder_data()
{
    // Where the link lies (a folder everyone writes to, sticky as /tmp, or the user's own),
    // whose it is, and whether it names the file or a folder on the way to it.
    QTest::addColumn<bool>("sharedFolder");
    QTest::addColumn<bool>("anotherUsers");
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<bool>("printed");
    // Printing is refused only where the folder is shared and the link is another user's. Each of
    // the last two rows drops one of these conditions, and then the page must be printed through
    // the link.
    QTest::newRow("another user's link to the file, in a shared folder")
        << true << true << false << false;
    QTest::newRow("another user's link to a folder on the way, in a shared folder")
        << true << true << true << false;
    QTest::newRow("the user's own link in a shared folder") << true << false << false << true;
    QTest::newRow("another user's link in a folder of the user's")
        << false << true << false << true;
}

void TestPdfPrint::neverWritesThroughAnotherUsersLinkInASharedFolder()
{
    QFETCH(bool, sharedFolder);
    QFETCH(bool, anotherUsers);
    QFETCH(bool, toFolder);
    QFETCH(bool, printed);
    // Only the rows that change the link's owner are skipped; the row with the user's own link
    // runs for an ordinary user too.
    if (anotherUsers && geteuid() != 0)
        QSKIP("giving a link to another user needs root");
    const QTemporaryDir dir;
    // The user's own file, readable by the user alone, in a folder of the user's.
    const QString privateFolder = dir.filePath(u"private"_s);
    QVERIFY(QDir().mkpath(privateFolder));
    const QString own = QDir(privateFolder).filePath(u"notes.pdf"_s);
    QFile file(own);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This text is the marker: a refused print must leave it byte for byte, while an allowed one
    // replaces it with a page.
    file.write("the user's own");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    const QString folder = dir.filePath(u"folder"_s);
    QVERIFY(QDir().mkpath(folder));
    // chmod is called directly because QFile::setPermissions has no flag for the sticky bit: 01777
    // is 01000 for sticky and 0777 for access by everyone.
    if (sharedFolder)
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString link = QDir(folder).filePath(toFolder ? u"docs"_s : u"sheet.pdf"_s);
    // The owner is changed below with lchown, which acts on the link itself. chown would follow
    // the link and give away the user's own file or folder instead.
    QVERIFY(QFile::link(toFolder ? privateFolder : own, link));
    // nobody's
    if (anotherUsers)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    // Both forms lead to the same file: folder/docs/notes.pdf passes through the linked folder to
    // private/notes.pdf, and folder/sheet.pdf is itself a link to it.
    const QString chosen = toFolder ? QDir(link).filePath(u"notes.pdf"_s) : link;

    print::Printing printing;
    printing.setSettings(toFile(chosen));
    sheet::SheetValue sheet = templatesheet::composed();
    std::optional<WarningCatcher> warning;
    if (!printed)
        warning.emplace();
    QCOMPARE(printing.printResult(sheet, templatesheet::takeCaptions(sheet)), printed);
    // The link must remain a link whatever the outcome. A print that replaced it with a regular
    // file would leave the target unwritten and fail here.
    QVERIFY(QFileInfo(link).isSymLink());
    if (printed) {
        QCOMPARE(pdftools::readText(own).size(), 1);
        // `warning` is empty when the page was printed, so the checks below, which dereference it,
        // must not be reached.
        return;
    }
    QVERIFY2(warning->problem().isEmpty(), qPrintable(warning->problem()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the user's own"));
    QCOMPARE(sheet.labels.at(18).caption, u"глазами."_s);
}

void TestPdfPrint::setupCancelledLeavesTheSettingsAsTheyWere_data()
{
    QTest::addColumn<bool>("setUpBefore");
    QTest::newRow("set up before to a file, in landscape") << true;
    QTest::newRow("never set up") << false;
}

void TestPdfPrint::setupCancelledLeavesTheSettingsAsTheyWere()
{
    QFETCH(bool, setUpBefore);
    print::Printing printing;
    if (setUpBefore)
        printing.setSettings(
            toFile(m_dir.filePath(u"before.pdf"_s), print::Paper::a4(), QPageLayout::Landscape));
    // Comparing one text covers target, paper, orientation, sides and colour at once. The paper
    // reads 21000x29700 in the landscape case too, as the turn is not part of it.
    const QString before =
        setUpBefore ? u"file %1, iso_a4_210x297mm 21000x29700, landscape, sides unset, "
                      "colour unset"_s.arg(m_dir.filePath(u"before.pdf"_s))
                    : u"default queue, iso_a4_210x297mm 21000x29700, portrait, sides unset, "
                      "colour unset"_s;
    QCOMPARE(setupdriver::describe(printing.settings()), before);

    // Another file, another paper and the other orientation, then Cancel.
    bool changed = false;
    forms::Modal::setNextAnswer(
        chooseFileOn(m_dir.filePath(u"after.pdf"_s), u"A3"_s,
                     setUpBefore ? QPageLayout::Portrait : QPageLayout::Landscape,
                     QDialogButtonBox::Cancel, &changed));
    QVERIFY(!printing.printerSetup());
    // printerSetup() is false both after Cancel and when a choice could not be made. `changed`
    // tells them apart: it is true only if file, paper and orientation were all taken before
    // Cancel was pressed.
    QVERIFY(changed);
    QCOMPARE(setupdriver::describe(printing.settings()), before);

    // Opened again, the dialog shows what was there before.
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QVERIFY(shown.opened);
    QVERIFY2(shown.paper.startsWith(u"A4 ("_s), qPrintable(shown.paper));
    QCOMPARE(shown.landscape, setUpBefore);
    // Without an earlier setup the dialog proposes a file name of its own. The test does not fix
    // that name, only that it is not the one given up with Cancel.
    if (setUpBefore)
        QCOMPARE(shown.file, m_dir.filePath(u"before.pdf"_s));
    else
        QVERIFY(shown.file != m_dir.filePath(u"after.pdf"_s));
}

void TestPdfPrint::setupAsksNeitherRangeNorCopies()
{
    print::Printing printing;
    setupdriver::Shown shown;
    bool ownDialog = false;
    // It starts at -1 so that the 0 expected below can come only from the answer having counted
    // the boxes.
    qsizetype numberBoxes = -1;
    QStringList lineEdits;
    // The ready-made answer is called from within the test's own, after the controls have been
    // counted, because it fills `shown` and then ends the dialog.
    const forms::Modal::Answer look = setupdriver::lookThenCancel(shown);
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        ownDialog = qobject_cast<print::PrintSetupDialog*>(&dialog) != nullptr;
        // Copies and page numbers would be asked for in spin boxes or typed into a line.
        numberBoxes = dialog.findChildren<QAbstractSpinBox*>().size();
        for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            lineEdits << edit->objectName();
        return look(dialog);
    });
    QVERIFY(!printing.printerSetup());
    QVERIFY(ownDialog);
    QCOMPARE(shown.title, u"Настройка принтера"_s);
    QCOMPARE(numberBoxes, 0);
    // findChildren searches at every depth, so the inner line of an editable combo box would be
    // listed as well and break this comparison.
    QCOMPARE(lineEdits, QStringList{u"FileName"_s});
    // The expected caption is taken from a button box made on the spot, so it follows the language
    // and style of the run instead of a fixed text.
    QCOMPARE(shown.accept,
             QDialogButtonBox(QDialogButtonBox::Ok).button(QDialogButtonBox::Ok)->text());
    // No print service is reachable: the file is all there is to print to, on A4 upright.
    QCOMPARE(shown.printers, QStringList{print::PrintSetupDialog::fileChoice()});
    QVERIFY(shown.toFile);
    QVERIFY(shown.fileEditable);
    QVERIFY(!shown.file.isEmpty());
    QVERIFY2(shown.paper.startsWith(u"A4 ("_s), qPrintable(shown.paper));
    QVERIFY(!shown.landscape);
}

void TestPdfPrint::setupNamesEveryControlByItsCaption()
{
    // What a screen reader says of each control of printer setup: its visible caption.
    print::Printing printing;
    QMap<QString, QString> names;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        for (const char* name :
             {"Printer", "FileName", "Paper", "Portrait", "Landscape", "Sides", "ColourMode"}) {
            auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            // A control that is not found gives a null interface and so an empty entry in `names`;
            // the comparison after the dialog then fails with that control's name instead of
            // crashing here.
            QAccessibleInterface* face =
                widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
            // Its own name, or on Linux, for a list whose name is its current entry, the name
            // of the label Qt relates to it.
            QStringList said;
            if (face) {
                said << face->text(QAccessible::Name);
                for (const auto& [label, relation] : face->relations(QAccessible::Label))
                    said << label->text(QAccessible::Name);
            }
            // Both names are kept, separated by a bar, and mnemonic marks are dropped. A list may
            // give "A4 (…)|Размер:", which is split again below so that the caption must match one
            // part whole, not just occur within it.
            names.insert(QString::fromLatin1(name), said.join(u'|').remove(u'&'));
        }
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    // The names are judged only after the dialog has closed: QVERIFY returns without a value,
    // which would not compile inside an answer that returns an int.
    QVERIFY(!printing.printerSetup());
    const QMap<QString, QString> expected{
        {u"Printer"_s, u"Имя:"_s},        {u"FileName"_s, u"Файл:"_s},
        {u"Paper"_s, u"Размер:"_s},       {u"Portrait"_s, u"Книжная"_s},
        {u"Landscape"_s, u"Альбомная"_s}, {u"Sides"_s, u"Двусторонняя печать:"_s},
        {u"ColourMode"_s, u"Цвет:"_s}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(names.value(it.key()).split(u'|').contains(it.value()),
                 qPrintable(it.key() + u": "_s + names.value(it.key())));
}

void TestPdfPrint::warnsAndLeavesNoPartialFileOnAFullDisk()
{
    // Less room than the page takes, and an earlier page already there.
    SmallDisk disk(m_dir.filePath(u"small"_s), 12 * 1024);
    if (!disk.isValid())
        QSKIP("mounting a small file system needs root");
    const QString file = QDir(disk.folder()).filePath(u"sheet.pdf"_s);
    const QString earlier = QDir(disk.folder()).filePath(u"earlier.pdf"_s);
    const QByteArray earlierPage(1024, 'x');
    {
        // The inner block closes the file at its end, which writes the buffered bytes to the disk
        // before the first print takes up room.
        QFile earlierFile(earlier);
        QVERIFY(earlierFile.open(QIODevice::WriteOnly));
        QCOMPARE(earlierFile.write(earlierPage), earlierPage.size());
    }
    // The first name is new and must not appear; the second holds a page that must outlast the
    // failed attempt to replace it.
    for (const QString& name : {file, earlier}) {
        print::Printing printing;
        printing.setSettings(toFile(name));
        sheet::SheetValue sheet = templatesheet::composed();
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    // No part of the page is left: the new name was not made, the earlier page is as it was.
    QVERIFY(!QFileInfo::exists(file));
    QFile earlierFile(earlier);
    QVERIFY(earlierFile.open(QIODevice::ReadOnly));
    QCOMPARE(earlierFile.readAll(), earlierPage);
    // The list must hold the earlier page alone, which also shows up a visible leftover under a
    // name other than the two checked above.
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList{u"earlier.pdf"_s});
}

void TestPdfPrint::printsOnceTheDiskHasRoomAgain()
{
    SmallDisk disk(m_dir.filePath(u"full"_s), 0);
    if (!disk.isValid())
        QSKIP("mounting a small file system needs root");
    const QString file = QDir(disk.folder()).filePath(u"sheet.pdf"_s);
    print::Printing printing;
    printing.setSettings(toFile(file));
    sheet::SheetValue sheet = templatesheet::composed();
    {
        // The block ends the catcher before the second print, which has to succeed without a
        // warning.
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    disk.free();
    // The Printing and the sheet are the ones from the failed attempt, so this also shows that a
    // failure leaves both fit for another try.
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(pdftools::readText(file).size(), 1);
}

void TestPdfPrint::loadsNoQtPrintSupport()
{
    // Printing and printer setup are the program's own: neither Qt's print support library
    // nor one of its plug-ins ("printsupport" folder) is loaded.
    QFile maps(u"/proc/self/maps"_s);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = maps.readAll().toLower().split('\n');
    for (const QByteArray& line : lines)
        QVERIFY2(!line.contains("printsupport"), line.constData());
}

int main(int argc, char** argv)
{
    // It comes before QApplication and before the tests create their small disks, so those are
    // mounted only after this step.
    SmallDisk::enterOwnMountNamespace(argc, argv);
    // Before the first request to the print service: these tests must not find any.
    qputenv("CUPS_SERVER", "/nonexistent/likozor-no-print-service");
    QApplication app(argc, argv);
    // Made after QApplication and destroyed before it. Its member initialisers already create the
    // temporary folder and compose the shared sheet at this point.
    TestPdfPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfprint.moc"

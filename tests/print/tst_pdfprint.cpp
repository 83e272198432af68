/*
 * Prints sheets through print::Printing into PDF files in a temporary folder and judges them by
 * what can be read back: pdftools extracts words, fonts and pixels, and pagecheck compares these
 * with the sheet. initTestCase prints one composed sheet, and the tests of placement, text, fonts
 * and rules share that file, its pages and the sheet. The other printing tests make their own
 * Printing and sheet, so that a failed run or a changed setting does not reach the shared ones.
 * Where a dialog will open, its answer is set beforehand, and main shuts out print services before
 * Qt starts.
 */
#include "pagecheck.h"
#include "pdftools.h"
#include "smalldisk.h"
#include "templatesheet.h"
#include "warningcatcher.h"

#include <forms/modal.h>
#include <forms/qtinternals.h>
#include <print/cupslibrary.h>
#include <print/printersettings.h>
#include <print/printing.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <optional>

using namespace Qt::StringLiterals;

// Printing through QPrinter into a PDF file, read back with poppler-utils. No print service
// is reachable here, so the machine's printers play no part.
class TestPdfPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot first because of its name, and runs no other test if it fails, so
    // the rest may rely on m_pdf and m_pages.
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
    void warnsWithoutPrinting_data();
    void warnsWithoutPrinting();
    void setupWritesTheChoiceIntoThePrinterOfTheRun();
    void printsOrWarnsWhenTheChosenFolderIsReadOnly();
    void setupCancelledLeavesThePrinterAsItWas();
    void setupAsksNeitherRangeNorCopies();
    void warnsAndLeavesNoPartialFileOnAFullDisk();
    void printsOnceTheDiskHasRoomAgain();
    void namesAFunctionThatThePrintLibraryLacks();

private:
    QString printTemplate(sheet::SheetValue& sheet, const QString& name);

    QTemporaryDir m_dir;
    // Printing works on this object itself, not on a copy, so a caption changed while printing is
    // also the one the checks expect on the page.
    sheet::SheetValue m_sheet = templatesheet::composed();
    QString m_pdf;
    QList<pdftools::Page> m_pages;
};

namespace {

// One pixel is 25.4 / 300 = 0.085 mm, so a rule 0.397 mm thick covers between four and five
// pixels.
constexpr int RenderDpi = 300;

// Presses the dialog's button of the given role, as the user would.
forms::Modal::Answer pressButton(QDialogButtonBox::StandardButton which,
                                 std::function<void(QDialog&)> before = {})
{
    return [which, before](QDialog& dialog) {
        if (before)
            before(dialog);
        // A dialog without the wanted button counts as cancelled, so a test that presses OK fails
        // at printerSetup instead of clicking on nothing.
        auto* buttons = forms::qtinternals::dialogButtons(dialog);
        if (!buttons || !buttons->button(which))
            return int(QDialog::Rejected);
        // The click is handled before mouseClick returns, so the result read next is already the
        // one the button has set.
        QTest::mouseClick(buttons->button(which), Qt::LeftButton);
        return dialog.result();
    };
}

void typeFileName(QDialog& dialog, const QString& file)
{
    // Found by the object name inside Qt's own dialog. A failed QVERIFY leaves this helper alone;
    // the dialog's answer then goes on and presses its button.
    auto* edit = dialog.findChild<QLineEdit*>(u"filename"_s);
    QVERIFY(edit);
    // The typed keys replace the selected text; otherwise they would be added to the name already
    // standing there.
    edit->selectAll();
    QTest::keyClicks(edit, file);
}

} // namespace

void TestPdfPrint::initTestCase()
{
    forms::Modal::requireAnswers();
    if (qEnvironmentVariableIsSet("LIKOZOR_TEST_NO_PRINT_SUPPORT")) {
        // The printer is created before the memory map is read, so a plug-in loaded on its behalf
        // would be listed there.
        print::Printing printing;
        QCOMPARE(printing.printer().outputFormat(), QPrinter::PdfFormat);
        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        // The map names each library file loaded into the process. Finding no printersupport shows
        // that this run really works without the plug-in and prints by way of PDF alone.
        QVERIFY(!maps.readAll().contains("printersupport"));
    }
    QVERIFY(m_dir.isValid());
    // If printing fails the name is empty, no pages are read, and the check below ends the run
    // with the reader's error.
    m_pdf = printTemplate(m_sheet, u"sheet.pdf"_s);
    QString error;
    m_pages = pdftools::readText(m_pdf, &error);
    QVERIFY2(!m_pages.isEmpty(), qPrintable(error));
}

QString TestPdfPrint::printTemplate(sheet::SheetValue& sheet, const QString& name)
{
    const QString file = m_dir.filePath(name);
    print::Printing printing;
    // QPrinter turns to PDF output for a name ending in .pdf, so no installed printer is needed.
    // The name must be set before printResult.
    printing.printer().setOutputFileName(file);
    printing.printer().setPageSize(QPageSize(QPageSize::A4));
    // An empty name tells the caller that nothing was printed; on success the sheet has also taken
    // back any caption changed by printing.
    if (!printing.printResult(sheet, templatesheet::takeCaptions(sheet)))
        return {};
    return file;
}

void TestPdfPrint::printsOnePageOfA4()
{
    QCOMPARE(m_pages.size(), 1);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // Half a millimetre leaves room for a page size kept in whole points: 595 by 842 points are
    // 209.9 by 297.0 mm, against 210 by 297.
    QVERIFY2(qAbs(m_pages.first().size.width() - a4.width()) < 0.5 &&
                 qAbs(m_pages.first().size.height() - a4.height()) < 0.5,
             qPrintable(u"page of %1 x %2 mm"_s.arg(m_pages.first().size.width())
                            .arg(m_pages.first().size.height())));
}

void TestPdfPrint::placesEveryShownLabelAtOneAndAHalfTimes_data()
{
    QTest::addColumn<int>("index");
    // A sheet of its own serves for the row names and the count. Its indexes fit m_sheet as well,
    // because both start from composed().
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
    // value(0) gives an empty page where at(0) would abort, so a missing page shows up as a
    // problem in words.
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
    fonts.sort();
    fonts.removeDuplicates();
    // Lists are compared in order, so expectedFonts has to return sorted names without repeats,
    // just as they are prepared here.
    QCOMPARE(fonts, pagecheck::expectedFonts(m_sheet));
}

void TestPdfPrint::drawsTheRulesAtOneAndAHalfTimes_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("the rule under the heading runs at 22.225 mm from 9.525 to 200.025 mm") << 0;
    QTest::newRow("the rule above the date line runs at 146.05 mm") << 1;
}

void TestPdfPrint::drawsTheRulesAtOneAndAHalfTimes()
{
    QFETCH(int, index);
    // Being static, the image is rendered for the first row and reused for the next. That works
    // because m_pdf is set before any row runs and does not change afterwards.
    static const QImage page = pdftools::render(m_pdf, RenderDpi);
    const QString problem = pagecheck::rule(page, RenderDpi, m_sheet.rules.at(index));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::drawsTheRulesAsSolidDarkLines_data()
{
    // The same two rules, so the rows are taken over and cannot drift apart.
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
    // Far wider than any paper, and without a space to break at until after the last Ж.
    sheet.labels[3].caption = u"Ж"_s.repeated(100000) + u" Мария Петровна, 34 года"_s;
    const QString file = printTemplate(sheet, u"long.pdf"_s);
    QVERIFY(!file.isEmpty());
    const QList<pdftools::Page> pages = pdftools::readText(file);
    QCOMPARE(pages.size(), 1);
    const pdftools::Page& page = pages.first();

    QList<pdftools::Word> surname;
    for (const pdftools::Word& word : page.words) {
        if (word.text.startsWith(u'Ж'))
            surname << word;
    }
    // A caption wrapped onto further rows would show up as several words beginning with Ж.
    QCOMPARE(surname.size(), 1);
    const pdftools::Word& printed = surname.first();
    // The long word is the last on its row, so the name and age after it were cut off and did not
    // move elsewhere.
    QCOMPARE(pagecheck::row(page, sheet.labels.at(3)).last().text, printed.text);
    // From its place to the paper's edge, and no further.
    QVERIFY2(qAbs(printed.box.left() - double(sheet.labels.at(3).left) * 1.5) < 0.15,
             qPrintable(u"the surname starts at %1 mm"_s.arg(printed.box.left())));
    // On paper 210 mm wide the word has to end between 205 and 215 mm.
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
    // These are answers 2 and 3 with their openings. The same sheet goes to the check below, which
    // therefore knows what was hidden.
    for (int i : {6, 7, 8, 9})
        sheet.labels[i].visible = false;
    const QString file = printTemplate(sheet, u"hidden.pdf"_s);
    QVERIFY(!file.isEmpty());
    const QList<pdftools::Page> pages = pdftools::readText(file);
    QCOMPARE(pages.size(), 1);
    const QString problem = pagecheck::text(pages.first(), sheet);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPdfPrint::warnsWithoutPrinting_data()
{
    QTest::addColumn<QString>("outputFile");
    // With no output file and no reachable service there is nowhere to print to.
    QTest::newRow("no printer is installed") << QString();
    QTest::newRow("the output file is a folder") << u"folder"_s;
    QTest::newRow("the output file's folder does not exist") << u"missing/sheet.pdf"_s;
    // Fails for root as well, which is not stopped by permissions.
    QTest::newRow("the output file's folder is a regular file") << u"plain.txt/sheet.pdf"_s;
}

void TestPdfPrint::warnsWithoutPrinting()
{
    QFETCH(QString, outputFile);
    QDir().mkpath(m_dir.filePath(u"folder"_s));
    // Has to exist for the last row, where a regular file stands in the place of a folder. Making
    // it and the folder again for each row does no harm.
    QFile plain(m_dir.filePath(u"plain.txt"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    print::Printing printing;
    if (!outputFile.isEmpty())
        printing.printer().setOutputFileName(m_dir.filePath(outputFile));
    sheet::SheetValue sheet = templatesheet::stored();
    // Set up before printing, since the warning comes while printResult is still running.
    WarningCatcher warning;
    QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));

    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    // The spaces are added once the closing word's turn comes, so an unchanged caption shows that
    // printing stopped before it.
    QCOMPARE(sheet.labels.at(18).caption, u"глазами."_s);
    // Asks for a file rather than for mere existence, because in the folder row the path does
    // exist, as a folder.
    if (!outputFile.isEmpty())
        QVERIFY(!QFileInfo(m_dir.filePath(outputFile)).isFile());
}

void TestPdfPrint::setupWritesTheChoiceIntoThePrinterOfTheRun()
{
    print::Printing printing;
    const QString file = m_dir.filePath(u"chosen.pdf"_s);
    // The answer keeps references to this test's variables, so printerSetup has to run it before
    // they go out of scope.
    forms::Modal::setNextAnswer(
        pressButton(QDialogButtonBox::Ok, [&](QDialog& dialog) { typeFileName(dialog, file); }));
    QVERIFY(printing.printerSetup());
    QCOMPARE(printing.printer().outputFileName(), file);
    // Positions are measured from the paper's edge. Without full page mode the origin would move
    // to the margins and shift everything, so setup must leave the mode on.
    QVERIFY(printing.printer().fullPage());

    sheet::SheetValue sheet = templatesheet::stored();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(pdftools::readText(file).size(), 1);
}

void TestPdfPrint::printsOrWarnsWhenTheChosenFolderIsReadOnly()
{
    const QString folder = m_dir.filePath(u"read-only"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(u"sheet.pdf"_s);
    print::Printing printing;
    forms::Modal::setNextAnswer(
        pressButton(QDialogButtonBox::Ok, [&](QDialog& dialog) { typeFileName(dialog, file); }));
    QVERIFY(printing.printerSetup());
    QCOMPARE(printing.printer().outputFileName(), file);

    // Taken away after setup; root (as in CI) may still write there, and then gets its page.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write permission back even when a check below returns early; without it the
    // temporary folder could not remove a file left inside.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Asked of the system after the permissions were taken away, since the permission bits alone
    // do not tell what root may do.
    const bool writable = access(QFile::encodeName(folder).constData(), W_OK) == 0;
    sheet::SheetValue sheet = templatesheet::composed();
    std::optional<WarningCatcher> warning;
    // A catcher is set up only where a warning is due; where the folder can be written, the page
    // must print without one.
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

void TestPdfPrint::setupCancelledLeavesThePrinterAsItWas()
{
    print::Printing printing;
    printing.printer().setOutputFileName(m_dir.filePath(u"before.pdf"_s));
    // Neither the file name nor landscape is a default, so a printer put back to its defaults
    // would not pass for an untouched one.
    printing.printer().setPageOrientation(QPageLayout::Landscape);
    const print::PrinterSettings before = print::PrinterSettings::of(printing.printer());

    forms::Modal::setNextAnswer(pressButton(QDialogButtonBox::Cancel, [&](QDialog& dialog) {
        // A new name is typed before Cancel, so that there is a change to throw away.
        typeFileName(dialog, m_dir.filePath(u"after.pdf"_s));
    }));
    QVERIFY(!printing.printerSetup());
    QVERIFY(print::PrinterSettings::of(printing.printer()) == before);
}

void TestPdfPrint::setupAsksNeitherRangeNorCopies()
{
    print::Printing printing;
    bool copiesFound = false;
    // Both flags start at the failing value: an answer that never runs, or a dialog that is not a
    // QPrintDialog, cannot pass.
    bool copiesShown = true;
    QString accept;
    QString title;
    forms::Modal::setNextAnswer(pressButton(QDialogButtonBox::Cancel, [&](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        const forms::qtinternals::CopiesTab copies =
            printDialog ? forms::qtinternals::printDialogCopiesTab(*printDialog)
                        : forms::qtinternals::CopiesTab();
        copiesFound = bool(copies);
        // With no tab found the left side decides and the empty pointers are not followed.
        copiesShown = !copies || copies.tabs->isTabVisible(copies.tabs->indexOf(copies.page));
        title = dialog.windowTitle();
        auto* buttons = forms::qtinternals::dialogButtons(dialog);
        accept = buttons ? buttons->button(QDialogButtonBox::Ok)->text() : QString();
    }));
    printing.printerSetup();
    // Found by the names in Qt's own dialog: where Qt renames them, the tab would stay.
    QVERIFY2(copiesFound, "the print dialog's copies tab is not where Qt used to put it");
    QVERIFY(!copiesShown);
    QCOMPARE(title, u"Настройка принтера"_s);
    // The button must read like any plain OK button in the current language, which a fresh button
    // box supplies.
    QCOMPARE(accept, QDialogButtonBox(QDialogButtonBox::Ok).button(QDialogButtonBox::Ok)->text());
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
        QFile earlierFile(earlier);
        QVERIFY(earlierFile.open(QIODevice::WriteOnly));
        QCOMPARE(earlierFile.write(earlierPage), earlierPage.size());
    }
    // Two cases: a name that does not exist yet, and one whose old content a failed run must not
    // touch.
    for (const QString& name : {file, earlier}) {
        print::Printing printing;
        printing.printer().setOutputFileName(name);
        sheet::SheetValue sheet = templatesheet::composed();
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    // No part of the page is left: the new name was not made, the earlier page is as it was.
    QVERIFY(!QFileInfo::exists(file));
    // Closed before the disk goes, because local objects are destroyed in reverse order and disk
    // was declared first.
    QFile earlierFile(earlier);
    QVERIFY(earlierFile.open(QIODevice::ReadOnly));
    QCOMPARE(earlierFile.readAll(), earlierPage);
    // The full listing also catches a leftover under another name, such as a temporary file.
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
    printing.printer().setOutputFileName(file);
    sheet::SheetValue sheet = templatesheet::composed();
    {
        // The catcher's block ends before the second attempt, which must not warn.
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    disk.free();
    // The same Printing and sheet are used again, so a failed run must leave both fit for another
    // try.
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(pdftools::readText(file).size(), 1);
}

void TestPdfPrint::namesAFunctionThatThePrintLibraryLacks()
{
    // The C library has none of libcups' functions.
    const print::service::LoadedCups wrong = print::service::loadCups(u"libc.so.6"_s);
    QVERIFY(!wrong.library);
    // The comma shows that the message goes on to further names: loading does not stop at the
    // first missing function, and _cupsConnect is reported too.
    QVERIFY2(wrong.problem.contains(u"lacks cupsServer, "_s), qPrintable(wrong.problem));
    QVERIFY2(wrong.problem.contains(u"_cupsConnect"_s), qPrintable(wrong.problem));

    const print::service::LoadedCups none = print::service::loadCups(u"likozor-no-such-library"_s);
    QVERIFY(!none.library);
    // A library that is absent gets a message different from that of one which lacks functions.
    QVERIFY2(none.problem.startsWith(u"libcups is not installed"_s), qPrintable(none.problem));

    // The installed one has them all.
    const print::service::LoadedCups installed = print::service::loadCups(u"cups"_s);
    // This needs libcups installed on the machine, though no print service has to run.
    QVERIFY2(installed.library, qPrintable(installed.problem));
}

int main(int argc, char** argv)
{
    // Before the print support loads: these tests must not find any print service.
    qputenv("CUPS_SERVER", "/nonexistent/likozor-no-print-service");
    // The constructor loads the platform plug-in by way of the library paths, so these can be
    // emptied only after it, yet before a test makes the first Printing.
    QApplication app(argc, argv);
    // As where no print service is installed: Qt's print support has no plug-in to ask.
    if (qEnvironmentVariableIsSet("LIKOZOR_TEST_NO_PRINT_SUPPORT"))
        QCoreApplication::setLibraryPaths({});
    TestPdfPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfprint.moc"

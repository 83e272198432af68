#include "fixedtoday.h"
#include "longnames.h"
#include "mainwindow.h"
#include "pagecheck.h"
#include "pdftools.h"
#include "setupdriver.h"
#include "surveydriver.h"
#include "templatesheet.h"
#include "trywait.h"
#include "warningcatcher.h"

#include <app/mainfrm.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <print/conversation.h>
#include <print/printing.h>
#include <print/printsetupdialog.h>
#include <print/servicemodule.h>
#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>
#include <wizard/testfrm.h>
#include <wizard/textbox.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// The print commands of the main window on the sheet of a finished survey, printing into a
// PDF file. No print service is reachable here: the print service's address is a socket of the
// test's own, where nothing listens but while a test plays the service.
class TestPrintResult : public QObject
{
    Q_OBJECT

public:
    explicit TestPrintResult(const QString& servicePath)
        : m_servicePath(servicePath)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void leavesThePrintServiceAloneUntilAskedToPrint();
    void printsTheShownSheetAtOneAndAHalfTimes();
    void padsTheClosingWordOnScreenOnce();
    void printsALineBreakAsTheSheetShowsIt();
    void printsTheAgeAfterARightToLeftName_data();
    void printsTheAgeAfterARightToLeftName();
    void printsALongNameWholeWithinTheMargin_data();
    void printsALongNameWholeWithinTheMargin();
    void warnsWithoutAPrinterAndLeavesTheSheet();
    void warnsWithoutItsPrintModule_data();
    void warnsWithoutItsPrintModule();
    void setupOpensFromToolbarAndMenu_data();
    void setupOpensFromToolbarAndMenu();
    void surveyByKeysWhateverTheLocale();

private:
    // Looks the form up at each call, so no pointer to label 18 is kept while init() and cleanup()
    // open and close the window.
    SheetLabel& closingWord() { return *forms::Forms::get<PrintFrm>().Label1[18]; }
    QList<pdftools::Page> pressPrint(const QString& name);
    // The sheet composed again, as after the About box closes.
    void recompose();

    // Whether the print service's library is mapped into this process.
    static bool printServiceMapped();

    const QString m_servicePath;
    fixture::MainWindow m_main;
    // Shared by all tests, so a file name used twice, such as first.pdf, is simply printed over.
    // The directory is removed with the test object.
    QTemporaryDir m_dir;
};

void TestPrintResult::initTestCase()
{
    fixture::prepare();
    // A failure here makes Qt Test skip the test functions, which would have nowhere to print.
    QVERIFY(m_dir.isValid());
}

void TestPrintResult::init()
{
    QVERIFY(m_main.open());
    QVERIFY(surveydriver::completeSurvey());
    // The print command becoming enabled is the sign that the sheet can be printed. A shortcut or
    // click sent earlier would reach a disabled action and do nothing.
    TRY_VERIFY(m_main->PrintResult->isEnabled());
}

void TestPrintResult::cleanup()
{
    m_main.close();
}

// Ctrl+P, as the user prints; the page is read back from the file printed to.
QList<pdftools::Page> TestPrintResult::pressPrint(const QString& name)
{
    print::PrintSettings settings;
    settings.target = print::PrintSettings::Target::File;
    settings.fileName = m_dir.filePath(name);
    m_main->printing().setSettings(settings);
    QTest::keyClick(m_main.get(), Qt::Key_P, Qt::ControlModifier);
    return pdftools::readText(settings.fileName);
}

namespace {

// A print service that takes every connection on a local socket and never answers.
class SilentService final
{
public:
    explicit SilentService(const QString& path)
        : m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_socket < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        ::unlink(name.constData());
        if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 16) != 0)
            return;
        m_notifier.emplace(m_socket, QSocketNotifier::Read);
        QObject::connect(&*m_notifier, &QSocketNotifier::activated, [this] {
            for (int taken; (taken = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                m_taken.push_back(taken);
                ++m_connections;
            }
        });
        m_listening = true;
        m_path = name;
    }
    ~SilentService()
    {
        m_notifier.reset();
        for (const int taken : m_taken)
            ::close(taken);
        if (m_socket >= 0)
            ::close(m_socket);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    Q_DISABLE_COPY_MOVE(SilentService)

    bool listening() const { return m_listening; }
    const int& connections() const { return m_connections; }

private:
    int m_socket;
    std::optional<QSocketNotifier> m_notifier;
    std::vector<int> m_taken;
    int m_connections = 0;
    bool m_listening = false;
    QByteArray m_path;
};

} // namespace

void TestPrintResult::leavesThePrintServiceAloneUntilAskedToPrint()
{
    // A print service that takes every connection and never answers, listening from the
    // program's start.
    m_main.close();
    SilentService service(m_servicePath);
    QVERIFY2(service.listening(), qPrintable(m_servicePath));
    const int& connections = service.connections();
    QVERIFY(m_main.open());
    QVERIFY(surveydriver::completeSurvey());
    TRY_VERIFY(m_main->PrintResult->isEnabled());
    QCoreApplication::processEvents();
    // Nothing has asked the print service through the start and a finished survey: a request
    // there would slow every start, and hold it up where the service keeps silent. Nor is
    // its library loaded: it comes with the first print.
    QCOMPARE(connections, 0);
    QVERIFY(!printServiceMapped());

    // The print to the default queue asks the service, hears nothing and gives up.
    m_main->printing().setSettings({});
    // Its first contact in the run: the silence limit allows for a far link.
    const qint64 bound = print::Conversation::silenceMsNow() + print::Conversation::MarginMs + 2000;
    QElapsedTimer printing;
    printing.start();
    {
        WarningCatcher warning;
        QTest::keyClick(m_main.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    const qint64 took = printing.elapsed();
    QVERIFY(connections >= 1);
    QVERIFY(printServiceMapped());
    QVERIFY2(took < bound, qPrintable(u"the print gave up after %1 ms"_s.arg(took)));
    QCOMPARE(closingWord().caption(), u"глазами."_s);
    TRY_VERIFY(m_main->PrintResult->isEnabled());
}

void TestPrintResult::printsTheShownSheetAtOneAndAHalfTimes()
{
    const QList<pdftools::Page> pages = pressPrint(u"sheet.pdf"_s);
    QCOMPARE(pages.size(), 1);

    // The page against the template the tests keep, with the captions the sheet shows: a
    // place, a face or a rule lost on the sheet's way to the print would pass a comparison with
    // what the sheet itself reports.
    const sheet::SheetValue shown = forms::Forms::get<PrintFrm>().sheetValue();
    sheet::SheetValue expected = templatesheet::stored();
    QCOMPARE(shown.labels.size(), expected.labels.size());
    for (int i = 0; i < expected.labels.size(); ++i) {
        expected.labels[i].caption = shown.labels.at(i).caption;
        expected.labels[i].shown = shown.labels.at(i).shown;
        // The name and the closing word follow the words before them, wherever those end.
        if (i == 3 || i == 18) {
            expected.labels[i].left = shown.labels.at(i).left;
            expected.labels[i].top = shown.labels.at(i).top;
        }
        const QString problem = pagecheck::label(pages.first(), expected.labels.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(u"Label1(%1): "_s.arg(i) + problem));
    }
    const QString text = pagecheck::text(pages.first(), expected);
    QVERIFY2(text.isEmpty(), qPrintable(text));

    constexpr int Dpi = 300;
    const QImage page = pdftools::render(m_main->printing().settings().fileName, Dpi);
    QCOMPARE(expected.rules.size(), 2);
    for (int i = 0; i < expected.rules.size(); ++i) {
        const QString problem = pagecheck::rule(page, Dpi, expected.rules.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestPrintResult::padsTheClosingWordOnScreenOnce()
{
    // A freshly composed sheet has the bare word, so the three spaces seen below can only come
    // from the print.
    QCOMPARE(closingWord().caption(), u"глазами."_s);
    const float widthBefore = closingWord().widthMm();
    QCOMPARE(pressPrint(u"first.pdf"_s).size(), 1);
    QCOMPARE(closingWord().caption(), u"   глазами."_s);
    // The label follows its caption, so the sheet shows the spaces too.
    QVERIFY(closingWord().widthMm() > widthBefore);

    // The second print meets a caption that already starts with three spaces. It must stay at
    // three and not grow to six, both on the sheet and in the second file.
    const QList<pdftools::Page> second = pressPrint(u"second.pdf"_s);
    QCOMPARE(second.size(), 1);
    QCOMPARE(closingWord().caption(), u"   глазами."_s);
    const QString problem =
        pagecheck::label(second.first(), forms::Forms::get<PrintFrm>().sheetValue().labels.at(18));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPrintResult::recompose()
{
    // Has to be registered before the trigger, so that the About box is answered at once and does
    // not wait for a user.
    forms::Modal::setNextAnswer([](QDialog&) { return 0; });
    m_main->AboutProgram->trigger();
    TRY_VERIFY(m_main->PrintResult->isEnabled());
}

void TestPrintResult::printsALineBreakAsTheSheetShowsIt()
{
    // Enter in a box presses the page's forward button, so a line break comes in by paste;
    // it is put behind the hidden page here.
    qobject_cast<wizard::TextBox*>(surveydriver::textPage(u"TestFrm2"_s).Text1)
        ->setText(u"терпения\r\nи такта"_s);
    recompose();
    const SheetLabel& answer = *forms::Forms::get<PrintFrm>().Label1[7];
    QCOMPARE(answer.caption(), u"это терпения и такта."_s);

    const QList<pdftools::Page> pages = pressPrint(u"linebreak.pdf"_s);
    QCOMPARE(pages.size(), 1);
    const sheet::SheetValue shown = forms::Forms::get<PrintFrm>().sheetValue();
    QStringList printed;
    for (const pdftools::Word& word : pagecheck::row(pages.first(), shown.labels.at(7)))
        printed << word.text;
    QCOMPARE(printed.join(u' '), answer.caption());
    const QString text = pagecheck::text(pages.first(), shown);
    QVERIFY2(text.isEmpty(), qPrintable(text));
}

void TestPrintResult::printsTheAgeAfterARightToLeftName_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("patronymic");
    QTest::newRow("a Hebrew name") << u"כהן"_s << u"דוד"_s;
    QTest::newRow("an Arabic patronymic") << u"Петрова"_s << u"أحمد"_s;
    // U+202E is invisible and would reorder the source line itself, so it is built from its
    // number. Left unconfined, it would also turn round the comma and age that follow the
    // patronymic.
    QTest::newRow("a right-to-left override typed into the patronymic")
        << u"Петрова"_s << QString(QChar(0x202E)) + u"Сергеевна"_s;
}

void TestPrintResult::printsTheAgeAfterARightToLeftName()
{
    QFETCH(QString, surname);
    QFETCH(QString, patronymic);
    TestFrm& respondent = forms::Forms::get<TestFrm>();
    respondent.Text1->setText(surname);
    respondent.Text3->setText(patronymic);
    // Born on 11 April 1980, the respondent page's first date.
    const fixture::FixedToday today(QDate(2026, 12, 22));
    // Composed while the fixed day is in force, as the age is worked out from it: 2026 - 1980 =
    // 46, with nothing taken off because 11 April is past by 22 December.
    recompose();

    const QList<pdftools::Page> pages = pressPrint(u"rtl.pdf"_s);
    QCOMPARE(pages.size(), 1);
    const QList<pdftools::Word> row =
        pagecheck::row(pages.first(), forms::Forms::get<PrintFrm>().sheetValue().labels.at(3));
    QStringList read;
    for (const pdftools::Word& word : row)
        read << word.text;
    // The row ends in the comma, the age and its word, in that order, after all of the name.
    QVERIFY2(row.size() >= 4, qPrintable(read.join(u' ')));
    // The size check above keeps these indexes in range. The comma is read from the third word
    // from the end because it is attached to the name and not to the age.
    QVERIFY2(row.at(row.size() - 3).text.endsWith(u','), qPrintable(read.join(u' ')));
    QCOMPARE(row.at(row.size() - 2).text, u"46"_s);
    QCOMPARE(row.last().text, u"лет"_s);
    // The order of the words in the list is not enough for mixed directions, so their places on
    // the paper are checked too: each word before the age must end no further right than where the
    // age begins.
    const double tailStarts = row.at(row.size() - 2).box.left();
    for (qsizetype i = 0; i < row.size() - 2; ++i)
        QVERIFY2(row.at(i).box.right() <= tailStarts, qPrintable(read.join(u' ')));
}

void TestPrintResult::printsALongNameWholeWithinTheMargin_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("patronymic");
    for (const longnames::LongName& row : longnames::table())
        QTest::newRow(row.row) << row.surname << row.name << row.patronymic;
}

void TestPrintResult::printsALongNameWholeWithinTheMargin()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, patronymic);
    TestFrm& respondent = forms::Forms::get<TestFrm>();
    respondent.Text1->setText(surname);
    respondent.Text2->setText(name);
    respondent.Text3->setText(patronymic);
    // Born on 11 April 1980, the respondent page's first date.
    const fixture::FixedToday today(QDate(2026, 12, 22));
    recompose();

    const QList<pdftools::Page> pages = pressPrint(u"longname.pdf"_s);
    QCOMPARE(pages.size(), 1);
    const pdftools::Page& page = pages.first();
    const sheet::SheetValue shown = forms::Forms::get<PrintFrm>().sheetValue();
    const sheet::SheetValue::Label& line = shown.labels.at(3);
    QVERIFY(line.fontSize >= 6.0f);
    QCOMPARE(shown.labels.at(2).fontSize, line.fontSize);
    // What the sheet draws, cut or whole.
    QString drawn = line.shownText();
    drawn.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    // The participle and the name where the sheet has them, each at 1.5 times its size there;
    // the name by its first word as drawn, where that is the word at its left end.
    QList<sheet::SheetValue::Label> placed{shown.labels.at(2)};
    if (!drawn.isRightToLeft()) {
        placed << line;
        placed.last().caption = drawn;
    }
    for (const sheet::SheetValue::Label& label : std::as_const(placed)) {
        const QString problem = pagecheck::label(page, label);
        QVERIFY2(problem.isEmpty(), qPrintable(label.caption.left(20) + u": "_s + problem));
    }

    const QList<pdftools::Word> row = pagecheck::row(page, line);
    QStringList read;
    for (const pdftools::Word& word : row)
        read << word.text;
    const QString printed = read.join(u' ');
    QVERIFY2(row.size() >= 4, qPrintable(printed));
    QCOMPARE(row.first().text, u"Опрошена"_s);
    QVERIFY2(row.at(row.size() - 3).text.endsWith(u','), qPrintable(printed));
    QCOMPARE(row.at(row.size() - 2).text, u"46"_s);
    QCOMPARE(row.last().text, u"лет"_s);
    // The rules end at 1.5 times 133.35 mm, and so does every word of the row.
    constexpr double RightMargin = 133.35 * 1.5;
    for (const pdftools::Word& word : row) {
        QVERIFY2(word.box.right() <= RightMargin + 0.05,
                 qPrintable(u""
                            "_s + word.text + u"
                            " ends at "_s +
                            QString::number(word.box.right()) + u" mm"_s));
    }
    // The row holds what the sheet draws and nothing else.
    if (!drawn.isRightToLeft())
        QCOMPARE(read.mid(1).join(u' '), drawn);
    QCOMPARE(line.caption, surname + u' ' + name + u' ' + patronymic + u", 46 лет"_s);
}

void TestPrintResult::warnsWithoutAPrinterAndLeavesTheSheet()
{
    // As the program starts: to the default queue, of a print service that is not there.
    m_main->printing().setSettings({});
    WarningCatcher warning;
    QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->PrintResult), Qt::LeftButton);
    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    QCOMPARE(closingWord().caption(), u"глазами."_s);
    // The sheet is active again once the box is closed.
    TRY_VERIFY(m_main->PrintResult->isEnabled());
}

void TestPrintResult::warnsWithoutItsPrintModule_data()
{
    QTest::addColumn<QString>("module");
    QTest::newRow("missing") << m_dir.filePath(u"no-such-module.so"_s);
    QTest::newRow("not a library") << QFINDTESTDATA("tst_printresult.cpp");
    QTest::newRow("a library of another's")
        << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + u"/libQt6Core.so.6"_s;
}

// A module lost or damaged by an update ends the print and printer setup in the warning, and
// the program prints again once it is back, without a restart.
void TestPrintResult::warnsWithoutItsPrintModule()
{
    QFETCH(QString, module);
    const QString installed = print::service::moduleFile();
    print::service::setModuleFile(module);
    const auto restore = qScopeGuard([&] { print::service::setModuleFile(installed); });
    m_main->printing().setSettings({});
    {
        WarningCatcher warning;
        QTest::keyClick(m_main.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    QCOMPARE(closingWord().caption(), u"глазами."_s);
    // Setup still opens, for a print to a file, and says in itself what it could not learn.
    bool opened = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        opened = qobject_cast<print::PrintSetupDialog*>(&dialog) != nullptr;
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(!m_main->printing().printerSetup());
    QVERIFY(opened);

    // Back in place, the next command loads it, without a restart.
    print::service::setModuleFile(installed);
    QVERIFY(print::service::calls().print);
}

bool TestPrintResult::printServiceMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/libcups.so");
}

void TestPrintResult::setupOpensFromToolbarAndMenu_data()
{
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("toolbar button 3") << true;
    QTest::newRow("menu item Настройка принтера") << false;
}

void TestPrintResult::setupOpensFromToolbarAndMenu()
{
    QFETCH(bool, toolbar);
    print::PrintSettings settings;
    settings.target = print::PrintSettings::Target::File;
    settings.fileName = m_dir.filePath(u"setup.pdf"_s);
    settings.orientation = QPageLayout::Landscape;
    m_main->printing().setSettings(settings);
    bool setupDialog = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        setupDialog = qobject_cast<print::PrintSetupDialog*>(&dialog) != nullptr;
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    if (toolbar) {
        QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->PrintSetup), Qt::LeftButton);
    } else {
        m_main->PrintSetup->trigger();
    }
    QVERIFY(setupDialog);
    QVERIFY(!forms::Modal::hasPendingAnswer());
    QCOMPARE(setupdriver::describe(m_main->printing().settings()),
             u"file %1, iso_a4_210x297mm 21000x29700, landscape, sides unset, colour unset"_s.arg(
                 m_dir.filePath(u"setup.pdf"_s)));
}

void TestPrintResult::surveyByKeysWhateverTheLocale()
{
    // Run under several locales (LANG, LC_ALL): the keys, the texts and the dates are the
    // program's own and the same under each.
    qInfo("under LANG=%s: the C library's locale %s, Qt's %s", qgetenv("LANG").constData(),
          setlocale(LC_ALL, nullptr), qPrintable(QLocale::system().name()));
    // Set before the new survey starts and kept to the end of the test, so the date line composed
    // from it is known.
    const fixture::FixedToday today(QDate(2026, 3, 8));
    // F3 starts a new survey over the finished one from init(); the respondent form must then be
    // the sole form shown.
    QTest::keyClick(m_main.get(), Qt::Key_F3);
    QCOMPARE(fixture::MainWindow::shownForms(), QStringList{u"TestFrm"_s});
    QVERIFY(surveydriver::completeSurvey({}, surveydriver::Input::Keys));
    TRY_VERIFY(m_main->PrintResult->isEnabled());

    PrintFrm& sheet = forms::Forms::get<PrintFrm>();
    // The day has no leading zero and the month name is Russian, whichever locale the process runs
    // under.
    QCOMPARE(sheet.Label1[1]->caption(), u"8 марта 2026 года"_s);
    QCOMPARE(sheet.Label1[0]->caption(), u"Ликозор"_s);
    QCOMPARE(sheet.Label1[2]->caption(), u"Опрошена "_s);
    QCOMPARE(m_main->NewTest->text(), u"&Новый"_s);
    const QList<pdftools::Page> pages = pressPrint(u"locale.pdf"_s);
    QCOMPARE(pages.size(), 1);
    const QString text = pagecheck::text(pages.first(), sheet.sheetValue());
    QVERIFY2(text.isEmpty(), qPrintable(text));
    QCOMPARE(closingWord().caption(), u"   глазами."_s);
}

int main(int argc, char** argv)
{
    // Before the first request to the print service: its address is a socket in a folder of
    // the test's own, where nothing listens unless a test plays the service.
    const QTemporaryDir serviceFolder;
    if (!serviceFolder.isValid())
        return 1;
    const QString servicePath = serviceFolder.filePath(u"cups.sock"_s);
    qputenv("CUPS_SERVER", QFile::encodeName(servicePath));
    QApplication app(argc, argv);
    TestPrintResult test(servicePath);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printresult.moc"

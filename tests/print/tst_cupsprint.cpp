#include "heartbeat.h"
#include "modalanswers.h"
#include "pagecheck.h"
#include "pausedscheduler.h"
#include "pdftools.h"
#include "rerun.h"
#include "schedulercommands.h"
#include "setupdriver.h"
#include "smalldisk.h"
#include "templatesheet.h"
#include "trywait.h"
#include "warningcatcher.h"

#include <forms/modal.h>
#include <print/conversation.h>
#include <print/printing.h>
#include <print/printsetupdialog.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cups/cups.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using schedulercommands::addQueue;
using schedulercommands::run;

// Printing through a real CUPS scheduler with a PDF queue. The scheduler is the test's own
// (see cups-harness.sh): the test adds, stops and removes its queues freely.
class TestCupsPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void printsTheSheetOnTheQueue();
    void warnsAndSendsNoJob_data();
    void warnsAndSendsNoJob();
    void setupChoiceTakesTheNextPrintToAnotherQueue();
    void setupCancelledKeepsTheQueue();
    void setupShowsWhereTheNextPrintGoes();
    void setupOpensOnTheDefaultOnceTheChosenQueueIsGone();
    void printsOnceAQueueIsAddedAfterAFailedPrint();
    void printsOnceTheServiceStartsAfterTheProgram();
    void printsWithAFullTempFolder();
    void warnsWhenTheSpoolCannotTakeTheWholeJob();
    void warnsAtOnceWhenTheServiceDoesNotAnswer_data();
    void warnsAtOnceWhenTheServiceDoesNotAnswer();
    void setupTakesTheChoiceWithoutAskingTheService();
    void setupSaysWhenTheServiceStopsAnswering_data();
    void setupSaysWhenTheServiceStopsAnswering();
    void setupOpensAtOnceAndFillsAsTheServiceAnswers();
    void setupOpensOnTheDefaultThatIsNotTheFirstQueue();
    void setupReopenedShowsWhatWasChosen_data();
    void setupReopenedShowsWhatWasChosen();
    void setupKeepsTheChoicesWhenAPrinterHasGone();
    void setupPaperFollowsThePrinter_data();
    void setupPaperFollowsThePrinter();
    void setupNamesPapersInRussian_data();
    void setupNamesPapersInRussian();
    void setupShowsEachPrintersStateAndLocation();
    void setupNamesAreCleanForAScreenReader();
    void printsOverASlowLink_data();
    void printsOverASlowLink();
    void setupTakesKeysAtOnceWithASlowService();
    void warnsWhenACallNeverEndsWhileTheSchedulerAnswers_data();
    void warnsWhenACallNeverEndsWhileTheSchedulerAnswers();
    void leavesNoJobBehindWhenTheProgramEndsMidHandOver();
    void saysWhatTheServiceDidWhenEndedAsTheSheetIsReleased();
    void theProgramEndsOnASignalInEveryWait_data();
    void theProgramEndsOnASignalInEveryWait();
    void aSecondSignalEndsTheProgramAtOnce();
    void aJobCutOffOnItsWayNeverPrints();
    void leavesAloneJobsThatAreNotCertainlyItsOwn();
    void cancelsItsOwnJobThatItCouldNotSettle();
    void keepsTheJobInTheHoldOfAQueueThatHoldsEveryJob();
    void printsToAPrinterFoundOnTheNetwork();
    void printsOnAQueueWithoutADriver();
    void printsHoweverTheServiceIsNamed_data();
    void printsHoweverTheServiceIsNamed();
    void theJobCarriesWhatSetupChose_data();
    void theJobCarriesWhatSetupChose();
    void setupOffersOnlyPapersThatHoldThePage();
    void everyPaperOfferedArrivesAsThatPaper_data();
    void everyPaperOfferedArrivesAsThatPaper();
    // Last: it ends the scheduler.
    void warnsWhenTheSchedulerHasGone();

private:
    struct Job
    {
        // Job ids start at 1 in CUPS, so a default Job with id 0 and no queue stands for "no job
        // found".
        int id = 0;
        QString queue;
        ipp_jstate_t state = IPP_JSTATE_PENDING;
    };

    // The jobs since the test function began, finished or not.
    QList<Job> jobs() const;
    Job waitForOnlyJob() const;
    static QString spooledDocument(int job);
    // The job's attributes at the scheduler, as text.
    static QMap<QString, QString> jobAttributes(int job);
    // The media names the destination lists, as the service tells them.
    static QStringList mediaSupported(const QString& destination);
    // What the test's driverless printer has received since the test function began.
    QStringList receivedDocuments() const;
    static void checkPage(const QString& document, const sheet::SheetValue& sheet);

    QStringList m_oldDocuments;

    // The highest job id seen before the test's own printing. jobs() leaves out this id and lower
    // ones, which works because the scheduler numbers its jobs upwards.
    int m_lastOldJob = 0;
};

namespace {

// The first name is the beginning of the second. The searches with findText() still tell them
// apart, since its default is an exact match.
const QString First = u"Likozor_PDF"_s;
const QString Second = u"Likozor_PDF_2"_s;
// At this resolution a pixel is about 0.085 mm wide.
constexpr int RenderDpi = 300;

// From the user's command to the warning, when the print service named now has stopped
// answering: its silence limit (3 s beyond the round trip learned in the run, or beyond the far
// link assumed where nothing has been learned) and the window's margin, and a second besides.
// How long the program may take to end at a signal; ThreadSanitizer's own end of the process
// takes seconds more.
int endsWithinMs()
{
    return qEnvironmentVariableIsSet("TSAN_OPTIONS") ? 15000 : 5000;
}

qint64 noHang()
{
    return print::Conversation::silenceMsNow() + print::Conversation::MarginMs + 1000;
}
// The longest the window may stand still meanwhile: it waits on no request itself.
constexpr qint64 LongestStill = 100;

// The test's scheduler behind a slow link (slowlink.py), for the program's conversations:
// CUPS_SERVER names the link while one lives. The test's own requests go straight on.
class SlowLink
{
public:
    // `socket`: the address of a link that went before, as one that comes back.
    explicit SlowLink(const QStringList& how, const QString& socket = {})
    {
        const QString root = qEnvironmentVariable("LIKOZOR_CUPS_ROOT");
        // Each link is a service of its own address, as a far server is, whose round trip
        // the program learns afresh.
        static int links = 0;
        m_socket = socket.isEmpty() ? QDir(root).filePath(u"slow-%1.sock"_s.arg(++links)) : socket;
        m_link.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_link.start(u"python3"_s, QStringList{QStringLiteral(LIKOZOR_SLOW_LINK), m_socket,
                                               qEnvironmentVariable("CUPS_SERVER")} +
                                       how);
        m_ready = m_link.waitForReadyRead(10000) && m_link.readAll().contains("ready");
        m_server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QFile::encodeName(m_socket));
    }
    ~SlowLink()
    {
        qputenv("CUPS_SERVER", m_server);
        m_link.kill();
        m_link.waitForFinished(5000);
    }
    Q_DISABLE_COPY_MOVE(SlowLink)

    bool ready() const { return m_ready; }
    QString socket() const { return m_socket; }
    // Every connection the link has taken has ended, all that was sent on it passed on; false
    // if that is not so within the time given.
    bool waitForAllEnded(int ms)
    {
        return QTest::qWaitFor(
            [this] {
                m_said += m_link.readAllStandardOutput();
                const qsizetype opened = m_said.count("open\n");
                return opened > 0 && m_said.count("ended\n") == opened;
            },
            ms);
    }

private:
    QProcess m_link;
    QByteArray m_said;
    QString m_socket;
    QByteArray m_server;
    bool m_ready = false;
};

// The scheduler tells the queue's papers: it has made the queue's description.
bool describesPapers(const QString& queue)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return false;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    const int papers =
        info ? cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT) : 0;
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    return papers > 0;
}

// Every caption as it was, but for the closing word that a begun print pads.
QString captionsChanged(const sheet::SheetValue& before, const sheet::SheetValue& after)
{
    // Returns the first difference as a message, or an empty string. The loop follows the labels
    // of before, so after must have at least as many.
    for (int i = 0; i < before.labels.size(); ++i) {
        const QString was = before.labels.at(i).caption;
        const QString now = after.labels.at(i).caption;
        if (now != was && !(was == u"глазами."_s && now == u"   глазами."_s))
            return u"Label1(%1) changed from \"%2\" to \"%3\""_s.arg(i).arg(was, now);
    }
    return {};
}

} // namespace

void TestCupsPrint::initTestCase()
{
    // As the program sets it at start-up.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    fixture::requireModalAnswers();
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "run under cups-harness.sh");
}

void TestCupsPrint::init()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList queues;
    for (int i = 0; i < count; ++i) {
        // The queues the scheduler has; not the printers it has only found on the network.
        if (cupsGetOption("printer-uri-supported", dests[i].num_options, dests[i].options))
            queues << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    for (const QString& queue : std::as_const(queues))
        QVERIFY(run(u"lpadmin"_s, {u"-x"_s, queue}));
    m_lastOldJob = 0;
    for (const Job& job : jobs())
        m_lastOldJob = qMax(m_lastOldJob, job.id);
    m_oldDocuments.clear();
    m_oldDocuments = receivedDocuments();
}

void TestCupsPrint::printsTheSheetOnTheQueue()
{
    QVERIFY(addQueue(First));
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));

    const Job job = waitForOnlyJob();
    QCOMPARE(job.queue, First);
    QCOMPARE(job.state, IPP_JSTATE_COMPLETED);

    // The document as the scheduler received it; cups-pdf's own output has lost its text.
    checkPage(spooledDocument(job.id), sheet);
    if (QTest::currentTestFailed())
        return;

    // Where cups-pdf may write, its page arrived too.
    if (const QString output = qEnvironmentVariable("LIKOZOR_CUPS_OUTPUT"); !output.isEmpty()) {
        const QStringList files =
            QDir(output).entryList({u"*job_%1.pdf"_s.arg(job.id)}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(pdftools::readText(QDir(output).filePath(files.first())).size(), 1);
    }
}

// Each row names a state of the queue in which printing must refuse before anything is sent. The
// strings are compared in warnsAndSendsNoJob(), so both places have to change together.
void TestCupsPrint::warnsAndSendsNoJob_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("with no queue at all") << u"none"_s;
    QTest::newRow("when the queue is stopped") << u"stopped"_s;
    QTest::newRow("when the queue does not accept jobs") << u"rejecting"_s;
    QTest::newRow("when the chosen queue has been removed") << u"removed"_s;
}

void TestCupsPrint::warnsAndSendsNoJob()
{
    QFETCH(QString, situation);
    if (situation != u"none"_s)
        QVERIFY(addQueue(First));
    if (situation == u"stopped"_s)
        QVERIFY(run(u"cupsdisable"_s, {First}));
    if (situation == u"rejecting"_s)
        QVERIFY(run(u"cupsreject"_s, {First}));

    print::Printing printing;
    if (situation == u"removed"_s) {
        forms::Modal::setNextAnswer(setupdriver::choosePrinter(First));
        QVERIFY(printing.printerSetup());
        QVERIFY(run(u"lpadmin"_s, {u"-x"_s, First}));
    }
    sheet::SheetValue sheet = templatesheet::composed();
    WarningCatcher warning;
    QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    QCOMPARE(sheet.labels.at(18).caption, u"глазами."_s);
    QCOMPARE(jobs().size(), 0);
}

void TestCupsPrint::setupChoiceTakesTheNextPrintToAnotherQueue()
{
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;

    forms::Modal::setNextAnswer(setupdriver::choosePrinter(Second, QDialogButtonBox::Ok));
    QVERIFY(printing.printerSetup());
    QCOMPARE(printing.settings().target, print::PrintSettings::Target::Queue);
    QCOMPARE(printing.settings().queue, Second);

    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().queue, Second);
}

void TestCupsPrint::setupCancelledKeepsTheQueue()
{
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;

    // The list also offers printing to a PDF file.
    for (const QString& choice : {Second, print::PrintSetupDialog::fileChoice()}) {
        forms::Modal::setNextAnswer(setupdriver::choosePrinter(choice, QDialogButtonBox::Cancel));
        QVERIFY(!printing.printerSetup());
        QCOMPARE(setupdriver::describe(printing.settings()),
                 u"default queue, iso_a4_210x297mm 21000x29700, portrait, sides unset, "
                 "colour unset"_s);
    }

    // Nothing was chosen: the print goes to the queue that is the default when it prints.
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, Second}));
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().queue, Second);
}

void TestCupsPrint::setupShowsWhereTheNextPrintGoes()
{
    QVERIFY(addQueue(First));
    const QTemporaryDir dir;
    const QString file = dir.filePath(u"sheet.pdf"_s);
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();

    // To a file: the page goes there and no job to a queue, and the dialog shows the file.
    forms::Modal::setNextAnswer(setupdriver::chooseFile(file));
    QVERIFY(printing.printerSetup());
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(pdftools::readText(file).size(), 1);
    QCOMPARE(jobs().size(), 0);
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QVERIFY2(shown.toFile, qPrintable(shown.printer));
    QCOMPARE(shown.file, file);
    QVERIFY(shown.fileEditable);

    // Back to the queue: the page goes there, the file is left alone, the dialog shows the queue.
    QVERIFY(QFile::remove(file));
    forms::Modal::setNextAnswer(setupdriver::choosePrinter(First, QDialogButtonBox::Ok));
    QVERIFY(printing.printerSetup());
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().queue, First);
    QVERIFY(!QFileInfo::exists(file));
    shown = {};
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QCOMPARE(shown.printer, First);
    QVERIFY(!shown.toFile);
    QVERIFY(!shown.fileEditable);
}

void TestCupsPrint::setupOpensOnTheDefaultOnceTheChosenQueueIsGone()
{
    // Not on the file choice, where an OK pressed at once would send the next prints to a file.
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;
    forms::Modal::setNextAnswer(setupdriver::choosePrinter(Second));
    QVERIFY(printing.printerSetup());
    QVERIFY(run(u"lpadmin"_s, {u"-x"_s, Second}));
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QCOMPARE(shown.printer, First);
    QVERIFY(!shown.toFile);
    QVERIFY2(shown.paper.startsWith(u"A4"_s), qPrintable(shown.paper));
}

void TestCupsPrint::printsOnceAQueueIsAddedAfterAFailedPrint()
{
    // As at a workstation whose printer is set up while the program runs.
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    {
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    // Printer setup saw no queue either, and was cancelled.
    forms::Modal::setNextAnswer([](QDialog&) { return int(QDialog::Rejected); });
    // The same Printing object is used throughout: neither the failed print nor the cancelled
    // setup may make it remember that there was no queue.
    QVERIFY(!printing.printerSetup());
    QVERIFY(addQueue(First));
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().queue, First);
}

void TestCupsPrint::printsOnceTheServiceStartsAfterTheProgram()
{
    QVERIFY(addQueue(First));
    // The service's socket is not there yet, as before a scheduler has started; then it is.
    const QString later = QDir(qEnvironmentVariable("LIKOZOR_CUPS_ROOT")).filePath(u"later.sock"_s);
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(later));
    // Restores the variable and removes the link even when a check returns early. It is declared
    // before printing, so it runs after that object is destroyed.
    const auto restore = qScopeGuard([&] {
        qputenv("CUPS_SERVER", server);
        QFile::remove(later);
    });
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    {
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    // Creates a symbolic link at the path CUPS_SERVER now names, pointing to the real socket. To
    // the program it looks as if the service had just started.
    QVERIFY(QFile::link(QString::fromLocal8Bit(server), later));
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().queue, First);
}

void TestCupsPrint::printsWithAFullTempFolder()
{
    QVERIFY(addQueue(First));
    const QTemporaryDir dir;
    // Declared after dir, so the disk is unmounted before the temporary folder is deleted.
    SmallDisk full(dir.filePath(u"tmp"_s), 0);
    if (!full.isValid())
        QSKIP("mounting a small file system needs root");
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(full.folder()));
    const auto restore = qScopeGuard([&] {
        // An unset variable was read as a null array. It is unset again here rather than set to an
        // empty string, which would be a different state for the tests that follow.
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
    });
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    const Job job = waitForOnlyJob();
    QCOMPARE(job.state, IPP_JSTATE_COMPLETED);
    QCOMPARE(pdftools::readText(spooledDocument(job.id)).size(), 1);
}

void TestCupsPrint::warnsWhenTheSpoolCannotTakeTheWholeJob()
{
    QVERIFY(addQueue(First));
    // The scheduler's spool with 12 KiB free, less than the page.
    SmallDisk spool(qEnvironmentVariable("LIKOZOR_CUPS_SPOOL"), 12 * 1024,
                    qEnvironmentVariableIntValue("LIKOZOR_CUPS_SCHEDULER_PID"));
    if (!spool.isValid())
        QSKIP("mounting a small file system needs root");
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    {
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    // Nothing of it prints, then or later, and no job of it is left for an administrator: each
    // job of it ends, cancelled or aborted.
    const bool ended = QTest::qWaitFor(
        [&] {
            const QList<Job> all = jobs();
            return std::all_of(all.begin(), all.end(),
                               [](const Job& job) { return job.state >= IPP_JSTATE_CANCELED; });
        },
        10000);
    if (!ended)
        qInfo("a job of it is still open after 10 s");
    for (const Job& job : jobs())
        QVERIFY2(job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED,
                 qPrintable(u"job %1 is left in state %2"_s.arg(job.id).arg(int(job.state))));

    // With room again, the next print comes out.
    spool.free();
    m_lastOldJob = 0;
    for (const Job& job : jobs())
        m_lastOldJob = qMax(m_lastOldJob, job.id);
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().state, IPP_JSTATE_COMPLETED);
}

void TestCupsPrint::warnsAtOnceWhenTheServiceDoesNotAnswer_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("at the first print of the run") << u"first print"_s;
    QTest::newRow("at a print after the printer was chosen") << u"later print"_s;
    QTest::newRow("while the page is handed over") << u"drawing"_s;
}

void TestCupsPrint::warnsAtOnceWhenTheServiceDoesNotAnswer()
{
    QFETCH(QString, when);
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;
    if (when == u"later print"_s) {
        forms::Modal::setNextAnswer(setupdriver::choosePrinter(First, QDialogButtonBox::Ok));
        QVERIFY(printing.printerSetup());
    }
    sheet::SheetValue sheet = templatesheet::composed();
    const sheet::SheetValue before = sheet;
    const auto takeCaption = templatesheet::takeCaptions(sheet);

    std::optional<PausedScheduler> paused;
    std::optional<Heartbeat> heartbeat;
    std::optional<WarningCatcher> warning;
    QElapsedTimer timer;
    const auto stopHere = [&] {
        paused.emplace();
        heartbeat.emplace();
        timer.start();
    };
    print::Printing::SetCaption setCaption = takeCaption;
    if (when == u"drawing"_s) {
        // As the closing word, the last label, goes on the page, before it is handed over.
        setCaption = [&](int label, const QString& caption) {
            takeCaption(label, caption);
            if (!paused)
                stopHere();
        };
        warning.emplace();
    } else {
        stopHere();
        warning.emplace();
    }

    const qint64 bound = noHang();
    QVERIFY(!printing.printResult(sheet, setCaption));
    const qint64 elapsed = timer.elapsed();
    QVERIFY(paused && paused->paused());
    QVERIFY2(elapsed < bound, qPrintable(u"%1 ms"_s.arg(elapsed)));
    QVERIFY2(warning && warning->problem().isEmpty(),
             qPrintable(warning ? warning->problem() : u"no warning"_s));
    QVERIFY2(heartbeat->longestGapMs() < LongestStill,
             qPrintable(u"the window stood still for %1 ms"_s.arg(heartbeat->longestGapMs())));
    QVERIFY(heartbeat->paints() > 1);
    qInfo("%s: the warning after %lld ms, the window still for %lld ms at most", qPrintable(when),
          elapsed, heartbeat->longestGapMs());
    paused.reset();
    warning.reset();

    const QString changed = captionsChanged(before, sheet);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // Nothing came out of the print that failed: once its work has ended, it sends nothing
    // more, and the scheduler, answering now, has no job of it that prints. A job it asked
    // for as the scheduler stopped is made once the scheduler goes on, and cancelled, or left
    // held where the cancel could not reach it (the next print cancels it then).
    QVERIFY(print::Conversation::waitForAll(10000));
    for (const Job& job : jobs()) {
        QVERIFY2(job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED ||
                     job.state == IPP_JSTATE_HELD,
                 qPrintable(u"job %1 in state %2"_s.arg(job.id).arg(int(job.state))));
        m_lastOldJob = qMax(m_lastOldJob, job.id);
    }
    QVERIFY(printing.printResult(sheet, takeCaption));
    const Job job = waitForOnlyJob();
    QCOMPARE(job.queue, First);
    QCOMPARE(job.state, IPP_JSTATE_COMPLETED);
}

void TestCupsPrint::setupTakesTheChoiceWithoutAskingTheService()
{
    // What the printers can do is asked as the dialog opens and as another is chosen; OK and
    // the file choice need nothing more of the service.
    QVERIFY(addQueue(First));
    print::Printing printing;
    const QString file =
        QDir(qEnvironmentVariable("LIKOZOR_CUPS_ROOT")).filePath(u"setup-ok.pdf"_s);
    std::optional<PausedScheduler> paused;
    QElapsedTimer timer;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        paused.emplace();
        timer.start();
        if (!setupdriver::pickFile(dialog, file))
            return int(QDialog::Rejected);
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    });
    QVERIFY(printing.printerSetup());
    // A request to the silent service would wait seconds.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
    QVERIFY(paused && paused->paused());
    QCOMPARE(printing.settings().target, print::PrintSettings::Target::File);
    QCOMPARE(printing.settings().fileName, file);
}

namespace {

QLabel* statusOf(QDialog& dialog)
{
    return dialog.findChild<QLabel*>(u"Status"_s);
}

QPushButton* okOf(QDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

// Picks the first paper whose entry starts with the text.
bool pickPaper(QDialog& dialog, const QString& start)
{
    QComboBox* papers = setupdriver::list(dialog, "Paper");
    const int at = papers ? papers->findText(start, Qt::MatchStartsWith) : -1;
    if (at < 0)
        return false;
    papers->setCurrentIndex(at);
    return true;
}

// A queue of the PDF driver that offers Letter alone, as some office printers do.
bool addLetterOnlyQueue(const QString& name)
{
    const QString model = QFileInfo(qEnvironmentVariable("LIKOZOR_CUPS_MODEL")).fileName();
    QString source;
    QDirIterator files(u"/usr/share/ppd"_s, {model}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext())
        source = files.next();
    QFile in(source);
    if (model.isEmpty() || !in.open(QIODevice::ReadOnly))
        return false;
    QByteArray ppd;
    static const QList<QByteArray> sized{"*PageSize ", "*PageRegion ", "*ImageableArea ",
                                         "*PaperDimension "};
    for (const QByteArray& line : in.readAll().split('\n')) {
        const bool other = std::any_of(sized.begin(), sized.end(), [&](const QByteArray& key) {
            return line.startsWith(key) && !line.startsWith(QByteArray(key + "Letter"));
        });
        if (other)
            continue;
        if (line.startsWith("*DefaultPageSize:") || line.startsWith("*DefaultPageRegion:") ||
            line.startsWith("*DefaultImageableArea:") || line.startsWith("*DefaultPaperDimension:"))
            ppd += line.left(line.indexOf(':') + 1) + " Letter\n";
        else
            ppd += line + '\n';
    }
    const QString file =
        QDir(qEnvironmentVariable("LIKOZOR_CUPS_ROOT")).filePath(u"letter-only.ppd"_s);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(ppd) != ppd.size())
        return false;
    out.close();
    return run(u"lpadmin"_s, {u"-p"_s, name, u"-v"_s, qEnvironmentVariable("LIKOZOR_CUPS_DEVICE"),
                              u"-P"_s, file, u"-E"_s});
}

QString sidesText(print::Sides sides)
{
    switch (sides) {
    case print::Sides::LongEdge:
        return u"По длинному краю"_s;
    case print::Sides::ShortEdge:
        return u"По короткому краю"_s;
    case print::Sides::OneSided:
        break;
    }
    return u"Нет"_s;
}

} // namespace

void TestCupsPrint::setupSaysWhenTheServiceStopsAnswering_data()
{
    QTest::addColumn<bool>("atOpening");
    QTest::newRow("as it opens") << true;
    QTest::newRow("as another printer is chosen") << false;
}

void TestCupsPrint::setupSaysWhenTheServiceStopsAnswering()
{
    // The dialog stays, takes input all the while and says that the service does not answer;
    // OK waits for a printer that has answered. Once it answers again, the entry picked again
    // is asked again and OK takes it.
    QFETCH(bool, atOpening);
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;
    std::optional<PausedScheduler> paused;
    std::optional<Heartbeat> heartbeat;
    QElapsedTimer timer;
    const auto stopHere = [&] {
        paused.emplace();
        heartbeat.emplace();
        timer.start();
    };
    if (atOpening)
        stopHere();
    const qint64 bound = noHang();
    qint64 said = -1;
    QString status;
    bool okEnabled = true;
    bool recovered = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        if (!atOpening) {
            if (!setupdriver::waitUntilSettled(dialog))
                return int(QDialog::Rejected);
            stopHere();
            QComboBox* printers = setupdriver::printerList(dialog);
            printers->setCurrentIndex(printers->findData(Second));
        }
        QLabel* line = statusOf(dialog);
        if (!line || !QTest::qWaitFor([&] { return line->text().contains(u"не отвечает"_s); },
                                      int(bound) * 2))
            return setupdriver::press(dialog, QDialogButtonBox::Cancel);
        said = timer.elapsed();
        status = line->text();
        okEnabled = okOf(dialog)->isEnabled();
        // Answering again, the entry picked once more is asked again.
        paused->resume();
        QComboBox* printers = setupdriver::printerList(dialog);
        printers->showPopup();
        QTest::keyClick(printers->view(), Qt::Key_Return);
        recovered = setupdriver::waitUntilSettled(dialog) && okOf(dialog)->isEnabled();
        return setupdriver::press(dialog, QDialogButtonBox::Ok);
    });
    QVERIFY(printing.printerSetup());
    QVERIFY2(said >= 0, qPrintable(u"the dialog said \"%1\""_s.arg(status)));
    QVERIFY2(said < bound, qPrintable(u"said after %1 ms"_s.arg(said)));
    QVERIFY(!okEnabled);
    QVERIFY2(heartbeat->longestGapMs() < LongestStill,
             qPrintable(u"the window stood still for %1 ms"_s.arg(heartbeat->longestGapMs())));
    qInfo("\"%s\" after %lld ms", qPrintable(status), said);
    paused.reset();
    QVERIFY(recovered);
    QCOMPARE(printing.settings().queue, atOpening ? First : Second);
}

void TestCupsPrint::setupOpensAtOnceAndFillsAsTheServiceAnswers()
{
    // A second each way: the dialog is there, and takes keys, before the service has said a
    // word; Cancel closes it then. Left open, it fills without the window standing still.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const SlowLink slow({u"--latency"_s, u"1.0"_s});
    QVERIFY(slow.ready());
    print::Printing printing;

    bool settledAtOnce = true;
    bool tookTab = false;
    QElapsedTimer opening;
    qint64 shownAfter = -1;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        shownAfter = opening.elapsed();
        auto* setup = qobject_cast<print::PrintSetupDialog*>(&dialog);
        settledAtOnce = !setup || setup->isSettled();
        QWidget* before = dialog.focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        tookTab = before && dialog.focusWidget() != before;
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    opening.start();
    QVERIFY(!printing.printerSetup());
    qInfo("the dialog was shown %lld ms after the command", shownAfter);
    QVERIFY2(!settledAtOnce, "the dialog opened only once the service had answered");
    QVERIFY(tookTab);

    const Heartbeat heartbeat;
    setupdriver::Shown atOpening;
    setupdriver::Shown filled;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        atOpening.printer = setupdriver::printerList(dialog)->currentText();
        atOpening.acceptEnabled = okOf(dialog)->isEnabled();
        atOpening.status = statusOf(dialog)->text();
        filled = setupdriver::look(dialog);
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(!printing.printerSetup());
    qInfo("at opening: \"%s\", \"%s\"; the window still for %lld ms at most",
          qPrintable(atOpening.printer), qPrintable(atOpening.status), heartbeat.longestGapMs());
    QVERIFY(!atOpening.acceptEnabled);
    QVERIFY(!atOpening.status.isEmpty());
    QCOMPARE(filled.printer, First);
    QVERIFY2(filled.paper.startsWith(u"A4 ("_s), qPrintable(filled.paper));
    QVERIFY(filled.acceptEnabled);
    QVERIFY2(!filled.status.endsWith(u"..."_s), qPrintable(filled.status));
    QVERIFY2(heartbeat.longestGapMs() < LongestStill,
             qPrintable(u"the window stood still for %1 ms"_s.arg(heartbeat.longestGapMs())));
}

void TestCupsPrint::setupOpensOnTheDefaultThatIsNotTheFirstQueue()
{
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, Second}));
    print::Printing printing;
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QVERIFY2(shown.printers.value(0) == First, qPrintable(shown.printers.join(u", "_s)));
    QCOMPARE(shown.printer, Second);
    QVERIFY(shown.acceptEnabled);
}

void TestCupsPrint::setupReopenedShowsWhatWasChosen_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("two-sided") << u"sides"_s << u"long edge"_s;
    QTest::newRow("black and white") << u"colour"_s << u"monochrome"_s;
    QTest::newRow("paper") << u"paper"_s << u"21590x27940"_s;
    QTest::newRow("orientation") << u"orientation"_s << u"landscape"_s;
    QTest::newRow("printer") << u"printer"_s << u"queue Likozor_PDF_2"_s;
    QTest::newRow("file") << u"file"_s << u"chosen.pdf"_s;
}

void TestCupsPrint::setupReopenedShowsWhatWasChosen()
{
    // Reopened, setup shows what was chosen, so that OK there changes nothing.
    QFETCH(QString, choice);
    QFETCH(QString, chosen);
    const QString found = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
    if ((choice == u"sides"_s || choice == u"colour"_s) && found.isEmpty())
        QSKIP("no driverless printer beside the test's scheduler (see cups-harness.sh)");
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const QTemporaryDir dir;
    print::Printing printing;

    bool made = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        if (choice == u"sides"_s)
            made = setupdriver::pickPrinter(dialog, found) &&
                   setupdriver::pick(dialog, "Sides", u"По длинному краю"_s);
        else if (choice == u"colour"_s)
            made = setupdriver::pickPrinter(dialog, found) &&
                   setupdriver::pick(dialog, "ColourMode", u"Чёрно-белая"_s);
        else if (choice == u"paper"_s)
            made = setupdriver::waitUntilSettled(dialog) && pickPaper(dialog, u"Letter"_s);
        else if (choice == u"orientation"_s) {
            auto* landscape = dialog.findChild<QRadioButton*>(u"Landscape"_s);
            if (setupdriver::waitUntilSettled(dialog) && landscape)
                QTest::mouseClick(landscape, Qt::LeftButton);
            made = landscape && landscape->isChecked();
        } else if (choice == u"printer"_s)
            made = setupdriver::pickPrinter(dialog, Second);
        else
            made = setupdriver::pickFile(dialog, dir.filePath(u"chosen.pdf"_s));
        return made ? setupdriver::press(dialog, QDialogButtonBox::Ok) : int(QDialog::Rejected);
    });
    QVERIFY(printing.printerSetup());
    QVERIFY(made);
    const print::PrintSettings first = printing.settings();
    QVERIFY2(setupdriver::describe(first).contains(chosen),
             qPrintable(setupdriver::describe(first)));

    setupdriver::Shown shown;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        shown = setupdriver::look(dialog);
        return setupdriver::press(dialog, QDialogButtonBox::Ok);
    });
    QVERIFY(printing.printerSetup());
    QCOMPARE(shown.toFile, first.target == print::PrintSettings::Target::File);
    if (shown.toFile)
        QCOMPARE(shown.file, first.fileName);
    else
        QCOMPARE(shown.printer, first.queue);
    QCOMPARE(shown.paper, print::PrintSetupDialog::paperTitle(first.paper));
    QCOMPARE(shown.landscape, first.orientation == QPageLayout::Landscape);
    if (first.sides)
        QCOMPARE(shown.sides, sidesText(*first.sides));
    if (first.colourMode)
        QCOMPARE(shown.colour, *first.colourMode == print::ColourMode::Monochrome ? u"Чёрно-белая"_s
                                                                                  : u"Цветная"_s);
    QCOMPARE(setupdriver::describe(printing.settings()), setupdriver::describe(first));
}

void TestCupsPrint::setupKeepsTheChoicesWhenAPrinterHasGone()
{
    // Removed while setup is open: choosing it says so in the dialog, which stays with what
    // was chosen; another printer takes it all.
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;
    QString status;
    QString entry;
    bool stayed = false;
    bool okWhileGone = true;
    bool kept = false;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        auto* landscape = dialog.findChild<QRadioButton*>(u"Landscape"_s);
        if (!setupdriver::waitUntilSettled(dialog) || !landscape || !pickPaper(dialog, u"A3"_s))
            return int(QDialog::Rejected);
        QTest::mouseClick(landscape, Qt::LeftButton);
        if (!run(u"lpadmin"_s, {u"-x"_s, Second}) || !setupdriver::pickPrinter(dialog, Second))
            return int(QDialog::Rejected);
        status = statusOf(dialog)->text();
        QComboBox* printers = setupdriver::printerList(dialog);
        entry = printers->currentText();
        stayed = dialog.isVisible();
        okWhileGone = okOf(dialog)->isEnabled();
        kept = landscape->isChecked() &&
               setupdriver::list(dialog, "Paper")->currentText().startsWith(u"A3"_s);
        if (!setupdriver::pickPrinter(dialog, First))
            return int(QDialog::Rejected);
        return setupdriver::press(dialog, QDialogButtonBox::Ok);
    });
    QVERIFY(printing.printerSetup());
    QVERIFY(stayed);
    QVERIFY2(status.contains(Second) && status.contains(u"недоступен"_s), qPrintable(status));
    QVERIFY2(entry.contains(u"недоступен"_s), qPrintable(entry));
    QVERIFY(!okWhileGone);
    QVERIFY(kept);
    const print::PrintSettings settings = printing.settings();
    QCOMPARE(settings.queue, First);
    QCOMPARE(settings.orientation, QPageLayout::Landscape);
    QVERIFY2(settings.paper.sameSize({{}, 29700, 42000}), qPrintable(settings.paper.media));
}

void TestCupsPrint::setupPaperFollowsThePrinter_data()
{
    QTest::addColumn<bool>("choosesLetter");
    QTest::addColumn<QString>("after");
    QTest::newRow("a paper the last printer forced gives way to the next one's A4")
        << false << u"A4"_s;
    QTest::newRow("a paper the user chose stays where the next printer has it")
        << true << u"Letter"_s;
}

void TestCupsPrint::setupPaperFollowsThePrinter()
{
    QFETCH(bool, choosesLetter);
    QFETCH(QString, after);
    QVERIFY(addQueue(First));
    QVERIFY(addQueue(Second));
    QVERIFY(addLetterOnlyQueue(u"Likozor_Letter"_s));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;
    QStringList seen;
    QStringList notes;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        QComboBox* paper = setupdriver::list(dialog, "Paper");
        if (!setupdriver::pickPrinter(dialog, First) ||
            (choosesLetter && !pickPaper(dialog, u"Letter"_s)))
            return int(QDialog::Rejected);
        seen << paper->currentText();
        for (const QString& printer : {u"Likozor_Letter"_s, Second}) {
            if (!setupdriver::pickPrinter(dialog, printer))
                return int(QDialog::Rejected);
            seen << paper->currentText();
            notes << statusOf(dialog)->text();
        }
        return setupdriver::press(dialog, QDialogButtonBox::Ok);
    });
    QVERIFY(printing.printerSetup());
    QCOMPARE(seen.size(), 3);
    QVERIFY2(seen.at(0).startsWith(choosesLetter ? u"Letter"_s : u"A4"_s), qPrintable(seen.at(0)));
    QVERIFY2(seen.at(1).startsWith(u"Letter"_s), qPrintable(seen.at(1)));
    QVERIFY2(seen.at(2).startsWith(after), qPrintable(seen.join(u" → "_s)));
    // The paper taken in place of the one chosen is said; the one chosen, shown again, is not.
    QCOMPARE(notes.size(), 2);
    if (!choosesLetter)
        QCOMPARE(notes.at(0), u"Бумаги «A4» у этого принтера нет, взята «Letter / ANSI A»."_s);
    else
        QVERIFY2(!notes.at(0).contains(u"Бумаги"_s), qPrintable(notes.at(0)));
    QVERIFY2(!notes.at(1).contains(u"Бумаги"_s), qPrintable(notes.at(1)));

    // The job asks for that paper.
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    const QString media = jobAttributes(waitForOnlyJob().id).value(u"media"_s).toLower();
    QVERIFY2(media.contains(after.toLower()), qPrintable(media));
}

void TestCupsPrint::setupNamesPapersInRussian_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("title");
    QTest::newRow("A4") << u"iso_a4_210x297mm"_s << 21000 << 29700 << u"A4 (210 × 297 мм)"_s;
    QTest::newRow("A5, in half millimetres")
        << u"iso_a5_148x210mm"_s << 14800 << 21000 << u"A5 (148 × 210 мм)"_s;
    QTest::newRow("JIS B5") << u"jis_b5_182x257mm"_s << 18200 << 25700
                            << u"JIS B5 (182 × 257 мм)"_s;
    QTest::newRow("Letter") << u"na_letter_8.5x11in"_s << 21590 << 27940
                            << u"Letter / ANSI A (8,5 × 11 дюйм)"_s;
    QTest::newRow("Executive") << u"na_executive_7.25x10.5in"_s << 18415 << 26670
                               << u"Executive (7,25 × 10,5 дюйм)"_s;
    QTest::newRow("an envelope in inches")
        << u"na_monarch_3.875x7.5in"_s << 9843 << 19050 << u"Конверт Monarch (3,875 × 7,5 дюйм)"_s;
    QTest::newRow("an envelope in millimetres")
        << u"iso_dl_110x220mm"_s << 11000 << 22000 << u"Конверт DL (110 × 220 мм)"_s;
    QTest::newRow("a paper named by its size")
        << u"na_govt-letter_8x10in"_s << 20320 << 25400 << u"8 × 10 дюйм"_s;
    QTest::newRow("a size of the printer's own, in millimetres")
        << u"custom_100x150mm"_s << 10000 << 15000 << u"100 × 150 мм"_s;
}

void TestCupsPrint::setupNamesPapersInRussian()
{
    // Under Qt's Russian catalogue, which the program loads at start-up.
    QFETCH(QString, media);
    QFETCH(int, width);
    QFETCH(int, length);
    QFETCH(QString, title);
    QTranslator qt;
    QVERIFY(qt.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qt);
    const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&qt); });
    QCOMPARE(print::PrintSetupDialog::paperTitle({media, width, length}), title);

    // Every paper a driver queue offers: no word of English, inches as "дюйм".
    if (QTest::currentDataTag() != QByteArray("A4"))
        return;
    QVERIFY(addQueue(First));
    print::Printing printing;
    QStringList papers;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        QComboBox* list = setupdriver::list(dialog, "Paper");
        if (setupdriver::pickPrinter(dialog, First))
            for (int i = 0; i < list->count(); ++i)
                papers << list->itemText(i);
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(!printing.printerSetup());
    QVERIFY(papers.size() > 1);
    static const QRegularExpression english(
        u"Envelope|Custom|Postcard|Architect|Fan-fold|\\bin\\b|дм|\\bmm\\b"_s);
    static const QRegularExpression size(u"\\d × [\\d,]+ (мм|дюйм)\\)?$"_s);
    for (const QString& paper : std::as_const(papers)) {
        QVERIFY2(!english.match(paper).hasMatch(), qPrintable(paper));
        QVERIFY2(size.match(paper).hasMatch(), qPrintable(paper));
    }
    qInfo("%s", qPrintable(papers.join(u"; "_s)));
}

void TestCupsPrint::setupShowsEachPrintersStateAndLocation()
{
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-p"_s, First, u"-L"_s, u"Кабинет 12"_s}));
    QVERIFY(addQueue(Second));
    QVERIFY(run(u"cupsdisable"_s, {Second}));
    print::Printing printing;
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QVERIFY2(shown.entries.contains(First + u" — готов, Кабинет 12"_s),
             qPrintable(shown.entries.join(u"; "_s)));
    QVERIFY2(shown.entries.contains(Second + u" — остановлен"_s),
             qPrintable(shown.entries.join(u"; "_s)));
}

void TestCupsPrint::setupNamesAreCleanForAScreenReader()
{
    // Each control's name is its caption as it reads, without the access key's mark, as the
    // dialog opens and once it has filled; the file's path is there whole.
    QVERIFY(addQueue(First));
    print::Printing printing;
    const QString file = QDir::homePath() + u"/Документы/Очень длинная папка/Ликозор.pdf"_s;
    print::PrintSettings settings;
    settings.target = print::PrintSettings::Target::File;
    settings.fileName = file;
    printing.setSettings(settings);
    const QMap<QString, QString> expected{
        {u"Printer"_s, u"Имя:"_s},        {u"FileName"_s, u"Файл:"_s},
        {u"Paper"_s, u"Размер:"_s},       {u"Portrait"_s, u"Книжная"_s},
        {u"Landscape"_s, u"Альбомная"_s}, {u"Sides"_s, u"Двусторонняя печать:"_s},
        {u"ColourMode"_s, u"Цвет:"_s}};
    QStringList problems;
    QString value;
    QString text;
    QString selected;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        for (const bool filled : {false, true}) {
            if (filled)
                setupdriver::waitUntilSettled(dialog);
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                auto* widget = dialog.findChild<QWidget*>(it.key());
                QAccessibleInterface* face =
                    widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
                // Its own name, or on Linux, for a list whose name is its current entry, the
                // name of the label Qt relates to it.
                QStringList said;
                if (face) {
                    said << face->text(QAccessible::Name);
                    for (const auto& [label, relation] : face->relations(QAccessible::Label))
                        said << label->text(QAccessible::Name);
                }
                if (!said.contains(it.value()) || said.join(u' ').contains(u'&'))
                    problems << it.key() + u" is \""_s + said.join(u'|') + u'"';
            }
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                const QString name =
                    QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
                if (name.contains(u'&') || name.isEmpty())
                    problems << button->text() + u" is \""_s + name + u'"';
            }
        }
        QAccessibleInterface* field =
            QAccessible::queryAccessibleInterface(dialog.findChild<QWidget*>(u"FileName"_s));
        value = field->text(QAccessible::Value);
        // Reached by Tab, its whole text is selected, and that is the text said.
        auto* printers = setupdriver::printerList(dialog);
        printers->setFocus();
        QTest::keyClick(printers, Qt::Key_Tab);
        if (QAccessibleTextInterface* face = field->textInterface()) {
            text = face->text(0, face->characterCount());
            int start = -1;
            int end = -1;
            if (face->selectionCount() == 1)
                face->selection(0, &start, &end);
            selected = face->text(start, end);
        }
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(!printing.printerSetup());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    QCOMPARE(value, file);
    QCOMPARE(text, file);
    QCOMPARE(selected, file);
}

void TestCupsPrint::printsOverASlowLink_data()
{
    QTest::addColumn<QStringList>("link");
    QTest::newRow("0.3 s away each way") << QStringList{u"--latency"_s, u"0.3"_s};
    QTest::newRow("0.5 s away each way") << QStringList{u"--latency"_s, u"0.5"_s};
    // Each answer takes longer than the least silence limit: the limit follows the link.
    QTest::newRow("2 s away each way") << QStringList{u"--latency"_s, u"2"_s};
    QTest::newRow("answers in pieces 0.15 s apart")
        << QStringList{u"--piece"_s, u"1024"_s, u"--gap"_s, u"0.15"_s};
    QTest::newRow("answers in pieces 1 s apart")
        << QStringList{u"--piece"_s, u"4096"_s, u"--gap"_s, u"1"_s};
}

void TestCupsPrint::printsOverASlowLink()
{
    // A slow service that answers is waited for, however long the whole print takes.
    QFETCH(QStringList, link);
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const SlowLink slow(link);
    QVERIFY(slow.ready());
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QString warned;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        warned = dialog.windowTitle();
        return int(QDialog::Accepted);
    });
    const Heartbeat heartbeat;
    QElapsedTimer timer;
    timer.start();
    const bool printed = printing.printResult(sheet, templatesheet::takeCaptions(sheet));
    qInfo("printed in %lld ms, the window still for %lld ms at most", timer.elapsed(),
          heartbeat.longestGapMs());
    QVERIFY2(printed && warned.isEmpty(), "the print ended in the warning");
    forms::Modal::setNextAnswer({});
    QVERIFY2(heartbeat.longestGapMs() < LongestStill,
             qPrintable(u"the window stood still for %1 ms"_s.arg(heartbeat.longestGapMs())));
    const Job job = waitForOnlyJob();
    QCOMPARE(job.state, IPP_JSTATE_COMPLETED);
}

void TestCupsPrint::setupTakesKeysAtOnceWithASlowService()
{
    // A slow service costs its delay as the dialog opens, not at every key in it.
    QVERIFY(addQueue(First));
    const SlowLink slow({u"--latency"_s, u"0.8"_s});
    QVERIFY(slow.ready());
    print::Printing printing;
    qint64 typing = -1;
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(u"FileName"_s);
        if (!setupdriver::pickFile(dialog, u"/tmp/x.pdf"_s) || !name)
            return int(QDialog::Rejected);
        name->setFocus();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(name, Qt::Key_Backspace);
        typing = timer.elapsed();
        return setupdriver::press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(!printing.printerSetup());
    QVERIFY(typing >= 0);
    QVERIFY2(typing < 2000, qPrintable(u"ten keys took %1 ms"_s.arg(typing)));
}

void TestCupsPrint::warnsWhenACallNeverEndsWhileTheSchedulerAnswers_data()
{
    QTest::addColumn<bool>("setup");
    QTest::newRow("a print") << false;
    QTest::newRow("printer setup opening") << true;
}

void TestCupsPrint::warnsWhenACallNeverEndsWhileTheSchedulerAnswers()
{
    // The first answer comes a byte every 2 s, a call that does not end in any time a user
    // waits, while the scheduler answers every other question at once (the half-second one
    // that tells the window it still answers among them): the overall bound ends it.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const SlowLink slow({u"--piece"_s, u"1"_s, u"--gap"_s, u"2"_s, u"--first-only"_s});
    QVERIFY(slow.ready());
    QFETCH(bool, setup);
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    const qint64 bound = print::OverallMs + print::Conversation::MarginMs + 2000;
    QElapsedTimer timer;
    timer.start();
    qint64 said = -1;
    if (setup) {
        // Setup opens at once and says in itself that the service does not answer.
        forms::Modal::setNextAnswer([&](QDialog& dialog) {
            QLabel* line = statusOf(dialog);
            if (line && QTest::qWaitFor([&] { return line->text().contains(u"не отвечает"_s); },
                                        int(bound)))
                said = timer.elapsed();
            return setupdriver::press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(!printing.printerSetup());
        QVERIFY2(said >= 0, "setup never said that the service does not answer");
    } else {
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
        said = timer.elapsed();
    }
    qInfo("said after %lld ms", said);
    QVERIFY2(said < bound, qPrintable(u"%1 ms"_s.arg(said)));
    // The print's work ends once given up, and made no job; setup's listing may go on a while
    // by itself, and makes none.
    if (!setup)
        QVERIFY(print::Conversation::waitForAll(10000));
    QCOMPARE(jobs().size(), 0);
}

void TestCupsPrint::leavesNoJobBehindWhenTheProgramEndsMidHandOver()
{
    // The page crosses the link at 8 KB a second, and the program is ended by SIGTERM (as at
    // logout) once the job has been made and its document is on its way.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const SlowLink slow({u"--upload"_s, u"8000"_s});
    QVERIFY(slow.ready());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(LIKOZOR_PRINT_THEN_END), {});
    QVERIFY(program.waitForStarted());
    TRY_VERIFY_WITH_TIMEOUT(!jobs().isEmpty() || program.state() != QProcess::Running, 10000);
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QElapsedTimer ending;
    ending.start();
    QVERIFY(program.waitForFinished(print::SilenceMs + print::Conversation::MarginMs + 2000));
    qInfo("ended %lld ms after SIGTERM", ending.elapsed());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("not printed\n"));
    // The job it began is cancelled, not left for an administrator to release.
    QVERIFY(!jobs().isEmpty());
    for (const Job& job : jobs())
        QVERIFY2(job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED,
                 qPrintable(u"job %1 is left in state %2"_s.arg(job.id).arg(int(job.state))));
}

void TestCupsPrint::saysWhatTheServiceDidWhenEndedAsTheSheetIsReleased()
{
    // Over a link 1 s away each way, the program is ended once the scheduler has the whole
    // document, while the release and the cancel that the end brings cross the link: what the
    // program says is what became of the sheet, printed or cancelled.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const SlowLink slow({u"--latency"_s, u"1"_s});
    QVERIFY(slow.ready());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(LIKOZOR_PRINT_THEN_END), {});
    QVERIFY(program.waitForStarted());
    TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<Job> all = jobs();
            return program.state() != QProcess::Running ||
                   (!all.isEmpty() &&
                    jobAttributes(all.first().id).value(u"number-of-documents"_s) == u"1"_s);
        }(),
        30000);
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(endsWithinMs()));
    const QByteArray said = program.readAllStandardOutput();
    TRY_VERIFY_WITH_TIMEOUT(!jobs().isEmpty() && jobs().constFirst().state >= IPP_JSTATE_STOPPED,
                            15000);
    const Job job = jobs().constFirst();
    qInfo("said %s, the job ended in state %d", said.trimmed().constData(), int(job.state));
    QCOMPARE(said, QByteArray(job.state == IPP_JSTATE_COMPLETED ? "printed\n" : "not printed\n"));
}

void TestCupsPrint::theProgramEndsOnASignalInEveryWait_data()
{
    // The program itself, as a user runs it (its own main, window and exit), ended by the
    // session's signals where it waits on the print service: a print or printer setup over a
    // link 1 s away each way, or with the scheduler stopped, before and after the print's job
    // is made, and with setup's dialog open.
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("where");
    const struct
    {
        const char* name;
        const char* command;
        const char* where;
    } waits[] = {
        {"a print over a far link, before its job is made", "print", "far link"},
        {"a print over a far link, its job made", "print", "far link, job"},
        {"a print, the scheduler stopped as it begins", "print", "stopped"},
        {"a print, the scheduler stopped once its job is made, going on at the signal", "print",
         "stopped, job"},
        {"printer setup opening over a far link", "setup", "far link"},
        {"printer setup opening, the scheduler stopped", "setup", "stopped"},
        {"printer setup, its dialog open", "setup", "dialog"},
    };
    for (const auto& [number, name] : {std::pair(SIGTERM, "SIGTERM"), std::pair(SIGINT, "SIGINT"),
                                       std::pair(SIGHUP, "SIGHUP")}) {
        for (const auto& wait : waits) {
            QTest::addRow("%s, %s", name, wait.name)
                << number << QString::fromLatin1(wait.command) << QString::fromLatin1(wait.where);
        }
    }
}

void TestCupsPrint::theProgramEndsOnASignalInEveryWait()
{
    QFETCH(int, signal);
    QFETCH(QString, command);
    QFETCH(QString, where);
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    std::optional<SlowLink> slow;
    if (where.startsWith(u"far link"_s))
        slow.emplace(QStringList{u"--latency"_s, u"1"_s});
    else if (where == u"stopped, job"_s)
        // The document takes seconds to cross: the scheduler stops while it comes.
        slow.emplace(QStringList{u"--upload"_s, u"8000"_s});
    QVERIFY(!slow || slow->ready());

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LD_PRELOAD"_s, QStringLiteral(LIKOZOR_PROGRAM_DRIVER));
    environment.insert(u"LIKOZOR_DRIVE"_s, command);
    // A sanitizer's runtime comes first in the program all the same.
    environment.insert(u"ASAN_OPTIONS"_s,
                       environment.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LIKOZOR_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QByteArray said;
    const auto hasSaid = [&](const char* line) {
        said += program.readAllStandardOutput();
        return said.contains(line) || program.state() != QProcess::Running;
    };
    std::optional<PausedScheduler> paused;
    // The survey takes a while in a sanitizer build.
    TRY_VERIFY_WITH_TIMEOUT(hasSaid("command\n"), 60000);
    if (where == u"stopped"_s)
        paused.emplace();
    program.write("go\n");
    TRY_VERIFY(hasSaid(where == u"dialog"_s ? "modal " : "waiting\n"));
    if (where.endsWith(u", job"_s)) {
        TRY_VERIFY_WITH_TIMEOUT(!jobs().isEmpty() || program.state() != QProcess::Running, 20000);
        if (where.startsWith(u"stopped"_s))
            paused.emplace();
    }
    QVERIFY(!paused || paused->paused());
    QVERIFY2(program.state() == QProcess::Running, said.constData());

    ::kill(pid_t(program.processId()), signal);
    QElapsedTimer ending;
    ending.start();
    // A job made is cancelled by a scheduler that goes on while the program ends; one that
    // stays stopped until after the program has gone drops what the program sent it.
    if (where == u"stopped, job"_s)
        paused->resume();
    const bool ended = program.waitForFinished(endsWithinMs());
    const qint64 took = ending.elapsed();
    paused.reset();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "still running 5 s after the signal");
    qInfo("ended %lld ms after the signal", took);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The job it began, if it began one, is cancelled once the scheduler has taken the
    // cancel, and nothing came out.
    if (where.endsWith(u", job"_s))
        QVERIFY(!jobs().isEmpty());
    TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<Job> all = jobs();
            return std::all_of(all.begin(), all.end(),
                               [](const Job& job) { return job.state >= IPP_JSTATE_STOPPED; });
        }(),
        15000);
    for (const Job& job : jobs())
        QVERIFY2(job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED,
                 qPrintable(u"job %1 is left in state %2"_s.arg(job.id).arg(int(job.state))));
}

void TestCupsPrint::aSecondSignalEndsTheProgramAtOnce()
{
    // While the first is carried out (the print on its way settling its job over a far link),
    // a second signal is not swallowed: the process ends by it.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const SlowLink slow({u"--latency"_s, u"1"_s});
    QVERIFY(slow.ready());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(LIKOZOR_PRINT_THEN_END), {});
    QVERIFY(program.waitForStarted());
    TRY_VERIFY_WITH_TIMEOUT(!jobs().isEmpty() || program.state() != QProcess::Running, 20000);
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    ::kill(pid_t(program.processId()), SIGINT);
    QElapsedTimer ending;
    ending.start();
    QVERIFY(program.waitForFinished(endsWithinMs()));
    qInfo("ended %lld ms after the second signal", ending.elapsed());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // Well before the first signal's own end, which waits for the job's cancel over the link.
    QVERIFY2(ending.elapsed() < 1000, qPrintable(u"%1 ms"_s.arg(ending.elapsed())));
}

void TestCupsPrint::aJobCutOffOnItsWayNeverPrints()
{
    // The scheduler stops answering once the job is made, while its document goes (over a
    // link that takes it at 8 KB a second): the print ends in the warning, and that sheet never
    // comes out, even when the scheduler goes on with what it had; the next print cancels the
    // job and comes out.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    std::optional<SlowLink> slow(std::in_place, QStringList{u"--upload"_s, u"8000"_s});
    QVERIFY(slow->ready());
    const QString address = slow->socket();
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    std::optional<PausedScheduler> paused;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!paused && !jobs().isEmpty())
            paused.emplace();
    });
    watch.start(1);
    QElapsedTimer timer;
    timer.start();
    {
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    watch.stop();
    QVERIFY(paused && paused->paused());
    QVERIFY2(timer.elapsed() < noHang(), qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
    paused.reset();
    // The scheduler takes the rest of the document, as the link still holds it: once the link
    // has passed all of it on, the scheduler answers about the job with the whole of it.
    QVERIFY(slow->waitForAllEnded(30000));
    slow.reset();
    const QList<Job> cut = jobs();
    QCOMPARE(cut.size(), 1);
    QVERIFY2(cut.first().state != IPP_JSTATE_COMPLETED &&
                 cut.first().state != IPP_JSTATE_PROCESSING,
             "the sheet of the print that warned comes out");

    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    TRY_VERIFY([&] {
        const QList<Job> all = jobs();
        return all.size() == 2 && all.at(0).state >= IPP_JSTATE_STOPPED &&
               all.at(1).state >= IPP_JSTATE_STOPPED;
    }());
    for (const Job& job : jobs())
        QCOMPARE(job.state, job.id == cut.first().id ? IPP_JSTATE_CANCELED : IPP_JSTATE_COMPLETED);
}

void TestCupsPrint::leavesAloneJobsThatAreNotCertainlyItsOwn()
{
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const QByteArray title = "Ликозор";
    // Under the program's title: a job made and not yet given its document, as another running
    // copy of the program leaves one while its page crosses a slow link, and one a user held
    // on purpose; and a held job of another program.
    const int sending =
        cupsCreateJob(CUPS_HTTP_DEFAULT, First.toUtf8().constData(), title.constData(), 0, nullptr);
    QVERIFY(sending > 0);
    const QTemporaryDir dir;
    const QString document = dir.filePath(u"page.pdf"_s);
    {
        sheet::SheetValue sheet = templatesheet::composed();
        print::Printing toFile;
        print::PrintSettings settings;
        settings.target = print::PrintSettings::Target::File;
        settings.fileName = document;
        toFile.setSettings(settings);
        QVERIFY(toFile.printResult(sheet, templatesheet::takeCaptions(sheet)));
    }
    QVERIFY(run(u"lp"_s, {u"-d"_s, First, u"-t"_s, QString::fromUtf8(title), u"-H"_s,
                          u"indefinite"_s, document}));
    QVERIFY(run(u"lp"_s, {u"-d"_s, First, u"-t"_s, u"Другая программа"_s, u"-H"_s, u"indefinite"_s,
                          document}));
    const QList<Job> before = jobs();
    QCOMPARE(before.size(), 3);
    QVERIFY(std::any_of(before.cbegin(), before.cend(),
                        [&](const Job& job) { return job.id == sending; }));
    // Some seconds later, as at the next print: the scheduler counts each job two seconds old.
    const auto secondsOld = [this] {
        for (const Job& job : jobs()) {
            const QMap<QString, QString> attributes = jobAttributes(job.id);
            const qint64 now = attributes.value(u"job-printer-up-time"_s).toLongLong();
            if (now - attributes.value(u"time-at-creation"_s).toLongLong() < 2)
                return false;
        }
        return true;
    };
    TRY_VERIFY(secondsOld());
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    TRY_VERIFY([&] {
        const QList<Job> all = jobs();
        return std::any_of(all.cbegin(), all.cend(),
                           [](const Job& job) { return job.state == IPP_JSTATE_COMPLETED; });
    }());
    // Once the print has ended, the others are as they were.
    QVERIFY(print::Conversation::waitForAll(10000));
    const QList<Job> after = jobs();
    QCOMPARE(after.size(), 4);
    for (const Job& was : before) {
        const auto now = std::find_if(after.cbegin(), after.cend(),
                                      [&](const Job& job) { return job.id == was.id; });
        QVERIFY(now != after.cend());
        QVERIFY2(now->state == was.state && was.state < IPP_JSTATE_STOPPED,
                 qPrintable(u"job %1 went from state %2 to %3"_s.arg(was.id)
                                .arg(int(was.state))
                                .arg(int(now->state))));
        QVERIFY(run(u"cancel"_s, {QString::number(was.id)}));
    }
}

void TestCupsPrint::cancelsItsOwnJobThatItCouldNotSettle()
{
    // The link to the service breaks while the page crosses it (at 8 KB a second): the print
    // ends in the warning, and its job, which the program could not reach to cancel, waits
    // held until the next print over the link once it is back, which cancels it and comes out.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    std::optional<SlowLink> slow(std::in_place, QStringList{u"--upload"_s, u"8000"_s});
    QVERIFY(slow->ready());
    const QString address = slow->socket();
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (slow && !jobs().isEmpty())
            slow.reset();
    });
    watch.start(1);
    {
        WarningCatcher warning;
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    watch.stop();
    QVERIFY(!slow);
    QVERIFY(print::Conversation::waitForAll(10000));
    const QList<Job> cut = jobs();
    QCOMPARE(cut.size(), 1);
    QCOMPARE(cut.first().state, IPP_JSTATE_HELD);

    const SlowLink back({}, address);
    QVERIFY(back.ready());
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    TRY_VERIFY([&] {
        const QList<Job> all = jobs();
        return all.size() == 2 && all.at(0).state >= IPP_JSTATE_STOPPED &&
               all.at(1).state >= IPP_JSTATE_STOPPED;
    }());
    for (const Job& job : jobs())
        QCOMPARE(job.state, job.id == cut.first().id ? IPP_JSTATE_CANCELED : IPP_JSTATE_COMPLETED);
}

void TestCupsPrint::keepsTheJobInTheHoldOfAQueueThatHoldsEveryJob()
{
    // A print-release station: every job waits until someone releases it there.
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-p"_s, First, u"-o"_s, u"job-hold-until-default=indefinite"_s}));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    // Done, with no warning (an unexpected one would end the test).
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QVERIFY(print::Conversation::waitForAll(10000));
    QList<Job> held = jobs();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().state, IPP_JSTATE_HELD);
    QCOMPARE(jobAttributes(held.first().id).value(u"job-hold-until"_s), u"indefinite"_s);
    // Whole at the scheduler, and still held after the next print, whose job is held as well.
    checkPage(spooledDocument(held.first().id), sheet);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QVERIFY(print::Conversation::waitForAll(10000));
    held = jobs();
    QCOMPARE(held.size(), 2);
    for (const Job& job : std::as_const(held))
        QCOMPARE(job.state, IPP_JSTATE_HELD);

    // Released at the station, each prints.
    for (const Job& job : std::as_const(held))
        QVERIFY(run(u"lp"_s, {u"-i"_s, QString::number(job.id), u"-H"_s, u"resume"_s}));
    TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<Job> all = jobs();
            return all.size() == 2 && all.at(0).state == IPP_JSTATE_COMPLETED &&
                   all.at(1).state == IPP_JSTATE_COMPLETED;
        }(),
        20000);
}

void TestCupsPrint::printsToAPrinterFoundOnTheNetwork()
{
    const QString found = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
    if (found.isEmpty())
        QSKIP("the driverless printer is not found by DNS-SD here: that takes the harness's "
              "network namespace, made as root, as in CI (see cups-harness.sh's output)");
    // The service has only found it: it has no queue of its own yet.
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    int queues = 0;
    for (int i = 0; i < count; ++i)
        queues +=
            cupsGetOption("printer-uri-supported", dests[i].num_options, dests[i].options) ? 1 : 0;
    cupsFreeDests(count, dests);
    QCOMPARE(queues, 0);

    // Printer setup lists it, and the print goes there.
    print::Printing printing;
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QVERIFY2(shown.printers.contains(found), qPrintable(shown.printers.join(u", "_s)));
    forms::Modal::setNextAnswer(setupdriver::choosePrinter(found));
    QVERIFY(printing.printerSetup());
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));

    TRY_VERIFY_WITH_TIMEOUT(receivedDocuments().size() == 1, 20000);
    checkPage(receivedDocuments().constFirst(), sheet);
}

void TestCupsPrint::printsOnAQueueWithoutADriver()
{
    const QString uri = qEnvironmentVariable("LIKOZOR_IPP_URI");
    if (uri.isEmpty())
        QSKIP("no driverless printer beside the test's scheduler (see cups-harness.sh)");
    // As `lpadmin -p Raw -E -v ipp://...` makes it: the printer's own media names are not the
    // driver's, and a job in a name it does not know is cancelled at the printer.
    QVERIFY(run(u"lpadmin"_s, {u"-p"_s, u"Raw"_s, u"-E"_s, u"-v"_s, uri}));
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    const Job job = waitForOnlyJob();
    QCOMPARE(job.state, IPP_JSTATE_COMPLETED);
    QCOMPARE(jobAttributes(job.id).value(u"media"_s), u"iso_a4_210x297mm"_s);
    TRY_VERIFY_WITH_TIMEOUT(receivedDocuments().size() == 1, 20000);
    checkPage(receivedDocuments().constFirst(), sheet);
}

void TestCupsPrint::printsHoweverTheServiceIsNamed_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("inClientConf");
    const QString port = qEnvironmentVariable("LIKOZOR_CUPS_PORT");
    // As an SSH tunnel gives it: the queues' addresses name "localhost", the server is named
    // otherwise.
    QTest::newRow("by address and port") << u"127.0.0.1:"_s + port << false;
    QTest::newRow("by name and port") << u"localhost:"_s + port << false;
    QTest::newRow("by its socket") << qEnvironmentVariable("CUPS_SERVER") << false;
    QTest::newRow("by address in the user's client.conf") << u"127.0.0.1:"_s + port << true;
}

void TestCupsPrint::printsHoweverTheServiceIsNamed()
{
    QFETCH(QString, server);
    QFETCH(bool, inClientConf);
    if (server.endsWith(u':'))
        QSKIP("the test's scheduler listens on no port (see cups-harness.sh)");
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));

    // Only the program's conversations see the setting: the test's own requests go on as
    // they began, on the thread that has read where the service is.
    const QByteArray was = qgetenv("CUPS_SERVER");
    const QByteArray home = qgetenv("HOME");
    const QTemporaryDir dir;
    const auto restore = qScopeGuard([&] {
        qputenv("CUPS_SERVER", was);
        qputenv("HOME", home);
    });
    if (inClientConf) {
        QVERIFY(QDir(dir.path()).mkpath(u".cups"_s));
        QFile conf(dir.filePath(u".cups/client.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("ServerName " + server.toUtf8() + '\n');
        conf.close();
        qputenv("HOME", QFile::encodeName(dir.path()));
        qunsetenv("CUPS_SERVER");
    } else {
        qputenv("CUPS_SERVER", server.toUtf8());
    }

    // A print with no setup, then setup and a print to the queue chosen.
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().state, IPP_JSTATE_COMPLETED);
    setupdriver::Shown shown;
    forms::Modal::setNextAnswer(setupdriver::lookThenCancel(shown));
    QVERIFY(!printing.printerSetup());
    QCOMPARE(shown.printer, First);
    QVERIFY2(shown.paper.startsWith(u"A4"_s), qPrintable(shown.paper));
    forms::Modal::setNextAnswer(setupdriver::choosePrinter(First));
    QVERIFY(printing.printerSetup());
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    TRY_VERIFY([&] {
        const QList<Job> all = jobs();
        return all.size() == 2 && all.at(0).state == IPP_JSTATE_COMPLETED &&
               all.at(1).state == IPP_JSTATE_COMPLETED;
    }());

    // A printer the service has only found on the network: its queue is set up as it is
    // chosen, and the print goes there.
    const QString found = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
    if (found.isEmpty())
        return;
    run(u"lpadmin"_s, {u"-x"_s, found});
    forms::Modal::setNextAnswer(setupdriver::choosePrinter(found));
    QVERIFY(printing.printerSetup());
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    TRY_VERIFY_WITH_TIMEOUT(receivedDocuments().size() == 1, 20000);
}

void TestCupsPrint::theJobCarriesWhatSetupChose_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("expectedSides");
    QTest::addColumn<QString>("expectedColour");
    QTest::newRow("A4, portrait, one-sided, in colour")
        << u"A4"_s << false << u"Нет"_s << u"Цветная"_s << u"iso_a4_210x297mm"_s << u"one-sided"_s
        << u"color"_s;
    QTest::newRow("A4, landscape, on the long edge, black and white")
        << u"A4"_s << true << u"По длинному краю"_s << u"Чёрно-белая"_s << u"iso_a4_210x297mm"_s
        << u"two-sided-long-edge"_s << u"monochrome"_s;
    QTest::newRow("Letter, portrait, on the short edge, in colour")
        << u"Letter"_s << false << u"По короткому краю"_s << u"Цветная"_s << u"na_letter_8.5x11in"_s
        << u"two-sided-short-edge"_s << u"color"_s;
}

void TestCupsPrint::theJobCarriesWhatSetupChose()
{
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(QString, sides);
    QFETCH(QString, colour);
    QFETCH(QString, media);
    QFETCH(QString, expectedSides);
    QFETCH(QString, expectedColour);
    // The printer as found by DNS-SD; where the harness cannot advertise it, the queue that
    // the scheduler makes for a printer it finds, made from the printer's own description.
    QString found = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
    const QString uri = qEnvironmentVariable("LIKOZOR_IPP_URI");
    if (found.isEmpty() && uri.isEmpty())
        QSKIP("no driverless printer beside the test's scheduler (see cups-harness.sh)");
    if (found.isEmpty()) {
        found = u"Likozor_Duplex_Colour"_s;
        QVERIFY(
            run(u"lpadmin"_s, {u"-p"_s, found, u"-E"_s, u"-v"_s, uri, u"-m"_s, u"everywhere"_s}));
        // The scheduler describes the queue after lpadmin has returned, in the background.
        TRY_VERIFY_WITH_TIMEOUT(describesPapers(found), 20000);
    }

    print::Printing printing;
    bool chosen = false;
    forms::Modal::setNextAnswer(
        setupdriver::choosePrinter(found, QDialogButtonBox::Ok, [&](QDialog& dialog) {
            QComboBox* papers = setupdriver::list(dialog, "Paper");
            const qsizetype at = papers ? papers->findText(paper, Qt::MatchStartsWith) : -1;
            if (at < 0)
                return;
            papers->setCurrentIndex(int(at));
            if (landscape)
                QTest::mouseClick(dialog.findChild<QWidget*>(u"Landscape"_s), Qt::LeftButton);
            chosen = setupdriver::pick(dialog, "Sides", sides) &&
                     setupdriver::pick(dialog, "ColourMode", colour);
        }));
    QVERIFY(printing.printerSetup());
    QVERIFY(chosen);
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));

    const Job job = waitForOnlyJob();
    const QMap<QString, QString> attributes = jobAttributes(job.id);
    QCOMPARE(attributes.value(u"media"_s), media);
    QCOMPARE(attributes.value(u"orientation-requested"_s),
             landscape ? u"landscape"_s : u"portrait"_s);
    QCOMPARE(attributes.value(u"sides"_s), expectedSides);
    QCOMPARE(attributes.value(u"print-color-mode"_s), expectedColour);
    QCOMPARE(job.state, IPP_JSTATE_COMPLETED);
    TRY_VERIFY_WITH_TIMEOUT(receivedDocuments().size() == 1, 20000);
}

void TestCupsPrint::setupOffersOnlyPapersThatHoldThePage()
{
    // The driver lists papers from A0 down to envelopes, A5 and B5 among them.
    QVERIFY(addQueue(First));
    const QStringList listed = mediaSupported(First);
    QVERIFY2(listed.contains(u"custom_148.52x209.9mm_148.52x209.9mm"_s),
             qPrintable(listed.join(u' ')));
    QVERIFY(listed.contains(u"iso_b5_176x250mm"_s));

    QMap<QString, QList<print::Paper>> offered;
    const auto look = [&](const QString& choice) {
        return setupdriver::choosePrinter(
            choice, QDialogButtonBox::Cancel, [&, choice](QDialog& dialog) {
                QComboBox* papers = setupdriver::list(dialog, "Paper");
                auto* setup = qobject_cast<print::PrintSetupDialog*>(&dialog);
                for (int index = 0; papers && setup && index < papers->count(); ++index) {
                    papers->setCurrentIndex(index);
                    offered[choice] << setup->settings().paper;
                }
            });
    };
    print::Printing printing;
    for (const QString& choice : {First, print::PrintSetupDialog::fileChoice()}) {
        forms::Modal::setNextAnswer(look(choice));
        QVERIFY(!printing.printerSetup());
        const QList<print::Paper> papers = offered.value(choice);
        const auto has = [&](const print::Paper& wanted) {
            return std::any_of(papers.cbegin(), papers.cend(),
                               [&](const print::Paper& paper) { return paper.sameSize(wanted); });
        };
        QVERIFY2(has(print::Paper::a4()), qPrintable(choice));
        QVERIFY2(has({u"na_letter_8.5x11in"_s, 21590, 27940}), qPrintable(choice));
        // The page is 200.2 mm wide and 154.5 mm high, upright or sideways.
        for (const print::Paper& paper : papers)
            QVERIFY2(qMin(paper.width, paper.length) >= 20022,
                     qPrintable(choice + u": "_s + paper.media));
    }
    // The first print with no setup is on A4.
    QCOMPARE(printing.settings().paper, print::Paper::a4());
}

void TestCupsPrint::everyPaperOfferedArrivesAsThatPaper_data()
{
    QTest::addColumn<QString>("printer");
    // Its driver names many sizes only as custom ones (A5, B5 JIS, 8 x 12 in...).
    QTest::newRow("a queue with a driver") << u"driver"_s;
    QTest::newRow("a printer found on the network") << u"found"_s;
}

void TestCupsPrint::everyPaperOfferedArrivesAsThatPaper()
{
    QFETCH(QString, printer);
    QString destination = First;
    if (printer == u"driver"_s) {
        QVERIFY(addQueue(First));
    } else {
        destination = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
        if (destination.isEmpty())
            QSKIP("no driverless printer beside the test's scheduler (see cups-harness.sh)");
    }

    // Each paper that setup offers for the printer, as setup leaves the settings with it
    // chosen, printed in turn.
    QList<print::PrintSettings> offered;
    forms::Modal::setNextAnswer(
        setupdriver::choosePrinter(destination, QDialogButtonBox::Cancel, [&](QDialog& dialog) {
            QComboBox* papers = setupdriver::list(dialog, "Paper");
            auto* setup = qobject_cast<print::PrintSetupDialog*>(&dialog);
            for (int index = 0; papers && setup && index < papers->count(); ++index) {
                papers->setCurrentIndex(index);
                offered << setup->settings();
            }
        }));
    print::Printing printing;
    QVERIFY(!printing.printerSetup());
    QVERIFY(!offered.isEmpty());
    struct Printed
    {
        print::Paper paper;
        int job = 0;
        QString received;
    };
    QList<Printed> printed;
    for (const print::PrintSettings& settings : std::as_const(offered)) {
        printing.setSettings(settings);
        sheet::SheetValue sheet = templatesheet::composed();
        QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        int job = 0;
        for (const Job& each : jobs()) {
            if (std::none_of(printed.cbegin(), printed.cend(),
                             [&](const Printed& before) { return before.job == each.id; }))
                job = qMax(job, each.id);
        }
        QVERIFY(job > 0);
        Printed one{settings.paper, job, {}};
        if (printer == u"found"_s) {
            // The printer numbers its documents itself: each is waited for before the next.
            TRY_VERIFY_WITH_TIMEOUT(receivedDocuments().size() == printed.size() + 1, 20000);
            for (const QString& document : receivedDocuments()) {
                if (std::none_of(printed.cbegin(), printed.cend(), [&](const Printed& before) {
                        return before.received == document;
                    }))
                    one.received = document;
            }
        }
        printed.append(one);
    }
    TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<Job> all = jobs();
            return std::all_of(all.cbegin(), all.cend(),
                               [](const Job& job) { return job.state >= IPP_JSTATE_STOPPED; });
        }(),
        120000);

    const QStringList listed = mediaSupported(destination);
    const QString output = qEnvironmentVariable("LIKOZOR_CUPS_OUTPUT");
    QStringList wrong;
    for (const Printed& each : std::as_const(printed)) {
        const QString paper =
            u"%1 (%2 x %3)"_s.arg(each.paper.media).arg(each.paper.width).arg(each.paper.length);
        // The job asks for the paper by a name that the destination lists, of that size.
        const QString media = jobAttributes(each.job).value(u"media"_s);
        const pwg_media_t* named = pwgMediaForPWG(media.toUtf8().constData());
        if (!listed.contains(media) || !named ||
            !each.paper.sameSize({media, named->width, named->length})) {
            wrong << paper + u": the job asks for \""_s + media + u'"';
            continue;
        }
        // What arrived is on that paper.
        QString arrived;
        if (printer == u"found"_s) {
            QFile file(each.received + u".attributes"_s);
            if (!file.open(QIODevice::ReadOnly)) {
                wrong << paper + u": no attributes of the document that arrived"_s;
                continue;
            }
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.startsWith("media=") || line.startsWith("media-col="))
                    arrived += QString::fromUtf8(line) + u' ';
            }
            if (!arrived.contains(u"media="_s + media) &&
                !arrived.contains(
                    u"x-dimension=%1 y-dimension=%2"_s.arg(named->width).arg(named->length)))
                wrong << paper + u": the printer got "_s + arrived;
        } else if (!output.isEmpty()) {
            const QStringList files =
                QDir(output).entryList({u"*job_%1.pdf"_s.arg(each.job)}, QDir::Files);
            const QList<pdftools::Page> pages =
                files.size() == 1 ? pdftools::readText(QDir(output).filePath(files.first()))
                                  : QList<pdftools::Page>();
            if (pages.size() != 1) {
                wrong << paper + u": no page arrived"_s;
                continue;
            }
            // To the point: the driver's sizes are in points.
            const QSizeF size = pages.first().size;
            if (qAbs(size.width() - each.paper.width / 100.0) > 0.5 ||
                qAbs(size.height() - each.paper.length / 100.0) > 0.5)
                wrong << paper + u": the page arrived as %1 x %2 mm"_s.arg(size.width())
                                     .arg(size.height());
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
    qInfo("%lld papers, each as offered", qsizetype(printed.size()));
}

void TestCupsPrint::warnsWhenTheSchedulerHasGone()
{
    QVERIFY(addQueue(First));
    print::Printing printing;
    const pid_t scheduler = qEnvironmentVariableIntValue("LIKOZOR_CUPS_SCHEDULER_PID");
    QVERIFY(scheduler > 0);
    QVERIFY(kill(scheduler, SIGKILL) == 0);
    // Gone once its parent has reaped it.
    TRY_VERIFY(!QFile::exists(u"/proc/%1"_s.arg(scheduler)));

    sheet::SheetValue sheet = templatesheet::composed();
    WarningCatcher warning;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QVERIFY2(timer.elapsed() < noHang(), qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    QCOMPARE(sheet.labels.at(18).caption, u"глазами."_s);
}

void TestCupsPrint::checkPage(const QString& document, const sheet::SheetValue& sheet)
{
    QString error;
    const QList<pdftools::Page> pages = pdftools::readText(document, &error);
    QVERIFY2(pages.size() == 1, qPrintable(error));
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    QVERIFY(qAbs(pages.first().size.width() - a4.width()) < 0.5);
    QVERIFY(qAbs(pages.first().size.height() - a4.height()) < 0.5);
    for (int i = 0; i < sheet.labels.size(); ++i) {
        const QString problem = pagecheck::label(pages.first(), sheet.labels.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(u"Label1(%1): "_s.arg(i) + problem));
    }
    const QString text = pagecheck::text(pages.first(), sheet);
    QVERIFY2(text.isEmpty(), qPrintable(text));
    const QImage page = pdftools::render(document, RenderDpi);
    for (int i = 0; i < sheet.rules.size(); ++i) {
        const QString problem = pagecheck::rule(page, RenderDpi, sheet.rules.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

QMap<QString, QString> TestCupsPrint::jobAttributes(int job)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    QMap<QString, QString> attributes;
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        if (!ippGetName(attribute) || ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        char value[1024];
        ippAttributeString(attribute, value, sizeof value);
        attributes.insert(QString::fromUtf8(ippGetName(attribute)), QString::fromUtf8(value));
    }
    ippDelete(response);
    return attributes;
}

QStringList TestCupsPrint::mediaSupported(const QString& destination)
{
    QStringList names;
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, destination.toUtf8().constData(), nullptr);
    if (!dest)
        return names;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA);
        for (int i = 0; i < ippGetCount(media); ++i)
            names << QString::fromUtf8(ippGetString(media, i, nullptr));
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return names;
}

QStringList TestCupsPrint::receivedDocuments() const
{
    const QString spool = qEnvironmentVariable("LIKOZOR_IPP_SPOOL");
    if (spool.isEmpty())
        return {};
    QStringList documents;
    QDirIterator files(spool, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!file.endsWith(u".attributes"_s) && !m_oldDocuments.contains(file))
            documents << file;
    }
    return documents;
}

QList<TestCupsPrint::Job> TestCupsPrint::jobs() const
{
    cups_job_t* list = nullptr;
    // No queue name and a 0 for "my jobs" ask for the jobs of all queues and users, in every
    // state. If the query fails there are no entries to go through and the list is empty.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QList<Job> result;
    for (int i = 0; i < count; ++i) {
        // The strings are copied into the Job, so it stays valid after cupsFreeJobs() has released
        // the list.
        if (list[i].id > m_lastOldJob)
            result.append({list[i].id, QString::fromUtf8(list[i].dest), list[i].state});
    }
    cupsFreeJobs(count, list);
    return result;
}

TestCupsPrint::Job TestCupsPrint::waitForOnlyJob() const
{
    const auto finished = [this] {
        const QList<Job> all = jobs();
        return all.size() == 1 && all.first().state >= IPP_JSTATE_STOPPED;
    };
    [&] {
        TRY_VERIFY_WITH_TIMEOUT(finished(), 20000);
    }();
    return jobs().value(0);
}

QString TestCupsPrint::spooledDocument(int job)
{
    // The scheduler names a job's first document by the id in five digits: job 7 is d00007-001.
    return QDir(qEnvironmentVariable("LIKOZOR_CUPS_SPOOL"))
        .filePath(u"d%1-001"_s.arg(job, 5, 10, QChar(u'0')));
}

int main(int argc, char** argv)
{
    // Runs itself again under a scheduler of its own, before libcups reads where the service is.
    if (qEnvironmentVariableIsEmpty("LIKOZOR_CUPS_ROOT")) {
        rerunUnder({LIKOZOR_CUPS_HARNESS}, argc, argv);
        return 1;
    }
    SmallDisk::enterOwnMountNamespace(argc, argv);
    QApplication app(argc, argv);
    TestCupsPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cupsprint.moc"

#include "heartbeat.h"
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

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    void cancelsWhatEarlierPrintsLeftBehind();
    void printsToAPrinterFoundOnTheNetwork();
    void printsOnAQueueWithoutADriver();
    void theJobCarriesWhatSetupChose_data();
    void theJobCarriesWhatSetupChose();
    // Last: it ends the scheduler.
    void warnsWhenTheSchedulerHasGone();

private:
    struct Job
    {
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
    // What the test's driverless printer has received since the test function began.
    QStringList receivedDocuments() const;
    static void checkPage(const QString& document, const sheet::SheetValue& sheet);

    QStringList m_oldDocuments;

    int m_lastOldJob = 0;
};

namespace {

const QString First = u"Likozor_PDF"_s;
const QString Second = u"Likozor_PDF_2"_s;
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
    explicit SlowLink(const QStringList& how)
    {
        const QString root = qEnvironmentVariable("LIKOZOR_CUPS_ROOT");
        // Each link is a service of its own address, as a far server is, whose round trip
        // the program learns afresh.
        static int links = 0;
        m_socket = QDir(root).filePath(u"slow-%1.sock"_s.arg(++links));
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

// Every caption as it was, but for the closing word that a begun print pads.
QString captionsChanged(const sheet::SheetValue& before, const sheet::SheetValue& after)
{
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
    forms::Modal::requireAnswers();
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
    QVERIFY(QFile::link(QString::fromLocal8Bit(server), later));
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    QCOMPARE(waitForOnlyJob().queue, First);
}

void TestCupsPrint::printsWithAFullTempFolder()
{
    QVERIFY(addQueue(First));
    const QTemporaryDir dir;
    SmallDisk full(dir.filePath(u"tmp"_s), 0);
    if (!full.isValid())
        QSKIP("mounting a small file system needs root");
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(full.folder()));
    const auto restore = qScopeGuard([&] {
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
    QTest::newRow("as printer setup opens") << u"setup"_s;
    QTest::newRow("with the setup dialog open, choosing another printer") << u"setup choice"_s;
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
    } else if (when.startsWith(u"setup "_s)) {
        forms::Modal::setNextAnswer([&](QDialog& dialog) {
            QComboBox* printers = setupdriver::printerList(dialog);
            if (!printers)
                return int(QDialog::Rejected);
            stopHere();
            // The warning follows the dialog.
            warning.emplace();
            printers->setFocus();
            QTest::keyClick(printers, Qt::Key_Down);
            return dialog.result();
        });
    } else {
        stopHere();
        warning.emplace();
    }

    const qint64 bound = noHang();
    if (when.startsWith(u"setup"_s))
        QVERIFY(!printing.printerSetup());
    else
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
    // more, and the scheduler, answering now, has no job of it; a job that came later would be
    // a second one beside the next print's.
    QVERIFY(print::Conversation::waitForAll(10000));
    QCOMPARE(jobs().size(), 0);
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
    {
        WarningCatcher warning;
        if (setup)
            QVERIFY(!printing.printerSetup());
        else
            QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    }
    qInfo("the warning after %lld ms", timer.elapsed());
    QVERIFY2(timer.elapsed() < bound, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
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

void TestCupsPrint::cancelsWhatEarlierPrintsLeftBehind()
{
    QVERIFY(addQueue(First));
    QVERIFY(run(u"lpadmin"_s, {u"-d"_s, First}));
    const QByteArray title = "Ликозор";
    // A job made and never given its document, as a hand-over cut off on its way leaves it;
    // one held with its document, as an earlier version of the program left it; and a held
    // job of another program, which stays.
    const int empty =
        cupsCreateJob(CUPS_HTTP_DEFAULT, First.toUtf8().constData(), title.constData(), 0, nullptr);
    QVERIFY(empty > 0);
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
    // Some seconds later, as at the next print.
    QTest::qWait(2500);
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
    TRY_VERIFY([&] {
        int left = 0;
        for (const Job& job : jobs())
            left += job.state < IPP_JSTATE_STOPPED ? 1 : 0;
        return left == 1;
    }());
    QList<Job> all = jobs();
    std::sort(all.begin(), all.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(0).id, empty);
    QCOMPARE(all.at(0).state, IPP_JSTATE_CANCELED);
    QCOMPARE(all.at(1).state, IPP_JSTATE_CANCELED);
    QCOMPARE(all.at(2).state, IPP_JSTATE_HELD);
    QCOMPARE(all.at(3).state, IPP_JSTATE_COMPLETED);
    QVERIFY(run(u"cancel"_s, {QString::number(all.at(2).id)}));
}

void TestCupsPrint::printsToAPrinterFoundOnTheNetwork()
{
    const QString found = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
    if (found.isEmpty())
        QSKIP("no driverless printer beside the test's scheduler (see cups-harness.sh)");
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
    const QString found = qEnvironmentVariable("LIKOZOR_IPP_PRINTER");
    if (found.isEmpty())
        QSKIP("no driverless printer beside the test's scheduler (see cups-harness.sh)");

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
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QList<Job> result;
    for (int i = 0; i < count; ++i) {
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

#include "pagecheck.h"
#include "pausedscheduler.h"
#include "pdftools.h"
#include "rerun.h"
#include "schedulercommands.h"
#include "setupdriver.h"
#include "surveydriver.h"
#include "templatesheet.h"
#include "trywait.h"
#include "warningcatcher.h"

#include <forms/modal.h>
#include <print/conversation.h>
#include <print/password.h>
#include <print/passworddialog.h>
#include <print/printing.h>
#include <print/printsetupdialog.h>

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cups/cups.h>

#include <optional>

using namespace Qt::StringLiterals;
using schedulercommands::addQueue;
using schedulercommands::run;

// Printing to a queue that takes jobs only with a user name and password, on the test's own
// scheduler, which knows a user of its own (cups-harness.sh).
class TestCupsPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void asksInAWindowThenPrints_data();
    void asksInAWindowThenPrints();
    void cancelWarnsAndPrintsNothing();
    void aRefusedPasswordIsAskedAgain_data();
    void aRefusedPasswordIsAskedAgain();
    void setupAsksAndThePrintAfterDoesNot_data();
    void setupAsksAndThePrintAfterDoesNot();

private:
    struct Job
    {
        int id = 0;
        QString queue;
        QString user;
        ipp_jstate_t state = IPP_JSTATE_PENDING;
    };
    // The jobs since the test function began, finished or not.
    QList<Job> jobs() const;
    // Once there are that many, all ended.
    QList<Job> waitForJobs(int count) const;
    // The first of the jobs that did not print; a job numbered 0 where there are none.
    static std::optional<Job> unprinted(const QList<Job>& all);
    static void checkPage(int job, const sheet::SheetValue& sheet);

    print::PrintSettings toQueue() const;

    QString m_queue;
    QString m_user;
    QString m_password;
    int m_lastOldJob = 0;
};

namespace {

// How the user answers one password window: the user name typed over the one filled in (null:
// left as it is), the password, then OK by Enter or Cancel by Escape. `pauseMs`: how long the
// user takes before typing, the scheduler stopped meanwhile.
struct Typing
{
    QString user;
    QString password;
    bool ok = true;
    int pauseMs = 0;
};

// What one password window showed.
struct Shown
{
    QString title;
    QStringList texts;
    QString user;
    bool passwordHidden = false;
    // Controls whose accessible name is not their caption, and the like.
    QStringList problems;
};

// Answers the modal windows that come, in turn; a window more than given is rejected.
class Answers
{
public:
    explicit Answers(QList<forms::Modal::Answer> answers)
        : m_answers(std::move(answers))
    {
        installNext();
    }
    ~Answers() { forms::Modal::setNextAnswer({}); }
    Q_DISABLE_COPY_MOVE(Answers)

    // How many windows came.
    int used() const { return m_used; }

private:
    void installNext()
    {
        forms::Modal::setNextAnswer([this](QDialog& dialog) {
            const int index = m_used++;
            installNext();
            if (index >= m_answers.size())
                return int(QDialog::Rejected);
            return m_answers.at(index)(dialog);
        });
    }

    QList<forms::Modal::Answer> m_answers;
    int m_used = 0;
};

QString withoutMark(QString caption)
{
    return caption.remove(u'&');
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Types into the password window as a user would, keeping what it showed.
forms::Modal::Answer typeInto(const Typing& typing, QList<Shown>& shownAll)
{
    return [typing, &shownAll](QDialog& dialog) {
        Shown& shown = shownAll.emplace_back();
        if (!qobject_cast<print::PasswordDialog*>(&dialog)) {
            shown.problems << u"not the password window but \"%1\""_s.arg(dialog.windowTitle());
            return int(QDialog::Rejected);
        }
        shown.title = dialog.windowTitle();
        auto* user = dialog.findChild<QLineEdit*>(u"User"_s);
        auto* password = dialog.findChild<QLineEdit*>(u"Password"_s);
        if (!user || !password) {
            shown.problems << u"no user or password field"_s;
            return int(QDialog::Rejected);
        }
        shown.user = user->text();
        shown.passwordHidden = password->echoMode() == QLineEdit::Password;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (QWidget* field = label->buddy()) {
                for (QWidget* named : {static_cast<QWidget*>(label), field}) {
                    if (accessibleName(named) != withoutMark(label->text()))
                        shown.problems << u"\"%1\" or its field is called \"%2\""_s.arg(
                            label->text(), accessibleName(named));
                }
            } else {
                shown.texts << label->text();
                if (accessibleName(label) != label->text())
                    shown.problems << u"the text \"%1\" is called \"%2\""_s.arg(
                        label->text(), accessibleName(label));
            }
        }
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (accessibleName(button) != withoutMark(button->text()))
                shown.problems << u"the button \"%1\" is called \"%2\""_s.arg(
                    button->text(), accessibleName(button));
        }

        // A user who takes a while, the service silent meanwhile (it may be busy with others):
        // the window waits for the user, and the service's silence then counts for nothing.
        if (typing.pauseMs > 0) {
            const PausedScheduler paused;
            if (!paused.paused())
                shown.problems << u"the scheduler could not be stopped"_s;
            QTest::qWait(typing.pauseMs);
        }
        if (!typing.user.isNull()) {
            surveydriver::clear(user);
            surveydriver::type(user, typing.user);
            if (user->text() != typing.user)
                shown.problems << u"the user name typed reads \"%1\""_s.arg(user->text());
        }
        surveydriver::type(password, typing.password);
        if (password->text() != typing.password)
            shown.problems << u"the password field did not take the keys"_s;
        QTest::keyClick(password, typing.ok ? Qt::Key_Return : Qt::Key_Escape);
        if (dialog.isVisible())
            shown.problems << u"the window stayed open after the key"_s;
        return dialog.result();
    };
}

} // namespace

void TestCupsPassword::initTestCase()
{
    forms::Modal::requireAnswers();
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "run under cups-harness.sh");
    m_queue = qEnvironmentVariable("LIKOZOR_CUPS_PASSWORD_QUEUE");
    m_user = qEnvironmentVariable("LIKOZOR_CUPS_PASSWORD_USER");
    m_password = qEnvironmentVariable("LIKOZOR_CUPS_PASSWORD");
    if (m_queue.isEmpty())
        QSKIP("the test's scheduler has no user of its own to ask a password of: it takes root "
              "and a mount namespace (cups-harness.sh said why)");
}

void TestCupsPassword::init()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList queues;
    for (int i = 0; i < count; ++i) {
        if (cupsGetOption("printer-uri-supported", dests[i].num_options, dests[i].options))
            queues << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    for (const QString& queue : std::as_const(queues))
        QVERIFY(run(u"lpadmin"_s, {u"-x"_s, queue}));
    QVERIFY(addQueue(m_queue));
    // Every test function starts as a new run would.
    print::PasswordQuestion::forgetAll();
    m_lastOldJob = 0;
    for (const Job& job : jobs())
        m_lastOldJob = qMax(m_lastOldJob, job.id);
}

void TestCupsPassword::asksInAWindowThenPrints_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("typed at once") << 0;
    QTest::newRow("typed after longer than the service may keep silent, the service silent")
        << print::SilenceMs + print::Conversation::MarginMs + 1000;
}

void TestCupsPassword::asksInAWindowThenPrints()
{
    QFETCH(int, pauseMs);
    print::Printing printing;
    printing.setSettings(toQueue());
    sheet::SheetValue sheet = templatesheet::composed();
    QList<Shown> shown;
    {
        const Answers answers({typeInto({m_user, m_password, true, pauseMs}, shown)});
        const bool printed = printing.printResult(sheet, templatesheet::takeCaptions(sheet));
        QCOMPARE(answers.used(), 1);
        QVERIFY2(shown.first().problems.isEmpty(), qPrintable(shown.first().problems.join(u"; ")));
        QVERIFY(printed);
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, u"Пароль для печати"_s);
    QVERIFY2(shown.first().texts.join(u' ').contains(u"«"_s + m_queue + u"»"_s),
             qPrintable(shown.first().texts.join(u' ')));
    // Filled in with the name the program prints under.
    QCOMPARE(shown.first().user, QString::fromUtf8(cupsUser()));
    QVERIFY(shown.first().passwordHidden);

    QList<Job> printed = waitForJobs(1);
    if (const auto failed = unprinted(printed))
        QFAIL(qPrintable(u"job %1 ended in state %2"_s.arg(failed->id).arg(int(failed->state))));
    // The job is the user's who gave the password.
    QCOMPARE(printed.first().queue, m_queue);
    QCOMPARE(printed.first().user, m_user);
    checkPage(printed.first().id, sheet);
    if (QTest::currentTestFailed())
        return;

    // The next print of the run does not ask again.
    {
        const Answers answers({});
        QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QCOMPARE(answers.used(), 0);
    }
    printed = waitForJobs(2);
    QVERIFY(!unprinted(printed));
    QCOMPARE(printed.last().user, m_user);
}

void TestCupsPassword::cancelWarnsAndPrintsNothing()
{
    print::Printing printing;
    printing.setSettings(toQueue());
    sheet::SheetValue sheet = templatesheet::composed();
    QList<Shown> shown;
    WarningCatcher warning(nullptr);
    {
        const Answers answers({typeInto({{}, u"half a pass"_s, false}, shown), warning.answer()});
        QVERIFY(!printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QCOMPARE(answers.used(), 2);
    }
    QVERIFY2(shown.first().problems.isEmpty(), qPrintable(shown.first().problems.join(u"; ")));
    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    QCOMPARE(jobs().size(), 0);
}

void TestCupsPassword::aRefusedPasswordIsAskedAgain_data()
{
    QTest::addColumn<int>("wrong");
    QTest::newRow("once, then the right one prints") << 1;
    QTest::newRow("every time, until the warning") << print::PasswordQuestion::MostAsks;
}

void TestCupsPassword::aRefusedPasswordIsAskedAgain()
{
    QFETCH(int, wrong);
    print::Printing printing;
    printing.setSettings(toQueue());
    sheet::SheetValue sheet = templatesheet::composed();
    QList<Shown> shown;
    QList<forms::Modal::Answer> typed;
    for (int i = 0; i < wrong; ++i)
        typed << typeInto({i == 0 ? m_user : QString(), u"not it %1"_s.arg(i), true}, shown);
    const bool printsAtLast = wrong < print::PasswordQuestion::MostAsks;
    if (printsAtLast)
        typed << typeInto({{}, m_password, true}, shown);
    WarningCatcher warning(nullptr);
    typed << warning.answer();
    {
        const Answers answers(typed);
        QCOMPARE(printing.printResult(sheet, templatesheet::takeCaptions(sheet)), printsAtLast);
    }
    QCOMPARE(shown.size(), printsAtLast ? wrong + 1 : wrong);
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(shown.at(i).problems.isEmpty(), qPrintable(shown.at(i).problems.join(u"; ")));
        // Each window after the first says why it asks again, and keeps the name typed.
        QCOMPARE(shown.at(i).texts.join(u' ').contains(u"не подошли"_s), i > 0);
        if (i > 0)
            QCOMPARE(shown.at(i).user, m_user);
    }
    if (printsAtLast) {
        QVERIFY(!warning.shown());
        const QList<Job> printed = waitForJobs(1);
        QVERIFY(!unprinted(printed));
        QCOMPARE(printed.first().user, m_user);
        return;
    }
    QVERIFY2(warning.problem().isEmpty(), qPrintable(warning.problem()));
    QCOMPARE(jobs().size(), 0);

    // What was refused is not kept: the next print asks again, and prints with the right one.
    shown.clear();
    {
        const Answers answers({typeInto({{}, m_password, true}, shown)});
        QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QCOMPARE(answers.used(), 1);
    }
    QCOMPARE(shown.first().user, m_user);
    QVERIFY(!unprinted(waitForJobs(1)));
}

void TestCupsPassword::setupAsksAndThePrintAfterDoesNot_data()
{
    QTest::addColumn<bool>("chosenInSetup");
    QTest::newRow("setup opening on the queue") << false;
    QTest::newRow("the queue chosen in setup") << true;
}

void TestCupsPassword::setupAsksAndThePrintAfterDoesNot()
{
    QFETCH(bool, chosenInSetup);
    const QString other = u"Likozor_Open"_s;
    if (chosenInSetup) {
        // Setup opens on a queue that asks nothing; the password is asked, over setup, once
        // the queue is chosen there.
        QVERIFY(addQueue(other));
        QVERIFY(run(u"lpadmin"_s, {u"-d"_s, other}));
    } else {
        QVERIFY(run(u"lpadmin"_s, {u"-d"_s, m_queue}));
    }
    print::Printing printing;
    QList<Shown> shown;
    bool overSetup = false;
    const forms::Modal::Answer setup = setupdriver::choosePrinter(m_queue);
    const forms::Modal::Answer password = typeInto({m_user, m_password, true}, shown);
    const forms::Modal::Answer passwordOverSetup = [&](QDialog& dialog) {
        overSetup = qobject_cast<print::PrintSetupDialog*>(dialog.parentWidget());
        return password(dialog);
    };
    {
        // Setup opens at once; the password is asked over it, as it opens on the queue or
        // once the queue is chosen there.
        const Answers answers({setup, passwordOverSetup});
        QVERIFY(printing.printerSetup());
        QCOMPARE(answers.used(), 2);
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().problems.isEmpty(), qPrintable(shown.first().problems.join(u"; ")));
    QVERIFY2(shown.first().texts.join(u' ').contains(u"«"_s + m_queue + u"»"_s),
             qPrintable(shown.first().texts.join(u' ')));
    QVERIFY(overSetup);
    QCOMPARE(printing.settings().queue, m_queue);

    sheet::SheetValue sheet = templatesheet::composed();
    {
        const Answers answers({});
        QVERIFY(printing.printResult(sheet, templatesheet::takeCaptions(sheet)));
        QCOMPARE(answers.used(), 0);
    }
    const QList<Job> printed = waitForJobs(1);
    QVERIFY(!unprinted(printed));
    QCOMPARE(printed.first().user, m_user);
    checkPage(printed.first().id, sheet);
}

print::PrintSettings TestCupsPassword::toQueue() const
{
    print::PrintSettings settings;
    settings.target = print::PrintSettings::Target::Queue;
    settings.queue = m_queue;
    return settings;
}

QList<TestCupsPassword::Job> TestCupsPassword::jobs() const
{
    // Asked as the user of the password, who alone sees the owner of a job of theirs.
    const QByteArray testUser = qgetenv("CUPS_USER");
    cupsSetUser(m_user.toUtf8().constData());
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsSetUser(testUser.constData());
    QList<Job> result;
    for (int i = 0; i < count; ++i) {
        if (list[i].id > m_lastOldJob)
            result.append({list[i].id, QString::fromUtf8(list[i].dest),
                           QString::fromUtf8(list[i].user), list[i].state});
    }
    cupsFreeJobs(count, list);
    std::sort(result.begin(), result.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return result;
}

QList<TestCupsPassword::Job> TestCupsPassword::waitForJobs(int count) const
{
    const auto ended = [&] {
        const QList<Job> all = jobs();
        return all.size() == count && std::all_of(all.begin(), all.end(), [](const Job& job) {
                   return job.state >= IPP_JSTATE_STOPPED;
               });
    };
    [&] {
        TRY_VERIFY_WITH_TIMEOUT(ended(), 20000);
    }();
    return jobs();
}

std::optional<TestCupsPassword::Job> TestCupsPassword::unprinted(const QList<Job>& all)
{
    for (const Job& job : all) {
        if (job.state != IPP_JSTATE_COMPLETED)
            return job;
    }
    if (all.isEmpty())
        return Job{};
    return std::nullopt;
}

void TestCupsPassword::checkPage(int job, const sheet::SheetValue& sheet)
{
    // The document as the scheduler received it.
    const QString document = QDir(qEnvironmentVariable("LIKOZOR_CUPS_SPOOL"))
                                 .filePath(u"d%1-001"_s.arg(job, 5, 10, QChar(u'0')));
    QString error;
    const QList<pdftools::Page> pages = pdftools::readText(document, &error);
    QVERIFY2(pages.size() == 1, qPrintable(error));
    const QString text = pagecheck::text(pages.first(), sheet);
    QVERIFY2(text.isEmpty(), qPrintable(text));
    // Where cups-pdf may write, its page arrived too, in the home of the user of the password.
    if (const QString output = qEnvironmentVariable("LIKOZOR_CUPS_PASSWORD_OUTPUT");
        !output.isEmpty())
        TRY_COMPARE(QDir(output).entryList({u"*job_%1.pdf"_s.arg(job)}, QDir::Files).size(), 1);
}

int main(int argc, char** argv)
{
    // Runs itself again under a scheduler of its own that knows a user of its own, before
    // libcups reads where the service is.
    if (qEnvironmentVariableIsEmpty("LIKOZOR_CUPS_ROOT")) {
        qputenv("LIKOZOR_CUPS_PASSWORD_USER", "likozor-password-test");
        qputenv("LIKOZOR_CUPS_PASSWORD", "Пароль для теста 7");
        rerunUnder({LIKOZOR_CUPS_HARNESS}, argc, argv);
        return 1;
    }
    QApplication app(argc, argv);
    TestCupsPassword test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cupspassword.moc"

/*
 * Talks to the print service through libcups in two separate ways. A Session makes its own
 * connection and uses it to ask whether the service answers, to find a queue that can take a job,
 * and to submit a PDF to it; its waits end when the deadline passes or the caller abandons it, and
 * failures come out as PrinterError. QtRequestLimit instead puts a time limit on the requests that
 * Qt makes on the thread's default connection, with its state in one static object shared with the
 * libcups callback.
 */
#include "printservice.h"

#include "cupslibrary.h"
#include "printererror.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/socket.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

// Turns a library that could not be loaded into a PrinterError, so the code behind a Session holds
// a reference and needs no null checks. The error leaves the Session constructor.
const CupsLibrary& library()
{
    const CupsLibrary* loaded = cups();
    if (!loaded)
        throw PrinterError(u"no print service: "_s + cupsProblem());
    return *loaded;
}

// Describes the latest libcups failure, so it has to be read before another libcups call replaces
// the text.
QString lastError(const CupsLibrary& cups)
{
    return QString::fromUtf8(cups.lastErrorString());
}

// Carries the library with it because the functions are reached through the loaded table. A
// unique_ptr does not call its deleter for null, so a request without a response is fine.
struct DeleteMessage
{
    const CupsLibrary* cups;
    void operator()(ipp_t* message) const { cups->deleteMessage(message); }
};
using Message = std::unique_ptr<ipp_t, DeleteMessage>;

// How often a wait on the service looks at its deadline.
constexpr double WaitStepSeconds = 0.1;

} // namespace

struct Session::Private
{
    Private(QDeadlineTimer until, const std::atomic_bool& givenUpFlag)
        : cups(library())
        , deadline(until)
        , abandoned(givenUpFlag)
    {
    }

    // Either reason is enough: the waiting side has set its flag, or the time is up.
    bool givenUp() const { return abandoned.load() || deadline.hasExpired(); }

    void checkTime() const
    {
        if (givenUp())
            throw PrinterError(u"the print service does not answer: "_s +
                               QString::fromUtf8(cups.server()));
    }

    // The connection, made at the first request. Null when nothing listens where the service
    // should be.
    http_t* connection()
    {
        // A refusal is remembered too, so a second call returns null at once and does not try to
        // connect again.
        if (http || refused)
            return http;
        checkTime();
        // The deadline may pass between the check and this line, so the wait is at least 1 ms.
        // With 2300 ms left the connection may take 2300 ms.
        const int msec = int(qMax<qint64>(1, deadline.remainingTime()));
        http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                            msec, nullptr);
        // Time is checked first to tell two failures apart: a connection that ran out of time
        // throws, while one that failed earlier counts as refused and gives null.
        if (!http) {
            checkTime();
            refused = true;
            return nullptr;
        }
        // A wait goes on in steps while the deadline allows, and then fails the request.
        cups.setTimeout(
            http, WaitStepSeconds,
            [](http_t*, void* self) { return static_cast<Private*>(self)->givenUp() ? 0 : 1; },
            this);
        return http;
    }

    // For requests that make no sense without a service: a refused connection, which answers()
    // reports as false, is an error here.
    http_t* requiredConnection()
    {
        if (http_t* made = connection())
            return made;
        throw PrinterError(u"the print service is not running: "_s +
                           QString::fromUtf8(cups.server()));
    }

    // Sends the request; a request that gets no answer in time throws.
    Message ask(ipp_t* request, const char* resource = "/")
    {
        // libcups frees the request when it is done with it, so callers must not use or delete it
        // afterwards.
        http_t* on = requiredConnection();
        Message response(cups.doRequest(on, request, resource), DeleteMessage{&cups});
        // Checked before the response is looked at, so an answer that comes after the deadline
        // counts as none.
        checkTime();
        // "Not found" is an answer, not silence. It may come back as a null response, which
        // callers have to allow for.
        if (!response && cups.lastError() != IPP_STATUS_ERROR_NOT_FOUND)
            throw PrinterError(u"the print service does not answer: "_s + lastError(cups));
        return response;
    }

    QByteArray printerUri(const QByteArray& queue) const
    {
        char uri[HTTP_MAX_URI];
        cups.assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                         cups.port(), "/printers/%s", queue.constData());
        return uri;
    }

    void cancel(const QByteArray& queue, int job)
    {
        // Best effort, once the print has failed: a job left held never prints in any case.
        if (!http || abandoned.load())
            return;
        ipp_t* request = cups.newRequest(IPP_OP_CANCEL_JOB);
        cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       printerUri(queue).constData());
        cups.addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
        cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups.user());
        // Sent directly and not through ask(), which could throw and hide the error that led here.
        // The temporary frees the answer at once.
        Message(cups.doRequest(http, request, "/jobs/"), DeleteMessage{&cups});
    }

    const CupsLibrary& cups;
    QDeadlineTimer deadline;
    // Belongs to the waiting side and must outlive the session; it is read again at each wait
    // step.
    const std::atomic_bool& abandoned;
    // Null until the first request connects; closed by the Session destructor.
    http_t* http = nullptr;
    bool refused = false;
};

Session::Session(QDeadlineTimer deadline, const std::atomic_bool& abandoned)
    : d(new Private(deadline, abandoned))
{
}

// The connection is closed before the private part goes, because its timeout callback points
// there.
Session::~Session()
{
    if (d->http)
        d->cups.close(d->http);
    delete d;
}

bool Session::answers()
{
    if (!d->connection())
        return false;
    ipp_t* request = d->cups.newRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char* const wanted[] = {"printer-name"};
    d->cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       int(std::size(wanted)), nullptr, wanted);
    // The content of the answer does not matter: a service without a default queue still answers.
    // Silence throws from ask().
    d->ask(request);
    return true;
}

QString Session::readyQueue(const Queue& queue)
{
    const CupsLibrary& cups = d->cups;
    http_t* http = d->requiredConnection();
    // Qt names an instance of a queue "queue/instance"; the default may be one too.
    QString name = queue.name;
    if (name.isEmpty()) {
        // The default (the user's own, or the service's), or else the first of the service's
        // printers, as Qt's print support and the print dialog take it.
        if (cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr)) {
            // The strings belong to the destination, so they are copied before it is freed below.
            name = QString::fromUtf8(dest->name);
            if (dest->instance)
                name += u'/' + QString::fromUtf8(dest->instance);
            cups.freeDests(1, dest);
        }
        // A silent service also gives no default, so time is checked before an empty name is taken
        // to mean that there is none.
        d->checkTime();
        if (name.isEmpty()) {
            ipp_t* request = cups.newRequest(IPP_OP_CUPS_GET_PRINTERS);
            cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                           nullptr, "printer-name");
            if (const Message printers = d->ask(request)) {
                if (ipp_attribute_t* first =
                        cups.findAttribute(printers.get(), "printer-name", IPP_TAG_NAME))
                    name = QString::fromUtf8(cups.getString(first, 0, nullptr));
            }
        }
        if (name.isEmpty())
            throw PrinterError(u"no printer ("_s + lastError(cups) + u')');
    }
    // "Office/draft" splits into the queue "Office" and the instance "draft"; "Office" alone
    // leaves the instance empty.
    const qsizetype slash = name.indexOf(u'/');
    const QByteArray printer = (slash < 0 ? name : name.left(slash)).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toUtf8();
    if (printer.isEmpty())
        throw PrinterError(u"no printer"_s);

    // An attribute missing from the answer leaves its flag false, so only a reported stop or
    // refusal blocks the print.
    bool found = false;
    bool stopped = false;
    bool refusing = false;
    ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                   d->printerUri(printer).constData());
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    int(std::size(wanted)), nullptr, wanted);
    // "Not found" can arrive as a null response or as a status in the response; both lead to the
    // second lookup below.
    if (const Message response = d->ask(request);
        response && cups.statusCode(response.get()) != IPP_STATUS_ERROR_NOT_FOUND) {
        found = true;
        if (ipp_attribute_t* attribute =
                cups.findAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
            stopped = cups.getInteger(attribute, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* attribute =
                cups.findAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            refusing = !cups.getBoolean(attribute, 0);
    } else if (cups_dest_t* dest =
                   cups.getNamedDest(http, printer.constData(),
                                     instance.isEmpty() ? nullptr : instance.constData())) {
        // A printer that the service offers without having set it up yet (found on the
        // network): the service sets it up as the job comes.
        found = true;
        // Here the same facts come as option text, so the state is parsed as a number and a
        // missing option counts as no obstacle.
        const char* state = cups.getOption("printer-state", dest->num_options, dest->options);
        const char* accepting =
            cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        stopped = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
        refusing = accepting && qstrcmp(accepting, "false") == 0;
        cups.freeDests(1, dest);
    }
    d->checkTime();
    if (!found)
        throw PrinterError(u"no such printer: "_s + name + u" ("_s + lastError(cups) + u')');
    if (stopped)
        throw PrinterError(u"the printer is stopped: "_s + name);
    if (refusing)
        throw PrinterError(u"the printer does not accept jobs: "_s + name);
    // Without the instance, since the result becomes part of the /printers/ address in submit().
    return QString::fromUtf8(printer);
}

// Creates a held job, sends the document into it in pieces and then releases it. The queue is the
// name that readyQueue() gave; of the settings only the options are used. Returning normally means
// that the service accepted the release; anything else throws.
void Session::submit(const QString& queue, const Queue& settings, const QByteArray& pdf,
                     const QString& title)
{
    const CupsLibrary& cups = d->cups;
    http_t* http = d->requiredConnection();
    const QByteArray printer = queue.toUtf8();
    const QByteArray name = title.toUtf8();

    // addOption returns the new count and may move the array, so both are carried from call to
    // call. Two settings and the hold make 3. The hold is added last, so it replaces a setting of
    // the same name.
    int count = 0;
    cups_option_t* options = nullptr;
    for (const auto& [option, value] : settings.options)
        count = cups.addOption(option.constData(), value.constData(), count, &options);
    // Held until the whole document is there: a hand-over that breaks off prints nothing.
    count = cups.addOption("job-hold-until", "indefinite", count, &options);
    // Made here rather than by cupsCreateJob, which asks again and again, for minutes, while
    // the service is silent.
    ipp_t* create = cups.newRequest(IPP_OP_CREATE_JOB);
    cups.addString(create, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                   d->printerUri(printer).constData());
    cups.addString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cups.user());
    cups.addString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.constData());
    // Each call encodes only the options that belong to its group, so the list is passed once for
    // the operation and once for the job attributes.
    cups.encodeOptions(create, count, options, IPP_TAG_OPERATION);
    cups.encodeOptions(create, count, options, IPP_TAG_JOB);
    // The request holds its own copies now. Freeing the options before the request is sent means
    // that a throw from ask() cannot leak them.
    cups.freeOptions(count, options);
    int job = 0;
    // Status codes up to this one are the successful ones, including those where the service
    // ignored or replaced an attribute.
    if (const Message created = d->ask(create, QByteArray("/printers/" + printer).constData());
        created && cups.statusCode(created.get()) <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t* id = cups.findAttribute(created.get(), "job-id", IPP_TAG_INTEGER))
            job = cups.getInteger(id, 0);
    }
    // Stays 0 when the request failed or the answer had no id. There is no job to cancel yet, so
    // this is outside the try block.
    if (job <= 0)
        throw PrinterError(u"the job was not created: "_s + lastError(cups));

    // From here on a job exists in the service, so a failure has to cancel it before the error
    // goes on.
    try {
        if (cups.startDocument(http, printer.constData(), job, name.constData(), CUPS_FORMAT_PDF,
                               1) != HTTP_STATUS_CONTINUE)
            throw PrinterError(u"the document was not taken: "_s + lastError(cups));
        // A document of 150000 bytes goes out as 65536, 65536 and 18928 bytes, with the deadline
        // checked before each piece.
        constexpr qsizetype Chunk = 64 * 1024;
        for (qsizetype at = 0; at < pdf.size(); at += Chunk) {
            d->checkTime();
            if (cups.writeRequestData(http, pdf.constData() + at,
                                      size_t(qMin(Chunk, pdf.size() - at))) != HTTP_STATUS_CONTINUE)
                throw PrinterError(u"the document was not taken whole: "_s + lastError(cups));
        }
        // The service's verdict on the whole document. Time is checked before the status, so a
        // service gone silent is reported as such.
        const ipp_status_t taken = cups.finishDocument(http, printer.constData());
        d->checkTime();
        if (taken > IPP_STATUS_OK_CONFLICTING)
            throw PrinterError(u"the document was not taken whole: "_s + lastError(cups));

        // Only now may the job print; releasing it earlier would defeat the hold.
        ipp_t* release = cups.newRequest(IPP_OP_RELEASE_JOB);
        cups.addString(release, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       d->printerUri(printer).constData());
        cups.addInteger(release, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
        cups.addString(release, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups.user());
        const Message released = d->ask(release, "/jobs/");
        if (!released || cups.statusCode(released.get()) > IPP_STATUS_OK_CONFLICTING)
            throw PrinterError(u"the job was not released: "_s + lastError(cups));
    } catch (const PrinterError&) {
        d->cancel(printer, job);
        throw;
    }
}

namespace {

// The limit on Qt's requests on the GUI thread. Static, since libcups keeps the callback on
// its connection for as long as that lives.
struct QtWaits
{
    QElapsedTimer clock;
    // Time of the latest step on the clock, in milliseconds; -1 when no step has been seen since
    // the limit was made.
    qint64 lastStep = -1;
    qint64 waitStarted = 0;
    // Once set, it holds until the next QtRequestLimit is made.
    bool stalled = false;
};

QtWaits& qtWaits()
{
    static QtWaits waits;
    return waits;
}

constexpr double FailAtOnceSeconds = 0.01;
// Under a regular file, so that no socket can ever be there.
constexpr char DetachedServer[] = "/dev/null/likozor-detached";

// libcups calls this each time a wait on the connection runs out its step; 1 goes on waiting and 0
// fails the request.
int qtWaitStep(http_t* http, void*)
{
    QtWaits& waits = qtWaits();
    if (waits.stalled)
        return 0;
    if (!waits.clock.isValid())
        waits.clock.start();
    const qint64 now = waits.clock.elapsed();
    // Steps are 100 ms, so a gap above 300 ms starts a new wait. A first step at 1000 puts the
    // start at 900, since one step has already passed; a step at 1100 continues that wait, while
    // one at 1500 begins another from 1400.
    const auto step = qint64(WaitStepSeconds * 1000);
    // Steps of one wait follow each other closely; a later wait starts counting anew.
    if (waits.lastStep < 0 || now - waits.lastStep > 3 * step)
        waits.waitStarted = now - step;
    waits.lastStep = now;
    if (now - waits.waitStarted >= StallMs) {
        waits.stalled = true;
        // Later requests on this connection then fail after 10 ms instead of a full step each.
        cups()->setTimeout(http, FailAtOnceSeconds, qtWaitStep, nullptr);
        return 0;
    }
    // The window is painted and answers meanwhile; input waits until the request ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 1;
}

} // namespace

// The state is static and may hold a stall from an earlier limit. It is cleared before refresh(),
// which reads it.
QtRequestLimit::QtRequestLimit()
{
    qtWaits().stalled = false;
    qtWaits().lastStep = -1;
    refresh();
}

QtRequestLimit::~QtRequestLimit()
{
    // Goes back to the default server, so that later requests on this thread can reach the service
    // again.
    if (m_detached)
        cups()->setServer(nullptr);
}

// Puts the limit on the thread's current connection, which may be a new one since the last call.
// After a stall the first call points libcups at an address where nothing can listen instead. It
// must not be called from within a request, as it may close the connection in use.
void QtRequestLimit::refresh()
{
    const CupsLibrary* library = cups();
    if (!library)
        return;
    if (qtWaits().stalled && !m_detached) {
        // Outside any request now, so the thread's connection may be closed.
        library->setServer(DetachedServer);
        m_detached = true;
        return;
    }
    if (http_t* http = library->defaultConnection())
        library->setTimeout(http, qtWaits().stalled ? FailAtOnceSeconds : WaitStepSeconds,
                            qtWaitStep, nullptr);
}

void QtRequestLimit::giveUp()
{
    // Marked first, because refresh() detaches only when it finds the stall.
    qtWaits().stalled = true;
    refresh();
}

bool QtRequestLimit::stalled() const
{
    return qtWaits().stalled;
}

} // namespace print::service

#include "printservice.h"

#include "conversation.h"
#include "passwordanswers.h"
#include "printererror.h"

#include <print/layout/pagelayout.h>
#include <sheet/value/sheetvalue.h>

#include <QScopeGuard>

#include <cups/cups.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_CONFLICTING;
}

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A wait on a connection ends once the service has sent nothing on it for the conversation's
// silence limit. libcups calls the limit's callback then; a wait that went on after it (the
// callback may say so) misreads an answer that comes in pieces further apart than the limit,
// so the limit is the silence itself and the callback always ends the wait.
double silenceSeconds(const Conversation& conversation)
{
    return conversation.silenceMs() / 1000.0;
}

// The limit on a connection's waits: a wait goes on while the service sends something at least
// every silence limit, however long the whole request takes, and ends once it has been silent
// that long, or at once when the window gives up (the connection is shut down then).
class Silence final
{
public:
    explicit Silence(Conversation& conversation, const std::atomic_bool* stop = nullptr)
        : m_conversation(conversation)
        , m_stop(stop)
    {
    }

    void watch(http_t* http)
    {
        httpSetTimeout(http, silenceSeconds(m_conversation), &Silence::step, this);
        m_conversation.interruptOnGiveUp(http, [http] { httpShutdown(http); });
    }

    bool gaveUp() const { return m_gaveUp; }
    // Throws once a wait has given up: libcups may carry on after a failed wait, even send its
    // request again, but the service has been found silent and the conversation is over.
    void check() const
    {
        if (m_gaveUp || m_conversation.givenUp())
            throw PrinterError(u"the print service does not answer: "_s +
                               QString::fromUtf8(cupsServer()));
    }

private:
    static int step(http_t*, void* self)
    {
        static_cast<Silence*>(self)->silent();
        return 0;
    }

    void silent()
    {
        if (m_conversation.givenUp() || (m_stop && m_stop->load()))
            return;
        m_gaveUp = true;
        m_conversation.silent();
    }

    Conversation& m_conversation;
    const std::atomic_bool* m_stop;
    bool m_gaveUp = false;
};

// A connection of a conversation's, forgotten by it before it is closed.
struct CloseConnection
{
    Conversation* conversation = nullptr;
    void operator()(http_t* http) const
    {
        if (conversation)
            conversation->forget(http);
        httpClose(http);
    }
};
using Connection = std::unique_ptr<http_t, CloseConnection>;

Connection connection(http_t* http, Conversation& conversation)
{
    return Connection(http, CloseConnection{&conversation});
}

struct FreeDest
{
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, FreeDest>;

struct FreeInfo
{
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using Info = std::unique_ptr<cups_dinfo_t, FreeInfo>;

// A connection to the scheduler, with the silence limit on its waits.
Connection connectToService(Conversation& conversation, Silence& silence)
{
    Connection http =
        connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                SilenceMs, conversation.cancelFlag()),
                   conversation);
    if (conversation.givenUp())
        throw PrinterError(u"given up"_s);
    if (!http)
        throw PrinterError(u"the print service is not running: "_s +
                           QString::fromUtf8(cupsServer()));
    silence.watch(http.get());
    conversation.heard();
    return http;
}

// Tells the window, while a conversation goes on, whether the scheduler still answers: it asks
// it on a connection of its own every half second, from the first half second on. A long
// answer that comes in pieces, or a wait on a connection that libcups makes for itself (the
// local queue of a printer found on the network takes seconds to set up), gives the window no
// sign of its own; a scheduler that answers is waited for, one that has gone silent ends the
// conversation as any other silence does.
class Probe final
{
public:
    explicit Probe(Conversation& conversation)
        : m_thread([this, &conversation] { run(conversation); })
    {
    }
    ~Probe()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop.store(true);
        }
        m_stopped.notify_all();
        m_thread.join();
    }
    Q_DISABLE_COPY_MOVE(Probe)

private:
    void run(Conversation& conversation)
    {
        PasswordAnswers::answerFromMemory();
        // A conversation that is over at once is never asked about.
        constexpr auto Pause = std::chrono::milliseconds(500);
        if (waitForStop(Pause))
            return;
        Silence silence(conversation, &m_stop);
        const Connection http =
            connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, SilenceMs, conversation.cancelFlag()),
                       conversation);
        if (!http)
            return;
        silence.watch(http.get());
        while (!conversation.givenUp() && !silence.gaveUp()) {
            // The least the scheduler can answer, so that the answer is short on any link.
            ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                         nullptr, "printer-name");
            const qint64 asked = nowMs();
            ipp_t* answer = cupsDoRequest(http.get(), request, "/");
            const bool answered = answer != nullptr;
            ippDelete(answer);
            if (m_stop.load() || silence.gaveUp())
                return;
            conversation.heard();
            if (answered)
                conversation.answeredIn(nowMs() - asked);
            if (waitForStop(Pause))
                return;
        }
    }

    bool waitForStop(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        return m_stopped.wait_for(lock, time, [this] { return m_stop.load(); });
    }

    std::atomic_bool m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::thread m_thread;
};

// The named destination, or with no name the default of this moment: the user's own, else the
// service's, else the first of its queues.
Dest findDest(http_t* http, const QString& name, Conversation& conversation, const Silence& silence)
{
    const qsizetype slash = name.indexOf(u'/');
    const QByteArray queue = (slash < 0 ? name : name.left(slash)).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toUtf8();
    const qint64 asked = nowMs();
    Dest dest(cupsGetNamedDest(http, queue.isEmpty() ? nullptr : queue.constData(),
                               instance.isEmpty() ? nullptr : instance.constData()));
    conversation.heard();
    silence.check();
    // The service's first answer: the link's round trip, or a little more.
    if (dest || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        conversation.answeredIn(nowMs() - asked);
    if (dest)
        return dest;
    // Not there is an answer; any other failure is the service's.
    if (const ipp_status_t status = cupsLastError();
        failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND)
        throw PrinterError(u"the print service cannot say which printer: "_s + lastError());
    if (!queue.isEmpty())
        throw PrinterError(u"no such printer: "_s + name + u" ("_s + lastError() + u')');

    cups_dest_t* all = nullptr;
    const int count = cupsGetDests2(http, &all);
    const auto freeAll = qScopeGuard([&] { cupsFreeDests(count, all); });
    conversation.heard();
    silence.check();
    // A queue of the service's: a printer it has only found on the network is printed to
    // once chosen in printer setup.
    cups_dest_t* first = nullptr;
    for (int i = 0; i < count && !first; ++i) {
        if (cupsGetOption("printer-uri-supported", all[i].num_options, all[i].options))
            cupsCopyDest(&all[i], 0, &first);
    }
    if (!first)
        throw PrinterError(u"no printer ("_s + lastError() + u')');
    return Dest(first);
}

QString destName(const cups_dest_t& dest)
{
    QString name = QString::fromUtf8(dest.name);
    if (dest.instance)
        name += u'/' + QString::fromUtf8(dest.instance);
    return name;
}

// Throws unless the destination takes a job now, as far as the service has said so.
void checkTakesJobs(const cups_dest_t& dest)
{
    const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
    if (state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED)
        throw PrinterError(u"the printer is stopped: "_s + destName(dest));
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        throw PrinterError(u"the printer does not accept jobs: "_s + destName(dest));
}

// A connection to the destination, with the destination's information: for a queue of the
// scheduler the connection to the scheduler, as `lp` prints; for a printer found on the network
// one to it, which sets up its local queue first.
struct Connected
{
    Connection own;
    http_t* http = nullptr;
    Info info;
};

// Whether the destination is a queue of the scheduler that found it (one it has only found on
// the network has no address of its own yet).
bool isQueue(const cups_dest_t& dest)
{
    return cupsGetOption("printer-uri-supported", dest.num_options, dest.options) != nullptr;
}

Connected connectToDest(http_t* service, cups_dest_t* dest, Conversation& conversation,
                        Silence& silence)
{
    Connected connected;
    // Whether a connection of the destination's own is there; false also where it is not
    // connected, since such a handle would connect again at the next request, with no limit.
    const auto connectOwn = [&] {
        char resource[1024] = {};
        connected.own = connection(cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, SilenceMs,
                                                   conversation.cancelFlag(), resource,
                                                   sizeof resource, nullptr, nullptr),
                                   conversation);
        conversation.heard();
        silence.check();
        if (!connected.own || httpGetFd(connected.own.get()) < 0)
            return false;
        silence.watch(connected.own.get());
        return true;
    };
    // A printer found on the network gets its queue here, which it is from then on.
    const bool found = !isQueue(*dest);
    bool own = found && connectOwn();
    // The scheduler's own queue, over the connection made to it, however it is reached: by
    // address (libcups cannot read the queue's capabilities over the connection that
    // cupsConnectDest makes to the "localhost" of its address when the scheduler was named
    // 127.0.0.1), by name, by a local socket, through a tunnel.
    if (isQueue(*dest)) {
        connected.info.reset(cupsCopyDestInfo(service, dest));
        conversation.heard();
        silence.check();
        if (connected.info) {
            connected.http = service;
            return connected;
        }
    }
    if (!found)
        own = connectOwn();
    if (!own)
        throw PrinterError(u"cannot reach the printer "_s + destName(*dest) + u": "_s +
                           lastError());
    connected.http = connected.own.get();
    connected.info.reset(cupsCopyDestInfo(connected.http, dest));
    conversation.heard();
    silence.check();
    if (!connected.info)
        throw PrinterError(u"the printer does not say what it can do: "_s + lastError());
    return connected;
}

bool supports(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option,
              const char* value)
{
    return cupsCheckDestSupported(http, dest, info, option, value) != 0;
}

const char* sidesKeyword(Sides sides)
{
    switch (sides) {
    case Sides::LongEdge:
        return CUPS_SIDES_TWO_SIDED_PORTRAIT;
    case Sides::ShortEdge:
        return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    case Sides::OneSided:
        break;
    }
    return CUPS_SIDES_ONE_SIDED;
}

const char* colourKeyword(ColourMode mode)
{
    return mode == ColourMode::Monochrome ? "monochrome" : "color";
}

// The name the destination lists (media-supported) for a paper of that size: the paper's own
// name where it is listed, else the listed one closest in size. Empty where none is that size.
QByteArray listedMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const Paper& paper)
{
    ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, CUPS_MEDIA);
    QByteArray closest;
    int closestOff = 0;
    for (int i = 0; i < ippGetCount(supported); ++i) {
        const char* name = ippGetString(supported, i, nullptr);
        const pwg_media_t* media = name ? pwgMediaForPWG(name) : nullptr;
        if (!media)
            continue;
        if (paper.media == QLatin1StringView(name))
            return name;
        const int off = qAbs(media->width - paper.width) + qAbs(media->length - paper.length);
        if (paper.sameSize({QString(), media->width, media->length}) &&
            (closest.isEmpty() || off < closestOff)) {
            closest = name;
            closestOff = off;
        }
    }
    return closest;
}

// The destination's own name for the paper in a job. The name it lists, as `lp -o media=`
// gives it: the name its media database gives may carry a variant the queue does not know by
// name ("..._borderless"), and for a size a driver names as a custom one libcups may find
// another paper by size (A5 as "custom_17x11in..."). Else what the destination finds for the
// name or size, where that is the paper's size; the IPP name where it knows none, as a queue
// without a driver.
QByteArray mediaName(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const Paper& paper)
{
    if (QByteArray listed = listedMedia(http, dest, info, paper); !listed.isEmpty())
        return listed;
    const QByteArray name = paper.media.toUtf8();
    cups_size_t size = {};
    const auto found = [&](bool ok) {
        return ok && paper.sameSize({QString(), size.width, size.length});
    };
    if (found(cupsGetDestMediaByName(http, dest, info, name.constData(), CUPS_MEDIA_FLAGS_DEFAULT,
                                     &size)) ||
        found(cupsGetDestMediaBySize(http, dest, info, paper.width, paper.length,
                                     CUPS_MEDIA_FLAGS_DEFAULT, &size)))
        return size.media;
    if (const pwg_media_t* media = pwgMediaForSize(paper.width, paper.length))
        return media->pwg;
    return name;
}

class Options final
{
public:
    Options() = default;
    ~Options() { cupsFreeOptions(m_count, m_options); }
    Q_DISABLE_COPY_MOVE(Options)

    void add(const char* name, const char* value)
    {
        m_count = cupsAddOption(name, value, m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// How the destination holds a job when the job does not say: the user's own default for it or
// the queue's (job-hold-until-default), as `lp` passes it. Empty where it says nothing.
QByteArray defaultHold(http_t* http, cups_dest_t* dest, cups_dinfo_t* info)
{
    if (const char* hold = cupsGetOption("job-hold-until", dest->num_options, dest->options))
        return hold;
    if (ipp_attribute_t* hold = cupsFindDestDefault(http, dest, info, "job-hold-until"))
        return ippGetString(hold, 0, nullptr);
    return {};
}

// Releases the job held while its document came; throws unless the service says it has.
// libcups has no call of its own for it.
void release(http_t* http, const cups_dest_t& dest, int job)
{
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    if (!uri)
        throw PrinterError(u"no address for the printer "_s + destName(dest));
    ipp_t* request = ippNewRequest(IPP_OP_RELEASE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippDelete(cupsDoRequest(http, request, "/jobs/"));
    if (failed(cupsLastError()))
        throw PrinterError(u"the job was not released: "_s + lastError());
}

// Jobs of this run whose hand-over failed and whose end the service did not confirm, with the
// scheduler they went to: the only jobs the program cancels later (cancelLeftBehind), as it
// alone knows them to be its own and to have been given up. Kept for the whole run and never
// destroyed, since a piece of work the window stopped waiting for may still reach it at exit.
class LeftBehind final
{
public:
    struct Job
    {
        QByteArray server;
        int port = 0;
        QByteArray dest;
        int id = 0;
    };

    static LeftBehind& jobs()
    {
        static auto* const all = new LeftBehind;
        return *all;
    }

    void add(const cups_dest_t& dest, int job)
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.append({cupsServer(), ippPort(), dest.name, job});
    }
    // Those sent to the scheduler this thread talks to, taken off the list.
    QList<Job> takeHere()
    {
        const QByteArray server = cupsServer();
        const int port = ippPort();
        const std::lock_guard lock(m_mutex);
        QList<Job> here;
        m_jobs.removeIf([&](const Job& job) {
            if (job.server != server || job.port != port)
                return false;
            here.append(job);
            return true;
        });
        return here;
    }
    void giveBack(const QList<Job>& jobs)
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.append(jobs);
    }

private:
    LeftBehind() = default;

    std::mutex m_mutex;
    QList<Job> m_jobs;
};

// After a hand-over that failed or was given up, where the outcome is not known: the job is
// cancelled, over a connection of its own, since the first may be stuck, and the cancel is
// confirmed, since the service may still be taking in a document that the cancel overtook.
// Returns whether the job prints all the same (the service had it whole before the cancel).
bool settle(cups_dest_t* dest, int job, Conversation& conversation)
{
    // A connection with a short limit of its own, even when the window has given up.
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 SilenceMs, nullptr));
    if (!http) {
        LeftBehind::jobs().add(*dest, job);
        return false;
    }
    httpSetTimeout(
        http.get(), silenceSeconds(conversation), [](http_t*, void*) { return 0; }, nullptr);
    constexpr int Attempts = 10;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cupsCancelDestJob(http.get(), dest, job);
        conversation.heard();
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(http.get(), &jobs, dest->name, 0, CUPS_WHICHJOBS_ALL);
        std::optional<ipp_jstate_t> state;
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id == job)
                state = jobs[i].state;
        }
        cupsFreeJobs(count, jobs);
        if (count < 0)
            break;
        // Gone: ended and forgotten.
        if (!state)
            return false;
        switch (*state) {
        case IPP_JSTATE_PROCESSING:
        case IPP_JSTATE_COMPLETED:
            return true;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            return false;
        default:
            break;
        }
    }
    // Not known to have ended: the next print of the run cancels it (cancelLeftBehind).
    LeftBehind::jobs().add(*dest, job);
    return false;
}

// Jobs this run left behind (LeftBehind) on this scheduler that can never print: still held,
// or still without their document. Any other job is left alone, whoever made it and whatever
// its title: one held on purpose, one another running copy of the program is still sending,
// one left by a run that was killed (nothing tells those apart safely; a held job harms
// nobody, a cancelled one may). One of this run's that has gone on to print is let go.
void cancelLeftBehind(http_t* http)
{
    QList<LeftBehind::Job> left = LeftBehind::jobs().takeHere();
    if (left.isEmpty())
        return;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, nullptr, 1, CUPS_WHICHJOBS_ACTIVE);
    if (count < 0) {
        LeftBehind::jobs().giveBack(left);
        return;
    }
    left.removeIf([&](const LeftBehind::Job& mine) {
        for (int i = 0; i < count; ++i) {
            const cups_job_t& job = jobs[i];
            if (job.id != mine.id || mine.dest != job.dest)
                continue;
            const bool idle =
                job.state == IPP_JSTATE_HELD || (job.state == IPP_JSTATE_PENDING && job.size == 0);
            // Kept for the next print where the cancel did not go through.
            return !idle || !failed(cupsCancelJob2(http, job.dest, job.id, 0));
        }
        // Ended.
        return true;
    });
    cupsFreeJobs(count, jobs);
    LeftBehind::jobs().giveBack(left);
}

} // namespace

QList<Printer> printers(Conversation& conversation)
{
    struct Found
    {
        Conversation& conversation;
        QList<Printer> printers;
    } found{conversation, {}};
    const Probe probe(conversation);
    // Long enough for printers on the network to answer; the service's own queues come at once.
    constexpr int DiscoveryMs = 1000;
    const int listed = cupsEnumDests(
        CUPS_DEST_FLAGS_NONE, DiscoveryMs, conversation.cancelFlag(), 0, 0,
        [](void* data, unsigned flags, cups_dest_t* dest) {
            auto& list = *static_cast<Found*>(data);
            list.conversation.heard();
            const QString name = destName(*dest);
            list.printers.removeIf([&](const Printer& printer) { return printer.name == name; });
            if (!(flags & CUPS_DEST_FLAGS_REMOVED)) {
                const char* info = cupsGetOption("printer-info", dest->num_options, dest->options);
                if (!info || !*info)
                    info =
                        cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
                Printer printer;
                printer.name = name;
                printer.description = QString::fromUtf8(info);
                printer.isDefault = dest->is_default != 0;
                const char* state =
                    cupsGetOption("printer-state", dest->num_options, dest->options);
                switch (state ? QByteArray(state).toInt() : 0) {
                case IPP_PSTATE_IDLE:
                    printer.state = Printer::State::Idle;
                    break;
                case IPP_PSTATE_PROCESSING:
                    printer.state = Printer::State::Processing;
                    break;
                case IPP_PSTATE_STOPPED:
                    printer.state = Printer::State::Stopped;
                    break;
                default:
                    break;
                }
                printer.location = QString::fromUtf8(
                    cupsGetOption("printer-location", dest->num_options, dest->options));
                list.printers.append(printer);
            }
            return list.conversation.givenUp() ? 0 : 1;
        },
        &found);
    conversation.heard();
    // No service running, or none installed, is an answer: setup still prints to a file. One
    // that has gone silent is not.
    if (const ipp_status_t status = cupsLastError(); !listed && failed(status) &&
                                                     status != IPP_STATUS_ERROR_NOT_FOUND &&
                                                     status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        throw PrinterError(u"the print service does not list its printers: "_s + lastError());
    return found.printers;
}

Choices choices(const QString& name, Conversation& conversation)
{
    Silence silence(conversation);
    const Probe probe(conversation);
    const Connection service = connectToService(conversation, silence);
    const Dest dest = findDest(service.get(), name, conversation, silence);
    const Connected printer = connectToDest(service.get(), dest.get(), conversation, silence);
    http_t* http = printer.http;
    cups_dinfo_t* info = printer.info.get();

    Choices result;
    const int count = cupsGetDestMediaCount(http, dest.get(), info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size = {};
        if (!cupsGetDestMediaByIndex(http, dest.get(), info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
            size.width <= 0 || size.length <= 0)
            continue;
        Paper paper{QString::fromUtf8(size.media), size.width, size.length};
        // A driver gives its sizes in points, a little off the standard's: A4 as 209.9 mm.
        if (const pwg_media_t* standard = pwgMediaForPWG(size.media))
            std::tie(paper.width, paper.length) = std::pair(standard->width, standard->length);
        // Named as a job names it.
        if (const QByteArray listed = listedMedia(http, dest.get(), info, paper); !listed.isEmpty())
            paper.media = QString::fromUtf8(listed);
        // Only a paper that holds the whole page.
        if (!holdsThePage(paper) ||
            std::any_of(result.papers.cbegin(), result.papers.cend(),
                        [&](const Paper& p) { return p.media == paper.media; }))
            continue;
        result.papers.append(paper);
    }
    if (result.papers.isEmpty())
        result.papers.append(Paper::a4());
    result.defaultPaper = result.papers.first();
    for (const Paper& paper : std::as_const(result.papers)) {
        if (paper.sameSize(Paper::a4()))
            result.defaultPaper = paper;
    }
    // The destination's own default, where it holds the page.
    if (ipp_attribute_t* media = cupsFindDestDefault(http, dest.get(), info, CUPS_MEDIA)) {
        const QString wanted = QString::fromUtf8(ippGetString(media, 0, nullptr));
        for (const Paper& paper : std::as_const(result.papers)) {
            if (paper.media == wanted)
                result.defaultPaper = paper;
        }
    }

    result.twoSided = supports(http, dest.get(), info, CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT);
    if (ipp_attribute_t* sides = cupsFindDestDefault(http, dest.get(), info, CUPS_SIDES)) {
        const QByteArray keyword = ippGetString(sides, 0, nullptr);
        for (const Sides each : {Sides::OneSided, Sides::LongEdge, Sides::ShortEdge}) {
            if (keyword == sidesKeyword(each))
                result.defaultSides = each;
        }
    }
    result.colour = supports(http, dest.get(), info, CUPS_PRINT_COLOR_MODE, "color");
    result.monochrome = supports(http, dest.get(), info, CUPS_PRINT_COLOR_MODE, "monochrome");
    if (ipp_attribute_t* mode = cupsFindDestDefault(http, dest.get(), info, CUPS_PRINT_COLOR_MODE))
        result.defaultColourMode = qstrcmp(ippGetString(mode, 0, nullptr), "monochrome") == 0
                                       ? ColourMode::Monochrome
                                       : ColourMode::Colour;
    conversation.heard();
    silence.check();
    return result;
}

void print(const PrintSettings& settings, const QString& title, Conversation& conversation)
{
    Silence silence(conversation);
    std::optional<Probe> probe(std::in_place, conversation);
    const Connection service = connectToService(conversation, silence);
    const Dest dest = findDest(
        service.get(), settings.target == PrintSettings::Target::Queue ? settings.queue : QString(),
        conversation, silence);
    // Before the first output: the printer is there and takes a job now. The window draws the
    // page while the job is made.
    checkTakesJobs(*dest);
    conversation.askForDocument();

    const Connected printer = connectToDest(service.get(), dest.get(), conversation, silence);
    http_t* http = printer.http;
    cups_dinfo_t* info = printer.info.get();

    Options options;
    const QByteArray media = mediaName(http, dest.get(), info, settings.paper);
    options.add(CUPS_MEDIA, media.constData());
    const char* orientation = settings.orientation == QPageLayout::Landscape
                                  ? CUPS_ORIENTATION_LANDSCAPE
                                  : CUPS_ORIENTATION_PORTRAIT;
    if (supports(http, dest.get(), info, CUPS_ORIENTATION, orientation))
        options.add(CUPS_ORIENTATION, orientation);
    if (settings.sides &&
        supports(http, dest.get(), info, CUPS_SIDES, sidesKeyword(*settings.sides)))
        options.add(CUPS_SIDES, sidesKeyword(*settings.sides));
    if (settings.colourMode && supports(http, dest.get(), info, CUPS_PRINT_COLOR_MODE,
                                        colourKeyword(*settings.colourMode)))
        options.add(CUPS_PRINT_COLOR_MODE, colourKeyword(*settings.colourMode));

    // Held until the whole document is there and the job is released: a hand-over cut off
    // anywhere before the release prints nothing, whatever the service does with what it had.
    // A destination that holds every job itself (a print-release station) keeps it held as it
    // would any job, until someone releases it there.
    const QByteArray queueHold = defaultHold(http, dest.get(), info);
    const bool ownHold = queueHold.isEmpty() || queueHold == "no-hold";
    options.add("job-hold-until", ownHold ? "indefinite" : queueHold.constData());

    const QByteArray name = title.toUtf8();
    int job = 0;
    // The create is not cut short when the window gives up: the service may make the job all
    // the same, and only its answer names the job, to be settled. Its wait ends by the silence
    // limit as any other.
    conversation.forget(http);
    const ipp_status_t created = cupsCreateDestJob(http, dest.get(), info, &job, name.constData(),
                                                   options.count(), options.options());
    conversation.interruptOnGiveUp(http, [http] { httpShutdown(http); });
    conversation.heard();
    // After a wait that gave up, libcups may report the last success it saw: the outcome is not
    // known then, and the job, if made, is settled as after any failure.
    const bool unknown = silence.gaveUp() || conversation.givenUp();
    if (failed(created) || job <= 0 || unknown) {
        // A create that gave up may still have made the job.
        if (job > 0 && settle(dest.get(), job, conversation))
            return;
        throw PrinterError(u"the job was not created: "_s + lastError());
    }

    try {
        const QByteArray document = conversation.document();
        if (cupsStartDestDocument(http, dest.get(), info, job, name.constData(), CUPS_FORMAT_PDF, 0,
                                  nullptr, 1) != HTTP_STATUS_CONTINUE)
            throw PrinterError(u"the document was not taken: "_s + lastError());
        silence.check();
        constexpr qsizetype Chunk = 64 * 1024;
        for (qsizetype at = 0; at < document.size(); at += Chunk) {
            if (cupsWriteRequestData(http, document.constData() + at,
                                     size_t(qMin(Chunk, document.size() - at))) !=
                HTTP_STATUS_CONTINUE)
                throw PrinterError(u"the document was not taken whole: "_s + lastError());
            silence.check();
            conversation.heard();
        }
        const ipp_status_t taken = cupsFinishDestDocument(http, dest.get(), info);
        conversation.heard();
        silence.check();
        if (failed(taken))
            throw PrinterError(u"the document was not taken whole: "_s + lastError());
        if (ownHold)
            release(http, *dest, job);
        conversation.heard();
        silence.check();
    } catch (const PrinterError&) {
        if (settle(dest.get(), job, conversation))
            return;
        throw;
    }
    // The sheet is on its way; what earlier prints left behind goes now.
    conversation.finished();
    probe.reset();
    if (!silence.gaveUp() && !conversation.givenUp())
        cancelLeftBehind(service.get());
}

} // namespace print::service

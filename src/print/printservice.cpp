#include "printservice.h"

#include "printererror.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

// The functions of libcups that the checks use, found when printing first needs them: linked
// into the program, the library and the seventeen it brings would load at every start.
struct Cups
{
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSetServer) setServer = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::httpClose) close = nullptr;
    decltype(&::httpAssembleURIf) assembleUri = nullptr;
    decltype(&::ippNew) newMessage = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    decltype(&::ippAddString) addString = nullptr;
    decltype(&::ippAddStrings) addStrings = nullptr;
    decltype(&::ippValidateAttributes) validate = nullptr;
    decltype(&::ippDelete) deleteMessage = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::ippGetStatusCode) statusCode = nullptr;
    decltype(&::ippFindAttribute) findAttribute = nullptr;
    decltype(&::ippGetInteger) getInteger = nullptr;
    decltype(&::ippGetBoolean) getBoolean = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
};

template <typename Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Cups> load()
{
    // The same library that Qt's CUPS print plug-in loads, so both share one state per thread.
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    Cups cups;
    const bool complete = resolve(library, "cupsServer", cups.server) &&
                          resolve(library, "cupsSetServer", cups.setServer) &&
                          resolve(library, "ippPort", cups.port) &&
                          resolve(library, "cupsEncryption", cups.encryption) &&
                          resolve(library, "httpConnect2", cups.connect) &&
                          resolve(library, "httpSetTimeout", cups.setTimeout) &&
                          resolve(library, "httpClose", cups.close) &&
                          resolve(library, "httpAssembleURIf", cups.assembleUri) &&
                          resolve(library, "ippNew", cups.newMessage) &&
                          resolve(library, "ippNewRequest", cups.newRequest) &&
                          resolve(library, "ippAddString", cups.addString) &&
                          resolve(library, "ippAddStrings", cups.addStrings) &&
                          resolve(library, "ippValidateAttributes", cups.validate) &&
                          resolve(library, "ippDelete", cups.deleteMessage) &&
                          resolve(library, "cupsDoRequest", cups.doRequest) &&
                          resolve(library, "ippGetStatusCode", cups.statusCode) &&
                          resolve(library, "ippFindAttribute", cups.findAttribute) &&
                          resolve(library, "ippGetInteger", cups.getInteger) &&
                          resolve(library, "ippGetBoolean", cups.getBoolean) &&
                          resolve(library, "cupsLastError", cups.lastError) &&
                          resolve(library, "cupsLastErrorString", cups.lastErrorString) &&
                          resolve(library, "cupsGetNamedDest", cups.getNamedDest) &&
                          resolve(library, "cupsGetOption", cups.getOption) &&
                          resolve(library, "cupsFreeDests", cups.freeDests);
    if (!complete)
        return std::nullopt;
    return cups;
}

// Null where libcups is not installed; Qt then has no CUPS support either.
const Cups* cups()
{
    static const std::optional<Cups> loaded = load();
    return loaded ? &*loaded : nullptr;
}

QString lastError(const Cups& cups)
{
    return QString::fromUtf8(cups.lastErrorString());
}

struct CloseConnection
{
    const Cups* cups;
    void operator()(http_t* http) const { cups->close(http); }
};
using Connection = std::unique_ptr<http_t, CloseConnection>;

struct DeleteMessage
{
    const Cups* cups;
    void operator()(ipp_t* message) const { cups->deleteMessage(message); }
};
using Message = std::unique_ptr<ipp_t, DeleteMessage>;

// A connection of our own whose every wait ends after TimeoutMs. Null when nothing listens
// where the service should be; throws when something is there but does not answer.
Connection connect(const Cups& cups)
{
    QElapsedTimer timer;
    timer.start();
    Connection http(cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(),
                                 1, TimeoutMs, nullptr),
                    CloseConnection{&cups});
    if (!http) {
        if (timer.hasExpired(TimeoutMs / 2))
            throw PrinterError(u"the print service does not answer: "_s +
                               QString::fromUtf8(cups.server()));
        return http;
    }
    // No callback: a wait that runs out fails the request.
    cups.setTimeout(http.get(), TimeoutMs / 1000.0, nullptr, nullptr);
    return http;
}

// Sends the request on the connection; a request that gets no answer in time throws.
Message ask(const Cups& cups, http_t* http, ipp_t* request)
{
    Message response(cups.doRequest(http, request, "/"), DeleteMessage{&cups});
    if (!response && cups.lastError() != IPP_STATUS_ERROR_NOT_FOUND)
        throw PrinterError(u"the print service does not answer: "_s + lastError(cups));
    return response;
}

struct QueueState
{
    bool found = false;
    bool stopped = false;
    bool refusing = false;
};

QueueState queueState(const Cups& cups, http_t* http, const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    cups.assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.port(),
                     "/printers/%s", queue.constData());
    ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    int(std::size(wanted)), nullptr, wanted);
    const Message response = ask(cups, http, request);
    QueueState state;
    if (!response || cups.statusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return state;
    state.found = true;
    if (ipp_attribute_t* attribute =
            cups.findAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        state.stopped = cups.getInteger(attribute, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* attribute =
            cups.findAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.refusing = !cups.getBoolean(attribute, 0);
    return state;
}

// A printer that the service offers without having set it up yet (found on the network).
QueueState offeredState(const Cups& cups, const QByteArray& queue, const QByteArray& instance)
{
    QueueState state;
    cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                          instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return state;
    state.found = true;
    const char* printerState = cups.getOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    state.stopped = printerState && QByteArray(printerState).toInt() == IPP_PSTATE_STOPPED;
    state.refusing = accepting && qstrcmp(accepting, "false") == 0;
    cups.freeDests(1, dest);
    return state;
}

} // namespace

void checkAnswers()
{
    const Cups* library = cups();
    if (!library)
        return;
    const Connection http = connect(*library);
    if (!http)
        return;
    ipp_t* request = library->newRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char* const wanted[] = {"printer-name"};
    library->addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        int(std::size(wanted)), nullptr, wanted);
    ask(*library, http.get(), request);
}

void checkReady(const QPrinter& printer)
{
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        // With no printer installed the print dialog can leave a folder as the file name.
        if (QFileInfo(file).isDir())
            throw PrinterError(u"the output file is a folder: "_s + file);
        return;
    }
    // With no queue at all QPrinter falls back to PDF output without a file.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        throw PrinterError(u"no printer"_s);

    // Qt names an instance of a queue "queue/instance".
    const QString name = printer.printerName();
    const qsizetype slash = name.indexOf(u'/');
    const QByteArray queue = (slash < 0 ? name : name.left(slash)).toLocal8Bit();
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toLocal8Bit();
    if (queue.isEmpty())
        throw PrinterError(u"no printer"_s);

    const Cups* library = cups();
    if (!library)
        throw PrinterError(u"no print service"_s);
    const Connection http = connect(*library);
    if (!http)
        throw PrinterError(u"the print service is not running: "_s +
                           QString::fromUtf8(library->server()));
    QueueState state = queueState(*library, http.get(), queue);
    // The service has just answered, so its own lookup does not hang.
    if (!state.found)
        state = offeredState(*library, queue, instance);
    if (!state.found)
        throw PrinterError(u"no such printer: "_s + name + u" ("_s + lastError(*library) + u')');
    if (state.stopped)
        throw PrinterError(u"the printer is stopped: "_s + name);
    if (state.refusing)
        throw PrinterError(u"the printer does not accept jobs: "_s + name);
}

void expectHandover()
{
    const Cups* library = cups();
    if (!library)
        throw PrinterError(u"no print service"_s);
    // Qt hands the job over with no limit on the wait.
    checkAnswers();
    // Leaves a known error as the thread's last CUPS status, so that a hand-over which never
    // reached the service cannot pass for one that succeeded.
    ipp_t* request = library->newMessage();
    library->addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "likozor-handover", nullptr,
                       "not handed over");
    library->validate(request);
    library->deleteMessage(request);
}

void checkHandedOver()
{
    const Cups* library = cups();
    if (!library)
        throw PrinterError(u"no print service"_s);
    if (library->lastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw PrinterError(u"the job was not handed over: "_s + lastError(*library));
}

Detached::Detached()
{
    // Under a regular file, so that no socket can ever be there.
    if (const Cups* library = cups())
        library->setServer("/dev/null/likozor-detached");
}

Detached::~Detached()
{
    // Back to the service that the environment and the client settings name.
    if (const Cups* library = cups())
        library->setServer(nullptr);
}

} // namespace print::service

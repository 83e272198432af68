/*
 * Opens libcups at run time and fills a table of function pointers by symbol name, all or nothing:
 * a single unresolved name drops the table in favour of a message. The first call of cups() or
 * cupsProblem() does the loading, and later calls read that same outcome, so a failed load is not
 * tried again.
 */
#include "cupslibrary.h"

#include <QLibrary>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

class Resolver
{
public:
    explicit Resolver(QLibrary& library)
        : m_library(library)
    {
    }

    // The pointer type is deduced from the member being filled. A missing name leaves it null and
    // is noted, and the lookups go on, so that the message can list all that are missing.
    template <typename Function> void operator()(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(m_library.resolve(name));
        if (!function)
            m_missing << QString::fromLatin1(name);
    }

    QStringList missing() const { return m_missing; }

private:
    QLibrary& m_library;
    QStringList m_missing;
};

} // namespace

LoadedCups loadCups(const QString& fileName)
{
    // The same library (and so the same per-thread state) as Qt's CUPS print support.
    QLibrary library(fileName, 2);
    // A path or a full file name is taken as it stands, which drops the version 2 given above; a
    // bare name such as "cups" keeps it and is looked up on Linux as libcups.so.2.
    if (fileName.contains(u'/') || fileName.contains(u".so"_s))
        library.setFileName(fileName);
    // Binds every symbol at load time, so a library with an unresolvable dependency fails in
    // load() and not at some later call in the middle of printing.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return {std::nullopt, u"libcups is not installed: "_s + library.errorString()};

    CupsLibrary cups;
    Resolver resolve(library);
    resolve("cupsServer", cups.server);
    resolve("cupsSetServer", cups.setServer);
    resolve("cupsUser", cups.user);
    resolve("ippPort", cups.port);
    resolve("cupsEncryption", cups.encryption);
    resolve("httpConnect2", cups.connect);
    resolve("httpSetTimeout", cups.setTimeout);
    resolve("httpClose", cups.close);
    resolve("httpAssembleURIf", cups.assembleUri);
    resolve("ippNewRequest", cups.newRequest);
    resolve("ippAddString", cups.addString);
    resolve("ippAddStrings", cups.addStrings);
    resolve("ippAddInteger", cups.addInteger);
    resolve("ippDelete", cups.deleteMessage);
    resolve("cupsDoRequest", cups.doRequest);
    resolve("ippGetStatusCode", cups.statusCode);
    resolve("ippFindAttribute", cups.findAttribute);
    resolve("ippGetInteger", cups.getInteger);
    resolve("ippGetBoolean", cups.getBoolean);
    resolve("ippGetString", cups.getString);
    resolve("cupsLastError", cups.lastError);
    resolve("cupsLastErrorString", cups.lastErrorString);
    resolve("cupsGetNamedDest", cups.getNamedDest);
    resolve("cupsGetOption", cups.getOption);
    resolve("cupsAddOption", cups.addOption);
    resolve("cupsFreeOptions", cups.freeOptions);
    resolve("cupsFreeDests", cups.freeDests);
    resolve("cupsEncodeOptions2", cups.encodeOptions);
    resolve("cupsStartDocument", cups.startDocument);
    resolve("cupsWriteRequestData", cups.writeRequestData);
    resolve("cupsFinishDocument", cups.finishDocument);
    resolve("_cupsConnect", cups.defaultConnection);
    // With only ippPort absent, the message is the file name followed by "lacks ippPort". loaded()
    // searches for the word "lacks" to decide on its warning, so the two wordings must change
    // together.
    if (const QStringList missing = resolve.missing(); !missing.isEmpty()) {
        return {std::nullopt, u"%1 lacks %2"_s.arg(library.fileName(), missing.join(u", "_s))};
    }
    // Stays loaded for the run: Qt's print support holds it too.
    return {cups, {}};
}

namespace {

const LoadedCups& loaded()
{
    // A function-local static is initialised once, even when threads make the first call together.
    static const LoadedCups theLibrary = [] {
        LoadedCups result = loadCups(u"cups"_s);
        // A library without one of these functions is a broken installation, not a missing
        // printer: say which, once.
        if (!result.library && result.problem.contains(u" lacks "_s))
            qWarning("Ликозор cannot print: %s", qPrintable(result.problem));
        return result;
    }();
    return theLibrary;
}

} // namespace

const CupsLibrary* cups()
{
    // Points into that static, so callers may keep the pointer and must not free it.
    return loaded().library ? &*loaded().library : nullptr;
}

QString cupsProblem()
{
    return loaded().problem;
}

} // namespace print::service

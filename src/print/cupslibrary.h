#pragma once

#include <QString>

#include <cups/cups.h>

#include <optional>

// libcups, loaded when printing first needs it: linked into the program, the library and the
// ones it brings would load at every start. Every function is looked up by name, and a
// library that lacks one is reported by that name.
namespace print::service {

struct CupsLibrary
{
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSetServer) setServer = nullptr;
    decltype(&::cupsUser) user = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::httpClose) close = nullptr;
    decltype(&::httpAssembleURIf) assembleUri = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    decltype(&::ippAddString) addString = nullptr;
    decltype(&::ippAddStrings) addStrings = nullptr;
    decltype(&::ippAddInteger) addInteger = nullptr;
    decltype(&::ippDelete) deleteMessage = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::ippGetStatusCode) statusCode = nullptr;
    decltype(&::ippFindAttribute) findAttribute = nullptr;
    decltype(&::ippGetInteger) getInteger = nullptr;
    decltype(&::ippGetBoolean) getBoolean = nullptr;
    decltype(&::ippGetString) getString = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsEncodeOptions2) encodeOptions = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    // The connection that requests without one of their own use on the calling thread, which
    // is the one Qt's print support uses. Not among libcups' documented functions.
    using DefaultConnection = http_t* (*)();
    DefaultConnection defaultConnection = nullptr;
};

struct LoadedCups
{
    std::optional<CupsLibrary> library;
    // Why there is none: not installed, or the name of a function it lacks.
    QString problem;
};

// Loads the library from the given file (for tests), or the one Qt's CUPS support loads.
LoadedCups loadCups(const QString& fileName);

// The library of the run, loaded at the first call; null where it cannot be used, and then
// cupsProblem() says why.
const CupsLibrary* cups();
QString cupsProblem();

} // namespace print::service

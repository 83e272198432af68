#pragma once

#include "printservice.h"
#include "secret.h"

#include <QString>

// The print service's calls live in a module of their own, loaded on the first print or printer
// setup, so that a survey that never prints never maps libcups and what it pulls in (GnuTLS,
// Kerberos, Avahi's client). The functions of printservice.h load it and call through it.
namespace print::service {

// What a print server that asks for a password says, for the user to answer.
struct PasswordRequest
{
    // The queue it is about, or empty where the request names none.
    QString printer;
    QString host;
    // The user name the request goes under; the answer may change it.
    QString user;
    // The last pair given was refused.
    bool refused = false;
};

// Asks the user, on the work's thread, for the name and password a print server wants; returns
// whether the user gave them.
using PasswordAsker = bool (*)(void* context, PasswordRequest& request, Secret& password);

// How many times one conversation asks the user, a refused password included.
inline constexpr int PasswordMostAsks = 3;

// The calls the module gives; the module's one exported symbol returns them.
struct Calls
{
    QList<Printer> (*printers)(Conversation& conversation);
    Choices (*choices)(const QString& name, Conversation& conversation);
    void (*print)(const PrintSettings& settings, const QString& title, Conversation& conversation);
    // From the call on, until endPasswords, the calling thread's requests ask `asker` for a
    // password a server wants; returns what endPasswords takes.
    void* (*beginPasswords)(PasswordAsker asker, void* context, const QString& printer);
    void (*endPasswords)(void* begun);
    // Forgets every password the run has kept.
    void (*forgetPasswords)();
    // The print service's address as libcups has it now: its host or socket, and its port.
    QByteArray (*serviceAddress)();
};

// The module's calls, the module loaded at the first; throws PrinterError where it cannot be.
const Calls& calls();

// The print service's address (Calls::serviceAddress) once the module is loaded, else empty:
// asks nothing of the service and loads nothing.
QByteArray loadedServiceAddress();

// The name of the module's one exported function, which returns its Calls.
inline constexpr char CallsSymbol[] = "likozor_print_service_calls";
using CallsFunction = const Calls* (*)();

// The module the program loads: the one installed with it, or, run from the build tree, the
// one built beside it.
QString moduleFile();
// For tests: loads the given file instead from now on (a missing or broken module ends a
// print in the warning).
void setModuleFile(const QString& file);

} // namespace print::service

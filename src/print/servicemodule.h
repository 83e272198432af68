#pragma once

#include "printservice.h"

#include <QString>

// The print service's calls live in a module of their own, loaded on the first print or printer
// setup, so that a survey that never prints never maps libcups and what it pulls in (GnuTLS,
// Kerberos, Avahi's client). The functions of printservice.h load it and call through it.
namespace print::service {

// The calls the module gives; the module's one exported symbol returns them.
struct Calls
{
    QList<Printer> (*printers)(Conversation& conversation);
    Choices (*choices)(const QString& name, Conversation& conversation);
    void (*print)(const PrintSettings& settings, const QString& title, Conversation& conversation);
};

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

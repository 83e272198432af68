#include "servicemodule.h"

#include "printererror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

std::mutex moduleMutex;
QString chosenFile;
const Calls* loaded = nullptr;

QString defaultFile()
{
    const QString installed = QStringLiteral(LIKOZOR_PRINT_MODULE_INSTALLED);
#ifdef LIKOZOR_PRINT_MODULE_BUILT
    // A program run from the build tree takes the module built with it, never an installed one
    // of another version.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString installedProgram =
        QFileInfo(QStringLiteral(LIKOZOR_INSTALLED_PROGRAM)).canonicalFilePath();
    if (installedProgram.isEmpty() || program != installedProgram)
        return QStringLiteral(LIKOZOR_PRINT_MODULE_BUILT);
#endif
    return installed;
}

} // namespace

// Loads the module once; a module that could not be loaded is tried again at the next call,
// so that installing it mends the program without a restart.
const Calls& calls()
{
    const std::lock_guard lock(moduleMutex);
    if (loaded)
        return *loaded;
    const QString file = chosenFile.isEmpty() ? defaultFile() : chosenFile;
    // Kept loaded for the rest of the run, and never destroyed: its threads may still be
    // ending a given-up print as the program ends.
    static auto* const libraries = new std::vector<std::unique_ptr<QLibrary>>;
    auto* library = libraries->emplace_back(std::make_unique<QLibrary>(file)).get();
    // Every symbol bound as it loads: one the program lacks fails here, not at a later call.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto function = reinterpret_cast<CallsFunction>(library->resolve(CallsSymbol));
    const Calls* given = function ? function() : nullptr;
    if (!given || !given->printers || !given->choices || !given->print || !given->beginPasswords ||
        !given->endPasswords || !given->forgetPasswords) {
        const QString reason = library->errorString();
        library->unload();
        libraries->pop_back();
        throw PrinterError(u"the print service's module cannot be loaded: "_s + file + u": "_s +
                           reason);
    }
    loaded = given;
    return *loaded;
}

QByteArray loadedServiceAddress()
{
    const Calls* known = nullptr;
    {
        const std::lock_guard lock(moduleMutex);
        known = loaded;
    }
    return known ? known->serviceAddress() : QByteArray();
}

QString moduleFile()
{
    const std::lock_guard lock(moduleMutex);
    return chosenFile.isEmpty() ? defaultFile() : chosenFile;
}

void setModuleFile(const QString& file)
{
    const std::lock_guard lock(moduleMutex);
    chosenFile = file;
    loaded = nullptr;
}

QList<Printer> printers(Conversation& conversation)
{
    return calls().printers(conversation);
}

Choices choices(const QString& name, Conversation& conversation)
{
    return calls().choices(name, conversation);
}

void print(const PrintSettings& settings, const QString& title, Conversation& conversation)
{
    calls().print(settings, title, conversation);
}

} // namespace print::service

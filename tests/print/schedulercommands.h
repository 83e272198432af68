#pragma once

#include <QString>
#include <QStringList>

// The test's scheduler (cups-harness.sh) managed through CUPS's own commands, as its
// administrator would.
namespace schedulercommands {

// Runs a command such as lpadmin or cancel against the scheduler; false, with a warning
// carrying its error output, when it fails or takes over 30 s.
bool run(const QString& program, const QStringList& arguments);
// Adds and enables a queue on the harness's PDF device and model.
bool addQueue(const QString& name);

} // namespace schedulercommands

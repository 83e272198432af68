#pragma once

#include <QStringList>

// The widget styles a suite runs under: every one installed on this machine.
namespace fixture {

// The keys of the styles Qt finds here (Fusion and Windows always, Breeze where KDE's style is
// installed, and any other style plugin), less qt6ct's, which stands over one of the others as
// its own settings say.
QStringList installedStyles();

// Makes the named style the application's, as the program's start-up makes the desktop's.
void useStyle(const QString& key);

} // namespace fixture

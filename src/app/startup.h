#pragma once

#include <memory>

class QApplication;
class MainFrm;

namespace forms {
class Form;
}

namespace app {

// Russian locale and Qt's Russian translations, and the fonts the designs name.
void prepareApplication(QApplication& application);

// Registers every child form of the survey under its name.
void registerForms();

// The result sheet, made to read the answers from the survey's pages.
forms::Form* createSheet();

// What the program does before its first window: fills the month table and registers the
// forms. Once per process.
void startUp();

// How the main window comes up: maximised as the program asks, or at its restored size, as
// on a window system that does not maximise a window before it is first shown.
enum class FirstShow
{
    Maximised,
    Restored
};

// The main window as the program opens it: loaded, the respondent page shown and centred,
// maximised. Shared by Main and the tests, so that both open it the same way.
std::unique_ptr<MainFrm> openMainWindow(FirstShow firstShow = FirstShow::Maximised);

// SIGTERM, SIGINT and SIGHUP end the program as closing the main window does, instead of the
// process at once, in whatever wait or window it is: the windows go, the event loops end, and
// a print on its way cancels its job before Main returns. A second of them meanwhile ends the
// process at once.
void endOnSignals();

} // namespace app

// The program's own first code: fills the month table and opens the main window.
int Main();

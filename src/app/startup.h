#pragma once

class QApplication;

namespace app {

// Russian locale and Qt's Russian translations, and the fonts the designs name.
void prepareApplication(QApplication& application);

// Registers every child form of the survey under its name.
void registerForms();

} // namespace app

// The program's own first code: fills the month table and opens the main window.
int Main();

#pragma once

#include <app/mainfrm.h>

#include <QPushButton>
#include <QStringList>

#include <memory>

class QWidget;

// The program's main window, opened as at start-up: the respondent page is shown and centred,
// and every other page and the sheet are loaded, hidden. Every form goes with the fixture.
class Survey final
{
public:
    // Once per test program: locale, fonts and the forms registered by name.
    static void prepare();

    Survey();
    ~Survey();

    MainFrm& main() { return *m_main; }
    // Both routes of each command agree and are as given.
    bool commandsEnabled(bool newSurvey, bool print) const;
    // Names of the forms the respondent sees; one at a time in a working survey.
    QStringList shownForms() const;

    // Types text as key presses without moving the focus, so tests see where the pages put it.
    static void type(QWidget* widget, const QString& text);
    // Answers a page so that its forward button comes on, the way a respondent would.
    static void answer(const QString& page);
    // Waits for the page's completion rule to allow the forward step, then clicks it.
    static void goForward(const QString& page);
    // Answers and leaves each page from the respondent page up to the named one, now shown.
    static void walkTo(const QString& page);

    static QPushButton* forwardButton(const QString& page);
    static QPushButton* backButton(const QString& page);

private:
    std::unique_ptr<MainFrm> m_main;
};

#pragma once

#include <QStringList>

#include <memory>

class MainFrm;

// The program's main window, opened by the program's own start-up: the respondent page is
// shown and centred, every other page and the sheet loaded and hidden.
namespace fixture {

// Once per test program, before the first window: the application's locale and fonts, the
// month table and the forms, and no modal window without an answer set by the test.
void prepare();

class MainWindow final
{
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    enum class State
    {
        Maximised, // as the program starts
        Restored   // at its restored size, as a window system that does not maximise it
                   // shows it first
    };
    // Opens it as the program starts, and waits until it is on screen and active.
    bool open(State state = State::Maximised);
    // Closes it with every form, and runs the deletes it left.
    void close();

    MainFrm* get() const { return m_main.get(); }
    MainFrm* operator->() const { return m_main.get(); }
    MainFrm& operator*() const { return *m_main; }

    // The new-survey and print commands are as given, by both their routes.
    bool commandsEnabled(bool newSurvey, bool print) const;
    // Names of the forms the respondent sees; one at a time in a working survey.
    static QStringList shownForms();

private:
    std::unique_ptr<MainFrm> m_main;
};

} // namespace fixture

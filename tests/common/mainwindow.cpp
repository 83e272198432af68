/*
 * Opens the program's main window for a test, tears it down again and reports what the respondent
 * would see. The process is prepared once, then each window is opened, waited for and closed.
 * Closing a window that was never opened, or is closed already, does nothing to it, so the
 * destructor can repeat a test's own close.
 */
#include "mainwindow.h"

#include "modalanswers.h"

#include <app/mainfrm.h>
#include <app/startup.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace fixture {

void prepare()
{
    app::prepareApplication(*qApp);
    // Set before start-up, so that a modal window opened by start-up itself is caught too.
    fixture::requireModalAnswers();
    app::startUp();
}

MainWindow::MainWindow() = default;

MainWindow::~MainWindow()
{
    close();
}

bool MainWindow::open(State state)
{
    m_main = app::openMainWindow(state == State::Maximised ? app::FirstShow::Maximised
                                                           : app::FirstShow::Restored);
    if (!QTest::qWaitForWindowExposed(m_main.get()))
        return false;
    m_main->activateWindow();
    return QTest::qWaitForWindowActive(m_main.get());
}

void MainWindow::close()
{
    m_main.reset();
    // Objects given to deleteLater would otherwise stay until an event loop runs, perhaps in the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool MainWindow::commandsEnabled(bool newSurvey, bool print) const
{
    return m_main->toolbar()->widgetForAction(m_main->NewTest)->isEnabled() == newSurvey &&
           m_main->NewTest->isEnabled() == newSurvey &&
           m_main->toolbar()->widgetForAction(m_main->PrintResult)->isEnabled() == print &&
           m_main->PrintResult->isEnabled() == print;
}

QStringList MainWindow::shownForms()
{
    forms::Forms& runtime = forms::Forms::instance();
    QStringList names = wizard::pageNames();
    names.append(u"PrintFrm"_s);
    QStringList shown;
    for (const QString& name : std::as_const(names)) {
        // isLoaded is asked first because taking a reference to a form loads it.
        if (runtime.isLoaded(name) && runtime.form(name).isShown())
            shown.append(name);
    }
    return shown;
}

} // namespace fixture

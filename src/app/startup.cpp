#include "startup.h"

#include "iconcachestyle.h"
#include "mainfrm.h"

#include <core/mainmdl.h>
#include <forms/forms.h>
#include <sheet/printfrm.h>
#include <wizard/wizard.h>

#include <print/conversation.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace app {

namespace {

int signalSocket[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;

void onEndingSignal(int number)
{
    // A second request to end, while the first is being carried out (a print on its way
    // settling its job), ends the program at once, as that signal would by itself.
    if (signalled) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    signalled = 1;
    const int saved = errno;
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop takes it from here.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
    errno = saved;
}

// Ends the program as closing its main window does, whatever window or wait is open: every
// event loop ends at once (a print on its way gives up and cancels its job before Main
// returns). The windows go first, so that nothing stands on the screen meanwhile.
void endNow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QGuiApplication::sync();
    QCoreApplication::exit(0);
}

} // namespace

void endOnSignals()
{
    if (signalSocket[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSocket) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t taken = ::read(signalSocket[1], &byte, 1);
        endNow();
    });
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void prepareApplication(QApplication& application)
{
    application.setApplicationName(u"likozor"_s);
    application.setDesktopFileName(u"likozor"_s);

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The style Qt chose (the desktop's, -style or QT_STYLE_OVERRIDE), with its icons made once.
    QApplication::setStyle(
        new IconCacheStyle(QStyleFactory::create(QApplication::style()->name())));

    // Metric-compatible faces for the fonts the pages are designed in; left to itself
    // fontconfig would take a much wider face for MS Sans Serif.
    QFont::insertSubstitutions(u"MS Sans Serif"_s, {u"Liberation Sans"_s, u"Arial"_s});
    QFont::insertSubstitutions(u"Arial"_s, {u"Liberation Sans"_s});
    QFont::insertSubstitutions(u"Times New Roman"_s, {u"Liberation Serif"_s});
    QApplication::setFont(QFont(u"MS Sans Serif"_s, 8));
}

forms::Form* createSheet()
{
    return new PrintFrm({wizard::answers, QString(wizard::pages().front().name)});
}

void registerForms()
{
    wizard::registerPages();
    forms::Forms::instance().registerForm(QString::fromLatin1(PrintFrm::FormName), createSheet);
}

void startUp()
{
    fillMonthNames();
    registerForms();
}

std::unique_ptr<MainFrm> openMainWindow(FirstShow firstShow)
{
    auto mainFrm = std::make_unique<MainFrm>();
    mainFrm->Form_Load();
    if (firstShow == FirstShow::Maximised)
        mainFrm->showMaximisedAtStart();
    else
        mainFrm->show();
    return mainFrm;
}

} // namespace app

int Main()
{
    app::startUp();
    const std::unique_ptr<MainFrm> mainFrm = app::openMainWindow();
    // Ended by the session (logout, kill), the program ends as if closed, but a print on its
    // way first cancels the job it began.
    app::endOnSignals();
    const int status = QApplication::exec();
    print::Conversation::waitForAll(print::Conversation::ExitMs);
    return status;
}

#include "mainfrm.h"

#include "aboutfrm.h"

#include <art/art.h>
#include <forms/controls.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <forms/screenplace.h>
#include <print/printing.h>
#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>
#include <wizard/wizard.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {
// The survey's first page, the respondent's personal data.
QString respondentPage()
{
    return QString(wizard::pages().front().name);
}
} // namespace

MainFrm::MainFrm(QWidget* parent)
    : QMainWindow(parent)
    , m_printing(std::make_unique<print::Printing>(this))
    , m_centring(new forms::FrameCentring(*this))
{
    setObjectName(u"MainFrm"_s);
    setWindowTitle(u"Ликозор"_s);
    setWindowIcon(art::appIcon());

    m_area = new QMdiArea(this);
    m_area->setObjectName(u"ClientArea"_s);
    // The system's application-workspace colour; followed when the scheme changes.
    m_area->setBackground(m_area->palette().brush(QPalette::Dark));
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setAccessibleName(u"Ликозор"_s);
    m_area->installEventFilter(this);
    setCentralWidget(m_area);

    createActions();
    createMenus();
    createToolbar();
    createStatusBar();
    setRestoredGeometry();

    forms::Forms::instance().attach(m_area);
    followForms();
}

void MainFrm::followForms()
{
    const forms::Forms& runtime = forms::Forms::instance();
    const auto is = [](const forms::Form& form, const QString& name) {
        return form.formName() == name;
    };
    connect(&runtime, &forms::Forms::activating, this, [this, is](forms::Form& form) {
        if (is(form, respondentPage()))
            applyCommandRule(CommandRule::TestFrmActivate);
        else if (is(form, QString::fromLatin1(PrintFrm::FormName)))
            applyCommandRule(CommandRule::PrintFrmActivate);
    });
    connect(&runtime, &forms::Forms::deactivating, this, [this, is](forms::Form& form) {
        if (is(form, QString::fromLatin1(PrintFrm::FormName)))
            applyCommandRule(CommandRule::PrintFrmDeactivate);
    });
    connect(&runtime, &forms::Forms::unloading, this, [this, is](forms::Form& form) {
        if (is(form, respondentPage()))
            applyCommandRule(CommandRule::TestFrmUnload);
    });
}

MainFrm::~MainFrm()
{
    forms::Forms::instance().reset();
}

void MainFrm::createActions()
{
    // One action per command, which its menu item and its toolbar button share: the menu shows
    // its text, access key and shortcut, the toolbar its picture, caption and tooltip.
    const auto command = [this](const QString& name, const QString& text, void (MainFrm::*run)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    NewTest = command(u"NewTest"_s, u"&Новый"_s, &MainFrm::NewTest_Click);
    NewTest->setShortcut(QKeySequence(Qt::Key_F3));
    PrintSetup = command(u"PrintSetup"_s, u"Наст&ройка принтера"_s, &MainFrm::PrintSetup_Click);
    PrintResult = command(u"PrintResult"_s, u"&Печатать..."_s, &MainFrm::PrintResult_Click);
    PrintResult->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ExitProgram = command(u"ExitProgram"_s, u"&Выход"_s, &MainFrm::ExitProgram_Click);
    AboutProgram = command(u"AboutProgram"_s, u"&О программе..."_s, &MainFrm::AboutProgram_Click);

    const auto onToolbar = [](QAction* action, art::ToolbarPicture picture, const QString& caption,
                              const QString& tooltip) {
        action->setIcon(art::toolbarIcon(picture));
        // The menu shows no pictures.
        action->setIconVisibleInMenu(false);
        // Set outright: left to itself the caption would be the menu text without "&" and "...".
        action->setIconText(caption);
        action->setToolTip(tooltip);
    };
    onToolbar(NewTest, art::ToolbarPicture::NewSurvey, u"Новый опрос"_s, u" Начать новый опрос "_s);
    onToolbar(PrintSetup, art::ToolbarPicture::PrinterSetup, u"Настройка..."_s,
              u" Настройка принтера "_s);
    onToolbar(PrintResult, art::ToolbarPicture::Print, u"Печатать    "_s, u" Печатать страницу "_s);
    onToolbar(AboutProgram, art::ToolbarPicture::About, u"Справка      "_s, u" О программе "_s);
}

void MainFrm::createMenus()
{
    QMenu* test = menuBar()->addMenu(u"&Опрос"_s);
    test->setObjectName(u"Test"_s);
    test->addAction(NewTest);
    test->addSeparator()->setObjectName(u"separator1"_s);
    test->addAction(PrintSetup);
    test->addAction(PrintResult);
    test->addSeparator()->setObjectName(u"separator2"_s);
    test->addAction(ExitProgram);

    QMenu* help = menuBar()->addMenu(u"&Справка"_s);
    help->setObjectName(u"Help"_s);
    help->addAction(AboutProgram);

    test->setAccessibleName(u"Опрос"_s);
    help->setAccessibleName(u"Справка"_s);
    // Left to itself the menu bar would offer the main window's menu of its bars.
    menuBar()->setContextMenuPolicy(Qt::PreventContextMenu);
}

void MainFrm::createToolbar()
{
    // A screen reader names it by its accessible name (Qt 6.4 took the title for it, 6.8 no
    // longer does).
    Toolbar1 = addToolBar(u"Панель инструментов"_s);
    Toolbar1->setAccessibleName(Toolbar1->windowTitle());
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->toggleViewAction()->setEnabled(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(24, 24));
    // The toolbar's design height, 480 twips.
    Toolbar1->setFixedHeight(forms::toPixels(480));

    // The buttons in order; an empty place is a separator. A button is its command's action,
    // so a click on it runs the command as its menu item does.
    const std::array<QAction*, 6> buttons{NewTest,     nullptr, PrintSetup,
                                          PrintResult, nullptr, AboutProgram};
    // Command buttons share one size, 2699 × 794 hundredths of a millimetre.
    const QSize buttonSize(forms::toPixels(2699 * 1440 / 2540.0),
                           forms::toPixels(794 * 1440 / 2540.0));
    for (QAction* command : buttons) {
        if (!command) {
            Toolbar1->addSeparator();
            continue;
        }
        Toolbar1->addAction(command);
        QWidget* widget = Toolbar1->widgetForAction(command);
        widget->setFixedSize(buttonSize);
        widget->setAccessibleName(command->iconText().trimmed());
        widget->setAccessibleDescription(command->toolTip().trimmed());
    }
    // The toolbar takes its margins from the style as it is made, before it has buttons; asked
    // again now, the application's style leaves the buttons room within the design's height.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(Toolbar1, &styleChange);
}

void MainFrm::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(u"StatusBar1"_s);
    bar->setSizeGripEnabled(true);
    // The status bar's design height, 255 twips.
    bar->setFixedHeight(forms::toPixels(255));
    m_statusPanel = new QLabel(u" Готово"_s, bar);
    m_statusPanel->setTextFormat(Qt::PlainText);
    m_statusPanel->setAccessibleName(u" Готово"_s.trimmed());
    bar->addWidget(m_statusPanel, 1);
}

void MainFrm::setRestoredGeometry()
{
    // Restored, the client area is 7230 × 4350 twips and the window stands centred on the
    // screen; the window first shows maximised.
    ensurePolished();
    const QSize client(forms::toPixels(7230), forms::toPixels(4350));
    // The bars around the client area, measured by laying the window out: its size hint is no
    // guide, as the client area's hint follows the screen and the toolbar may be the wider.
    const auto layOut = [this] {
        if (layout()) {
            layout()->invalidate();
            layout()->activate();
        }
    };
    resize(client);
    layOut();
    resize(client + (size() - m_area->size()));
    layOut();
    forms::centreOnScreen(*this);
}

void MainFrm::showMaximisedAtStart()
{
    // Maximising first keeps the restored geometry as the normal one; the window system may
    // still take a few pixels for the frame, which a later resize brings in.
    m_restoredSize = size();
    setWindowState(windowState() | Qt::WindowMaximized);
    create();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        setGeometry(screen->availableGeometry().marginsRemoved(frame));
    }
    show();
}

void MainFrm::showEvent(QShowEvent* event)
{
    // The window system settles the window's size by the first exposure, rounding the frame
    // at its own resolution: that is the first display, and the Resize handler's first run.
    if (!m_displayed && !event->spontaneous()) {
        if (windowHandle())
            windowHandle()->installEventFilter(this);
        else
            m_displayed = true;
    }
    QMainWindow::showEvent(event);
}

double MainFrm::scaleWidth() const
{
    return forms::toTwips(m_area->width());
}

double MainFrm::scaleHeight() const
{
    return forms::toTwips(m_area->height());
}

void MainFrm::Form_Load()
{
    forms::Form& page = forms::Forms::instance().form(respondentPage());
    page.showForm();
    CenterChild(page);
}

void MainFrm::CenterChild(forms::Form& child)
{
    // Single precision, and an odd difference keeps its half twip.
    const float width = float(scaleWidth());
    const float height = float(scaleHeight());
    const float left = (width - float(child.twipsWidth())) / 2.0f;
    const float top = (height - float(child.twipsHeight())) / 2.0f;
    child.moveTwips(left, top);
}

void MainFrm::Form_Resize()
{
    forms::Forms& runtime = forms::Forms::instance();
    if (runtime.hasEnded())
        return;
    // Asking whether a window is visible loads it: the first resize creates every page and the
    // sheet, hidden.
    for (const QString& name : wizard::pageNames()) {
        forms::Form& page = runtime.form(name);
        if (page.isShown())
            CenterChild(page);
    }
    forms::Form& sheet = runtime.form(QString::fromLatin1(PrintFrm::FormName));
    if (sheet.isShown())
        sheet.setTwipsLeft((float(scaleWidth()) - float(sheet.twipsWidth())) / 2.0f);
}

bool MainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize && m_displayed)
        Form_Resize();
    if (watched == m_area && event->type() == QEvent::PaletteChange)
        m_area->setBackground(m_area->palette().brush(QPalette::Dark));
    if (!m_displayed && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_displayed = true;
        Form_Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrm::applyCommandRule(CommandRule rule)
{
    // Each command's menu item and toolbar button are one action: setting it sets both.
    switch (rule) {
    case CommandRule::TestFrmActivate:
        NewTest->setEnabled(false);
        PrintResult->setEnabled(false);
        break;
    case CommandRule::TestFrmUnload:
        NewTest->setEnabled(true);
        break;
    case CommandRule::PrintFrmActivate:
        NewTest->setEnabled(true);
        PrintResult->setEnabled(true);
        break;
    case CommandRule::PrintFrmDeactivate:
        PrintResult->setEnabled(false);
        break;
    }
}

void MainFrm::NewTest_Click()
{
    forms::Forms& runtime = forms::Forms::instance();
    runtime.unload(QString::fromLatin1(PrintFrm::FormName));
    forms::Form& page = runtime.form(respondentPage());
    CenterChild(page);
    page.showForm();
}

void MainFrm::PrintSetup_Click()
{
    m_printing->printerSetup();
}

void MainFrm::PrintResult_Click()
{
    // Print is available only while the sheet is active, so the sheet is loaded and composed.
    PrintFrm& sheet = forms::Forms::get<PrintFrm>();
    m_printing->printResult(sheet.sheetValue(), [&sheet](int label, const QString& caption) {
        sheet.Label1[std::size_t(label)]->setCaption(caption);
    });
}

void MainFrm::ExitProgram_Click()
{
    forms::Forms::instance().end();
}

void MainFrm::AboutProgram_Click()
{
    AboutFrm about(this);
    forms::Modal::exec(about);
}

void MainFrm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_restoredSize.isValid())
        return;
    // Some window systems take the maximised geometry as the normal one, and none knew the
    // frame before the window was mapped: the first restore puts the designed size back and
    // centres the window by its frame, the restored one as the window manager draws it.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMaximized) && !(windowState() & Qt::WindowMaximized)) {
        resize(std::exchange(m_restoredSize, QSize()));
        m_centring->start();
    }
}

void MainFrm::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once, at any moment of a survey, without showing anything.
    forms::Forms::instance().end();
    event->accept();
}

#pragma once

#include <forms/form.h>

#include <QMainWindow>

#include <array>
#include <memory>

class QLabel;
class QMdiArea;
class QToolBar;

namespace forms {
class FrameCentring;
}

namespace print {
class Printing;
}

// The frame window: menu, toolbar, status bar, and the client area that holds the survey's
// child forms. It routes the five commands and keeps the visible children centred.
class MainFrm final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainFrm(QWidget* parent = nullptr);
    ~MainFrm() override;

    // Runs once before the window is first shown.
    void Form_Load();
    // Shows the window maximised, at that size from its first resize on: the sheet takes its
    // place from the client width of the first resize.
    void showMaximisedAtStart();

    void CenterChild(forms::Form& child);

    // The client area's size in twips.
    double scaleWidth() const;
    double scaleHeight() const;

    QMdiArea* clientArea() const { return m_area; }
    QToolBar* toolbar() const { return Toolbar1; }
    QLabel* statusPanel() const { return m_statusPanel; }
    // The printer of the run, as printer setup leaves it.
    print::Printing& printing() const { return *m_printing; }

    // The commands: each is one action, shared by its menu item and, but for ExitProgram, its
    // toolbar button.
    QAction* NewTest = nullptr;
    QAction* PrintSetup = nullptr;
    QAction* PrintResult = nullptr;
    QAction* ExitProgram = nullptr;
    QAction* AboutProgram = nullptr;

    void NewTest_Click();
    void PrintSetup_Click();
    void PrintResult_Click();
    void ExitProgram_Click();
    void AboutProgram_Click();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The four availability rules of the new-survey and print commands, each run as the
    // runtime reports one event of the respondent page or of the sheet.
    enum class CommandRule
    {
        TestFrmActivate,
        TestFrmUnload,
        PrintFrmActivate,
        PrintFrmDeactivate
    };
    void applyCommandRule(CommandRule rule);
    void followForms();

    void createActions();
    void createMenus();
    void createToolbar();
    void createStatusBar();
    void setRestoredGeometry();
    void Form_Resize();

    QMdiArea* m_area = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    std::unique_ptr<print::Printing> m_printing;
    forms::FrameCentring* m_centring = nullptr;
    // The restored size, put back and centred by the frame at the first restore.
    QSize m_restoredSize;
    // The Resize handler runs from the window's first display on, at its settled size.
    bool m_displayed = false;
};

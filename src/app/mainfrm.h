#pragma once

#include <forms/forms.h>

#include <QMainWindow>

#include <array>
#include <memory>

class QLabel;
class QMdiArea;
class QToolBar;

namespace print {
class Printing;
}

// The frame window: menu, toolbar, status bar, and the client area that holds the survey's
// child forms. It routes the five commands and keeps the visible children centred.
class MainFrm final : public QMainWindow, public forms::Frame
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

    double scaleWidth() const override;
    double scaleHeight() const override;
    void applyCommandRule(forms::CommandRule rule) override;

    QMdiArea* clientArea() const { return m_area; }
    QToolBar* toolbar() const { return Toolbar1; }
    // The toolbar's buttons by their 1-based index; 2 and 5 are separators.
    QAction* toolbarButton(int index) const;
    QLabel* statusPanel() const { return m_statusPanel; }
    // The printer of the run, as printer setup leaves it.
    print::Printing& printing() const { return *m_printing; }

    QAction* NewTest = nullptr;
    QAction* PrintSetup = nullptr;
    QAction* PrintResult = nullptr;
    QAction* ExitProgram = nullptr;
    QAction* AboutProgram = nullptr;

    void Toolbar1_ButtonClick(int index);
    void NewTest_Click();
    void PrintSetup_Click();
    void PrintResult_Click();
    void ExitProgram_Click();
    void AboutProgram_Click();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    void createStatusBar();
    void setRestoredGeometry();
    void Form_Resize();

    QMdiArea* m_area = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    std::array<QAction*, 7> m_buttons{};
    std::unique_ptr<print::Printing> m_printing;
    QRect m_restoredGeometry;
};

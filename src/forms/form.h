#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

namespace forms {

class Form;

// What a form asks of the runtime that made it: showing, hiding and unloading are the
// runtime's to carry out, as it decides which form is active.
class FormHost
{
public:
    virtual void showForm(Form* form) = 0;
    virtual void hideForm(Form* form) = 0;
    virtual void unloadForm(Form* form) = 0;

protected:
    ~FormHost() = default;
};

// A child window of the main window. A subclass builds its controls in its constructor (their
// design values) and overrides the handlers it needs. The window exists at most once: the
// runtime creates it on its first reference and discards it on unload.
//
// Left, Top, Width and Height are twips in the main window's client area, outer size
// (border and title bar included). They are kept as given, half twips included, and read back
// so; only the window's place on the screen is rounded, each to the nearest whole pixel.
class Form : public QWidget
{
    Q_OBJECT

public:
    enum class Border
    {
        FixedSingle,
        None
    };

    explicit Form(const QString& formName);
    ~Form() override;

    QString formName() const { return m_formName; }

    double twipsLeft() const { return m_left; }
    double twipsTop() const { return m_top; }
    double twipsWidth() const { return m_width; }
    double twipsHeight() const { return m_height; }
    void setTwipsLeft(double left);
    // Keeps the size.
    void moveTwips(double left, double top);
    void moveTwips(double left, double top, double width, double height);
    void resizeTwips(double width, double height);

    // Show makes the form visible and the active child; Hide keeps it loaded with its values.
    // Shown is the form's own flag, whether or not the main window is on screen yet.
    void showForm();
    void hideForm();
    bool isShown() const;

    void unload();

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);

    // Enter presses the default button, Escape the cancel button, as in a dialog.
    QAbstractButton* defaultButton() const { return m_defaultButton; }
    void setDefaultButton(QAbstractButton* button);
    QAbstractButton* cancelButton() const { return m_cancelButton; }
    void setCancelButton(QAbstractButton* button);

    // The frame the runtime puts around the form; the form's design chooses it.
    Border border() const { return m_border; }

protected:
    // Design values, for a subclass's constructor.
    void setBorder(Border border) { m_border = border; }
    void setClientSize(double widthTwips, double heightTwips);
    // Sets the tab order of the given controls, first to last.
    static void setTabOrder(std::initializer_list<QWidget*> widgets);

    // Enter and Escape that no control of the form took for itself, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The control the form's activation puts the focus on, where the form chooses it; the
    // runtime gives it the focus as the form becomes active, before Activate runs.
    virtual QWidget* activationFocus() const { return nullptr; }

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    // Runs before the form is discarded; the form and its controls can still be read.
    virtual void Form_Unload() {}

private:
    friend class Forms;
    void applyGeometry();
    // Once the form is built: Enter on a focused command button presses that button, and on a
    // focused check box or option button it is the form's Enter.
    void watchButtons();

    QString m_formName;
    Border m_border = Border::FixedSingle;
    double m_clientWidth = 0;
    double m_clientHeight = 0;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    QIcon m_icon;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    // The runtime that made the form; a form made outside it shows, hides and unloads nothing.
    FormHost* m_host = nullptr;
    QMdiSubWindow* m_window = nullptr;
    // The control that had the focus when the form was last hidden; it gets it back.
    QPointer<QWidget> m_lastFocus;
    bool m_shownBefore = false;
    bool m_unloading = false;
};

} // namespace forms

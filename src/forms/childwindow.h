#pragma once

#include <QMdiSubWindow>

namespace forms {

class Form;

// The frame of a child form: fixed size, close box only, and not movable by the user. Its close
// box unloads the form.
class ChildWindow final : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit ChildWindow(Form* form);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Form* m_form;
};

} // namespace forms

#include "childwindow.h"

#include "form.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace forms {

ChildWindow::ChildWindow(Form* form)
    : m_form(form)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (form->border() == Form::Border::None) {
        setWindowFlags(Qt::FramelessWindowHint);
    } else {
        setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        // The system menu offers closing only: no moving, sizing or maximising.
        auto* menu = new QMenu(this);
        QAction* close = menu->addAction(u"Закрыть"_s);
        connect(close, &QAction::triggered, this, &QMdiSubWindow::close);
        setSystemMenu(menu);
    }
    setWidget(form);
    // The frame is no stop of the Tab key and never holds the focus itself: the focus would
    // come to it only to be handed on at once to a control of the form, and a screen reader,
    // told of the frame after the control, would stay on the frame.
    setFocusPolicy(Qt::NoFocus);
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    // The form decides its own end: closing means unloading, which may show another form.
    event->ignore();
    m_form->unload();
}

void ChildWindow::mouseMoveEvent(QMouseEvent* event)
{
    // A drag would move the window; the pages stay where the program puts them.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QMdiSubWindow::mouseMoveEvent(event);
}

void ChildWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the title bar would maximise or shade the window.
    event->accept();
}

} // namespace forms

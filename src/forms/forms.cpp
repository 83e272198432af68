#include "forms.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "announce.h"
#include "childwindow.h"
#include "controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace forms {

Forms::Forms(QObject* parent)
    : QObject(parent)
{
}

Forms& Forms::instance()
{
    static Forms* runtime = new Forms(qApp);
    return *runtime;
}

void Forms::attach(QMdiArea* area)
{
    m_area = area;
    m_ended = false;
    connect(area, &QMdiArea::subWindowActivated, this, &Forms::userActivated);
}

double Forms::scaleWidth() const
{
    return m_area ? toTwips(m_area->width()) : 0.0;
}

void Forms::registerForm(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

Form& Forms::form(const QString& name)
{
    if (!m_loaded.contains(name))
        load(name);
    return *m_loaded.value(name);
}

bool Forms::isLoaded(const QString& name) const
{
    return m_loaded.contains(name);
}

void Forms::load(const QString& name)
{
    Q_ASSERT_X(m_factories.contains(name), "Forms::load", "form not registered");
    Q_ASSERT_X(m_area, "Forms::load", "no client area attached");
    Form* form = m_factories.value(name)();
    form->m_host = this;
    form->watchButtons();
    auto* window = new ChildWindow(form);
    form->m_window = window;
    window->setWindowTitle(form->windowTitle());
    window->setAccessibleDescription(form->accessibleDescription());
    window->setWindowIcon(form->icon());
    m_area->addSubWindow(window);
    // A window that shows makes itself active as it shows and, unless the focus is in it by
    // then, puts the focus on a control of its own choosing: a screen reader would be told of
    // that control before the one the form puts the focus on. The form's focus is placed then.
    connect(window, &QMdiSubWindow::aboutToActivate, this, [this, form] {
        if (m_showing == form) {
            m_showing = nullptr;
            placeFocus(*form);
            m_focusPlaced = form;
        }
    });
    window->hide();

    // Outer size: the design client area plus the frame the window system draws around it.
    const QMargins frame = window->contentsMargins();
    const double tpp = twipsPerPixel();
    form->m_width = form->m_clientWidth + (frame.left() + frame.right()) * tpp;
    form->m_height = form->m_clientHeight + (frame.top() + frame.bottom()) * tpp;
    form->applyGeometry();

    // Registered before its Load handler runs, so references from the handler reach it.
    m_loaded.insert(name, form);
    form->Form_Load();
}

void Forms::unload(const QString& name)
{
    if (Form* form = m_loaded.value(name))
        unload(form);
}

void Forms::unloadForm(Form* form)
{
    if (!hasEnded())
        unload(form);
}

void Forms::unload(Form* form)
{
    if (!isCurrent(form) || form->m_unloading)
        return;
    form->m_unloading = true;
    Q_EMIT unloading(*form);
    form->Form_Unload();
    // Unloading raises no Deactivate.
    if (m_active == form)
        m_active = nullptr;
    discard(form);
    // The handler may have shown another form while this one was still visible.
    if (!m_active)
        parkFocus();
}

void Forms::discard(Form* form)
{
    m_loaded.remove(form->formName());
    m_suspended.removeAll(form);
    for (QTimer* timer : form->findChildren<QTimer*>())
        timer->stop();
    QMdiSubWindow* window = form->m_window;
    const bool hadFocus = takeFocusFrom(*form);
    window->hide();
    if (hadFocus)
        parkFocus();
    // Deleted later: an unload often runs inside a handler of the form itself.
    m_area->removeSubWindow(window);
    window->deleteLater();
}

void Forms::showForm(Form* form)
{
    if (!isCurrent(form))
        return;
    QMdiSubWindow* window = form->m_window;
    m_showing = form;
    m_switching = true;
    window->show();
    window->raise();
    m_switching = false;
    m_showing = nullptr;
    activate(form);
    m_focusPlaced = nullptr;
}

void Forms::hideForm(Form* form)
{
    QMdiSubWindow* window = form->m_window;
    if (!isCurrent(form) || window->isHidden())
        return;
    // Where the focus was, for the form's next showing.
    QWidget* focused = QApplication::focusWidget();
    if (window->isAncestorOf(focused))
        form->m_lastFocus = focused;
    const bool hadFocus = takeFocusFrom(*form);
    m_switching = true;
    window->hide();
    m_switching = false;
    // A hidden form is not active, and no keystroke may reach a control inside it.
    if (hadFocus || m_active == form)
        parkFocus();
    if (m_active == form) {
        m_active = nullptr;
        runDeactivate(form);
    }
}

void Forms::activate(Form* form)
{
    if (m_active == form)
        return;
    if (!m_suspended.isEmpty()) {
        // A modal window is open: the form becomes active when it closes.
        m_suspended.last() = form;
        return;
    }
    Form* previous = m_active;
    m_active = form;
    // An unloading form that shows another from its Unload handler is not deactivated.
    if (previous && !previous->m_unloading)
        runDeactivate(previous);

    placeFocus(*form);
    Q_EMIT activating(*form);
    form->Form_Activate();

    // With the focus already in the form, the sub-window does not choose a control of its own.
    m_switching = true;
    m_area->setActiveSubWindow(form->m_window);
    m_switching = false;
    announceArrival(*form);
}

void Forms::placeFocus(Form& form)
{
    if (m_focusPlaced == &form) {
        m_focusPlaced = nullptr;
        return;
    }
    // Where the form's activation puts it; else, at its first showing, the first control that
    // can take it; back from hidden, the control it had then; back from a modal window, the one
    // it has. Once, straight to that control: a screen reader told of a control on the way, or
    // of the window, would read it out.
    const bool firstShowing = !form.m_shownBefore;
    form.m_shownBefore = true;
    QWidget* landing = form.activationFocus();
    if (!landing && !firstShowing)
        landing = form.m_lastFocus ? form.m_lastFocus.data() : form.focusWidget();
    form.m_lastFocus.clear();
    if (!landing || !form.isAncestorOf(landing) || !landing->isEnabled() ||
        !landing->isVisibleTo(&form) || landing->focusPolicy() == Qt::NoFocus)
        landing = firstStop(form);
    if (landing)
        landing->setFocus(firstShowing ? Qt::OtherFocusReason : Qt::ActiveWindowFocusReason);
}

QWidget* Forms::firstStop(Form& form)
{
    for (QWidget* next = form.nextInFocusChain(); next && next != &form;
         next = next->nextInFocusChain()) {
        // A group of option buttons is one stop, at its selected button.
        QWidget* stop = selectedOption(next);
        if (!stop && (next->focusPolicy() & Qt::TabFocus))
            stop = next;
        if (stop && form.isAncestorOf(stop) && stop->isEnabled() && stop->isVisibleTo(&form))
            return stop;
    }
    return nullptr;
}

bool Forms::takeFocusFrom(Form& form)
{
    // Hiding a window that holds the focus hands it on to the window's next control, hidden
    // with it, and a screen reader would be told of that control: the focus is taken first.
    QWidget* inside = form.focusWidget();
    const bool hadFocus = form.m_window->isAncestorOf(QApplication::focusWidget());
    if (inside)
        inside->clearFocus();
    if (hadFocus && form.m_window->isAncestorOf(QApplication::focusWidget()))
        QApplication::focusWidget()->clearFocus();
    return hadFocus;
}

void Forms::parkFocus()
{
    // Once the handler that hid a form has run to its end: a form it shows takes the focus
    // straight from the one that went, and only where none did does the client area take it.
    QTimer::singleShot(0, this, [area = m_area] {
        if (!area)
            return;
        const QWidget* focused = area->window()->focusWidget();
        if (!focused || !focused->isVisible())
            area->setFocus();
    });
}

void Forms::announceArrival(Form& form)
{
    // A form that asks something says so wherever its focus has landed: its question, which is
    // its accessible description. Its caption is its window's name, which a screen reader says
    // itself as the focus comes into the window.
    if (form.accessibleDescription().isEmpty())
        return;
    disconnect(m_arrivalWait);
    const QPointer<Form> arriving(&form);
    const auto say = [this, arriving] {
        if (!arriving || m_active != arriving)
            return;
        QWidget* focused = arriving->focusWidget();
        QWidget* about = focused ? focused : arriving.data();
        const QString question = arriving->accessibleDescription();
        // A control named by the question, a text box that answers it, has said it already.
        if (about->accessibleName().contains(question))
            return;
        announce(about, question, News::WithFocus);
    };
    if (form.isActiveWindow()) {
        say();
        return;
    }
    // Not before the main window is active: at start-up no one would hear it yet.
    m_arrivalWait = connect(qApp, &QApplication::focusChanged, this, [this, arriving, say] {
        if (arriving && !arriving->isActiveWindow())
            return;
        disconnect(m_arrivalWait);
        say();
    });
}

void Forms::runDeactivate(Form* form)
{
    Q_EMIT deactivating(*form);
    form->Form_Deactivate();
}

void Forms::userActivated(QMdiSubWindow* window)
{
    if (m_switching || !window || !m_suspended.isEmpty())
        return;
    auto* form = qobject_cast<Form*>(window->widget());
    if (isCurrent(form) && window->isVisible())
        activate(form);
}

void Forms::modalOpening()
{
    Form* active = m_active;
    m_suspended.append(active);
    if (active) {
        m_active = nullptr;
        runDeactivate(active);
    }
}

void Forms::modalClosed()
{
    if (m_suspended.isEmpty())
        return;
    QPointer<Form> form = m_suspended.takeLast();
    if (m_ended || !form || !form->isShown())
        return;
    activate(form);
}

void Forms::end()
{
    m_ended = true;
    reset();
    QCoreApplication::exit(0);
}

void Forms::reset()
{
    const QList<Form*> loaded = m_loaded.values();
    m_active = nullptr;
    m_suspended.clear();
    for (Form* form : loaded)
        discard(form);
}

QWidget* Forms::selectedOption(QWidget* control)
{
    auto* option = qobject_cast<QRadioButton*>(control);
    if (!option)
        return nullptr;
    if (const QButtonGroup* group = option->group())
        return group->exclusive() ? group->checkedButton() : nullptr;
    if (!option->autoExclusive() || !option->parentWidget())
        return nullptr;
    for (QRadioButton* other :
         option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (other->autoExclusive() && other->isChecked())
            return other;
    }
    return nullptr;
}

bool Forms::isCurrent(const Form* form) const
{
    // A reference kept across an unload names a discarded window, not the form loaded since.
    return form && m_loaded.value(form->formName()) == form;
}

} // namespace forms

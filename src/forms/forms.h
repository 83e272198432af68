#pragma once

#include "form.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>

class QMdiSubWindow;

namespace forms {

// The forms runtime: owns the child forms of the main window's client area, creates them on
// first reference, and decides which one is active.
class Forms final : public QObject, private FormHost
{
    Q_OBJECT

public:
    using Factory = std::function<Form*()>;

    static Forms& instance();

    // The main window's client area that holds the child forms.
    void attach(QMdiArea* area);
    QMdiArea* area() const { return m_area; }
    // The client area's width in twips; 0 before one is attached.
    double scaleWidth() const;

    void registerForm(const QString& name, Factory factory);
    // Any reference to a form loads it if it is not loaded.
    Form& form(const QString& name);
    template <class T> static T& get();
    bool isLoaded(const QString& name) const;
    // Unloading a form that is not loaded does nothing.
    void unload(const QString& name);

    Form* activeForm() const { return m_active; }

    // Brackets a modal window of the program: the active child is deactivated while it is open
    // and activated again when it closes.
    void modalOpening();
    void modalClosed();

    // Ends the program at once: forms are discarded without running any handler.
    void end();
    bool hasEnded() const { return m_ended; }
    // Discards every form without running handlers; the runtime is then as at start-up.
    void reset();

Q_SIGNALS:
    // A form's Activate, Deactivate and Unload, reported just before its own handler runs, so
    // that the main window can keep its commands' availability without the forms knowing it.
    void activating(forms::Form& form);
    void deactivating(forms::Form& form);
    void unloading(forms::Form& form);

private:
    explicit Forms(QObject* parent = nullptr);

    void load(const QString& name);
    void unload(Form* form);
    void showForm(Form* form) override;
    void hideForm(Form* form) override;
    // Once the program has ended, closing a form's window unloads nothing.
    void unloadForm(Form* form) override;
    void activate(Form* form);
    // Puts the focus where the form's activation wants it, once per activation.
    void placeFocus(Form& form);
    // The first control in the form's tab order that can take the focus; none if none can.
    static QWidget* firstStop(Form& form);
    // Takes the focus from a form about to be hidden; whether it had the focus.
    static bool takeFocusFrom(Form& form);
    // Gives the focus to the client area, once the present handler has run, if no shown form
    // has taken it by then.
    void parkFocus();
    void runDeactivate(Form* form);
    // Said once the form is in the active window, wherever its focus then is.
    void announceArrival(Form& form);
    void discard(Form* form);
    void userActivated(QMdiSubWindow* window);
    bool isCurrent(const Form* form) const;
    // The selected button of the exclusive group an option button belongs to; none while none
    // is selected, or for any other control.
    static QWidget* selectedOption(QWidget* control);

    QPointer<QMdiArea> m_area;
    QHash<QString, Factory> m_factories;
    QHash<QString, Form*> m_loaded;
    QPointer<Form> m_active;
    QList<QPointer<Form>> m_suspended;
    bool m_switching = false;
    // The form being shown, until its window activates; the form whose focus was placed then.
    QPointer<Form> m_showing;
    QPointer<Form> m_focusPlaced;
    bool m_ended = false;
    QMetaObject::Connection m_arrivalWait;
};

template <class T> T& Forms::get()
{
    Forms& runtime = instance();
    // A form's name is its class's, unless the class names it otherwise (FormName).
    QString name;
    if constexpr (requires { T::FormName; })
        name = QString::fromLatin1(T::FormName);
    else
        name = QString::fromLatin1(T::staticMetaObject.className());
    if constexpr (std::is_default_constructible_v<T>) {
        if (!runtime.m_factories.contains(name))
            runtime.registerForm(name, [] { return new T; });
    }
    Form& form = runtime.form(name);
    Q_ASSERT_X(dynamic_cast<T*>(&form), "forms", "the form of this name is of another class");
    return static_cast<T&>(form);
}

} // namespace forms

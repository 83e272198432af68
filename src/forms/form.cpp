#include "form.h"

#include "controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

namespace forms {

namespace {

// A held key on X11 comes as a release and a press stamped with the same time, again and
// again. Qt marks the press as a repeat only when it already waits in the queue as the release
// is handled; under load it often does not, and both come as if typed. A press stamped with
// the time of the last release of that key is a repeat all the same: no hand lifts and presses
// a key again within one millisecond. Keys made without a time (stamped 0) are never taken so.
class HeldKeys final : public QObject
{
public:
    static HeldKeys& instance()
    {
        static HeldKeys* keys = [] {
            auto* made = new HeldKeys;
            made->setParent(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *keys;
    }

    bool isRepeat(const QKeyEvent& press) const
    {
        if (press.isAutoRepeat())
            return true;
        const quint64 stamp = press.timestamp();
        return stamp != 0 && m_released.value(press.key()) == stamp;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            m_released.insert(key->key(), key->timestamp());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHash<int, quint64> m_released;
};

} // namespace

Form::Form(const QString& formName)
    : m_formName(formName)
{
    setObjectName(formName);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFont(defaultFont());
    HeldKeys::instance();
}

Form::~Form() = default;

void Form::setClientSize(double widthTwips, double heightTwips)
{
    m_clientWidth = widthTwips;
    m_clientHeight = heightTwips;
    setFixedSize(toPixels(widthTwips), toPixels(heightTwips));
}

void Form::setTwipsLeft(double left)
{
    moveTwips(left, m_top);
}

void Form::moveTwips(double left, double top)
{
    moveTwips(left, top, m_width, m_height);
}

void Form::moveTwips(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    applyGeometry();
}

void Form::resizeTwips(double width, double height)
{
    moveTwips(m_left, m_top, width, height);
}

void Form::applyGeometry()
{
    if (!m_window)
        return;
    const QRect outer(toPixels(m_left), toPixels(m_top), toPixels(m_width), toPixels(m_height));
    // The client area follows the window: controls keep their design places and any extra
    // room shows as empty space at the right and bottom.
    const QMargins frame = m_window->contentsMargins();
    QWidget::setFixedSize(qMax(0, outer.width() - frame.left() - frame.right()),
                          qMax(0, outer.height() - frame.top() - frame.bottom()));
    m_window->setFixedSize(outer.size());
    // Places are in the client area as a whole; a scrolled area shows it shifted.
    QPoint scrolled;
    if (const QMdiArea* area = m_window->mdiArea())
        scrolled = {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
    m_window->move(outer.topLeft() - scrolled);
}

void Form::showForm()
{
    if (m_host)
        m_host->showForm(this);
}

void Form::hideForm()
{
    if (m_host)
        m_host->hideForm(this);
}

bool Form::isShown() const
{
    return m_window && !m_window->isHidden();
}

void Form::unload()
{
    if (m_host)
        m_host->unloadForm(this);
}

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    setAccessibleName(caption);
    if (m_window)
        m_window->setWindowTitle(caption);
}

void Form::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_window)
        m_window->setWindowIcon(icon.isNull() ? QIcon() : icon);
}

void Form::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
}

void Form::setCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Keys reach a form only while one of its controls has the focus, so never a hidden form.
    event->accept();
    // A held key steps once: repeated, it would run on through pages that are just being made.
    if (HeldKeys::instance().isRepeat(*event))
        return;
    if (key == Qt::Key_Escape) {
        // A disabled cancel button raises nothing, and Escape goes no further.
        if (m_cancelButton)
            m_cancelButton->click();
        return;
    }
    if (m_defaultButton && m_defaultButton->isEnabled())
        m_defaultButton->click();
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on one of the form's command buttons presses that button, not the default one.
    // On a check box or an option button it is the form's, as it is in a dialog, although some
    // desktops (GNOME's theme) let Enter toggle a focused button of any kind.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & ~Qt::KeypadModifier);
        if (enter) {
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                if (!HeldKeys::instance().isRepeat(*key))
                    button->click();
                return true;
            }
            if (qobject_cast<QAbstractButton*>(watched)) {
                keyPressEvent(key);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form::watchButtons()
{
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->installEventFilter(this);
}

void Form::setTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace forms

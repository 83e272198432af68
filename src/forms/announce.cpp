#include "announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace forms {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announce(QWidget* focused, const QString& text, News)
{
    if (!focused || text.isEmpty())
        return;
    QAccessibleAnnouncementEvent event(focused, text);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Lends news to the focused control as its description and gives the control its own back at
// the next key or click on it, or when it loses the focus: the news is read once, and the
// control is not read with old news afterwards. One control carries news at a time.
class AnnouncedDescription final : public QObject
{
public:
    static AnnouncedDescription& instance()
    {
        static auto* lender = new AnnouncedDescription(qApp);
        return *lender;
    }

    void say(QWidget* control, const QString& text)
    {
        if (control != m_control) {
            giveBack();
            m_control = control;
            m_own = control->accessibleDescription();
            control->installEventFilter(this);
        }
        // Cleared first: the same news again is a change too.
        control->setAccessibleDescription(QString());
        control->setAccessibleDescription(text);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_control && (type == QEvent::FocusOut || type == QEvent::KeyPress ||
                                     type == QEvent::MouseButtonPress))
            giveBack();
        return false;
    }

private:
    using QObject::QObject;

    void giveBack()
    {
        if (!m_control)
            return;
        m_control->removeEventFilter(this);
        m_control->setAccessibleDescription(m_own);
        m_control.clear();
    }

    QPointer<QWidget> m_control;
    QString m_own;
};

// An empty widget that a screen reader reads as a notification, by its name, each time it shows.
class Notice final : public QWidget
{
public:
    static QString name() { return u"screenReaderNotice"_s; }

    explicit Notice(QWidget* window)
        : QWidget(window)
    {
        setObjectName(name());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
    }

    void say(const QString& text)
    {
        hide();
        setAccessibleName(text);
        show();
    }
};

QAccessibleInterface* noticeReading(const QString&, QObject* object)
{
    if (object && object->objectName() == Notice::name() && dynamic_cast<Notice*>(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void announce(QWidget* focused, const QString& text, News when)
{
    // Nobody to tell: no control is lent a description, no notice is made.
    if (!focused || text.isEmpty() || !QAccessible::isActive())
        return;
    if (when == News::WithFocus) {
        AnnouncedDescription::instance().say(focused, text);
        return;
    }
    static const bool installed = [] {
        QAccessible::installFactory(noticeReading);
        return true;
    }();
    Q_UNUSED(installed);
    QWidget* window = focused->window();
    auto* notice = window->findChild<Notice*>(Notice::name(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new Notice(window);
    notice->say(text);
}

#endif

} // namespace forms

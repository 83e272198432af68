#include "announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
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

// Holds a control's own description while it carries news, and gives it back at the next key or
// click on it, or when it loses the focus: the news is read once, and the control is not read
// with old news afterwards.
class AnnouncedDescription final : public QObject
{
public:
    static QString name() { return u"announcedDescription"_s; }

    explicit AnnouncedDescription(QWidget* control)
        : QObject(control)
        , m_control(control)
        , m_own(control->accessibleDescription())
    {
        setObjectName(name());
        control->installEventFilter(this);
    }

    void say(const QString& text)
    {
        // Cleared first: the same news again is a change too.
        m_control->setAccessibleDescription(QString());
        m_control->setAccessibleDescription(text);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_control && (type == QEvent::FocusOut || type == QEvent::KeyPress ||
                                     type == QEvent::MouseButtonPress)) {
            m_control->removeEventFilter(this);
            setObjectName(QString()); // news from now on is held anew
            m_control->setAccessibleDescription(m_own);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_control;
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
    if (!focused || text.isEmpty())
        return;
    if (when == News::WithFocus) {
        auto* held = focused->findChild<AnnouncedDescription*>(AnnouncedDescription::name(),
                                                               Qt::FindDirectChildrenOnly);
        if (!held)
            held = new AnnouncedDescription(focused);
        held->say(text);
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

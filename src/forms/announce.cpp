#include "announce.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace forms {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announce(QWidget* focused, const QString& text)
{
    if (!focused || text.isEmpty())
        return;
    QAccessibleAnnouncementEvent event(focused, text);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Holds a control's own description while it carries an announcement, and gives it back at the
// next key or click on it, or when it loses the focus: the news is read once, and the control
// is not read with old news afterwards.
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
        // Cleared first: the same news again is a change too, and a cleared description is
        // not read out.
        m_control->setAccessibleDescription(QString());
        m_control->setAccessibleDescription(text);
        // A table is read at its focused cell, which gives the table's description as its own.
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(m_control);
        QAccessibleInterface* cell = control ? control->focusChild() : nullptr;
        if (cell && cell != control && !cell->object()) {
            QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_control && (type == QEvent::FocusOut || type == QEvent::KeyPress ||
                                     type == QEvent::MouseButtonPress)) {
            m_control->removeEventFilter(this);
            setObjectName(QString()); // a new announcement from now on holds anew
            m_control->setAccessibleDescription(m_own);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_control;
    QString m_own;
};

} // namespace

void announce(QWidget* focused, const QString& text)
{
    if (!focused || text.isEmpty())
        return;
    auto* held = focused->findChild<AnnouncedDescription*>(AnnouncedDescription::name(),
                                                           Qt::FindDirectChildrenOnly);
    if (!held)
        held = new AnnouncedDescription(focused);
    held->say(text);
}

#endif

} // namespace forms

/*
 * Serves standard icons from a cache held by the style, asking the underlying style only on the
 * first request for each key.
 */
#include "iconcachestyle.h"

#include <QGuiApplication>
#include <QWidget>

namespace app {

QIcon IconCacheStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                   const QWidget* widget) const
{
    if (option != nullptr)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Arrows point the other way right to left.
    const bool rightToLeft =
        widget != nullptr ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
    // The low bit holds the direction: value 5 gives key 10 left to right and 11 right to left.
    const int key = int(standardIcon) * 2 + (rightToLeft ? 1 : 0);
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}

} // namespace app

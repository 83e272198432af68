/*
 * Lists the widget styles to test under and switches the running application between them, each
 * wrapped in the program's own icon-caching style.
 */
#include "styles.h"

#include <app/iconcachestyle.h>

#include <QApplication>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace fixture {

QStringList installedStyles()
{
    QStringList keys = QStyleFactory::keys();
    // qt6ct's style, named qt5ct-style by some of its versions.
    keys.removeIf([](const QString& key) {
        return key.startsWith(u"qt6ct"_s, Qt::CaseInsensitive) ||
               key.startsWith(u"qt5ct"_s, Qt::CaseInsensitive);
    });
    return keys;
}

void useStyle(const QString& key)
{
    // QApplication takes ownership of the new style and deletes the one it set before.
    QApplication::setStyle(new app::IconCacheStyle(QStyleFactory::create(key)));
}

} // namespace fixture

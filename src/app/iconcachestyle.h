#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace app {

// The application's own style (whatever the desktop or -style chooses) with its standard icons
// made once. Qt asks for them at every calendar, child window and menu bar it builds, and each
// time looks through the icon theme and decodes the same pictures; a fresh icon each time also
// leaves a fresh entry in Qt's pixmap cache at every new survey. Icons asked for with a style
// option are passed through, as they may depend on it.
class IconCacheStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_icons;
};

} // namespace app

#include "art.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QString>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace art {
namespace {

QPixmap render(const QString& name, int width, int height)
{
    const QString key =
        u"likozor-art:"_s + name + u':' + QString::number(width) + u'x' + QString::number(height);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    QSvgRenderer renderer(u":/art/images/"_s + name + u".svg"_s);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap render(const QString& name, int size)
{
    return render(name, size, size);
}

// The 16 px sizes have their own simpler drawing, since the full one turns to mush there.
QIcon iconFrom(const QString& name)
{
    QIcon icon;
    icon.addPixmap(render(name + u"-16"_s, 16));
    for (const int size : {24, 32, 48}) {
        icon.addPixmap(render(name, size));
    }
    return icon;
}

QString toolbarName(int button)
{
    switch (button) {
    case 1:
        return u"new-survey"_s;
    case 3:
        return u"printer-setup"_s;
    case 4:
        return u"print"_s;
    case 6:
        return u"about"_s;
    default:
        return {};
    }
}

} // namespace

QIcon appIcon()
{
    return iconFrom(u"likozor"_s);
}

QPixmap toolbarImage(int button, bool enabled)
{
    const QString name = toolbarName(button);
    if (name.isEmpty() || (!enabled && button == 6)) {
        return {};
    }
    return render(enabled ? name : name + u"-disabled"_s, 24);
}

QIcon toolbarIcon(int button)
{
    const QPixmap normal = toolbarImage(button, true);
    if (normal.isNull()) {
        return {};
    }
    QIcon icon(normal);
    if (const QPixmap disabled = toolbarImage(button, false); !disabled.isNull()) {
        icon.addPixmap(disabled, QIcon::Disabled);
    }
    return icon;
}

QPixmap aboutBackground()
{
    return render(u"about-background"_s, 362, 236);
}

QPixmap aboutSmallPicture()
{
    return render(u"envelope"_s, 16);
}

QIcon pageIcon()
{
    return iconFrom(u"respondent"_s);
}

QPixmap femaleFigure()
{
    return render(u"female"_s, 48);
}

QPixmap maleFigure()
{
    return render(u"male"_s, 48);
}

} // namespace art

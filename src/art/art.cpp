#include "art.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmapCache>
#include <QString>

using namespace Qt::StringLiterals;

namespace art {
namespace {

// Told the format and kept from guessing it, the reader uses Qt's own PNG code; guessing
// would first load and ask every image-format plug-in, the SVG one included.
QPixmap read(const QString& file, qreal ratio)
{
    const QString key = u"likozor-art:"_s + file;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    QImageReader reader(u":/art/"_s + file + u".png"_s, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    image.setDevicePixelRatio(ratio);
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool highDpi()
{
    return qGuiApp->devicePixelRatio() > 1.0;
}

// The pictures come pre-rendered at their one size; a high-dpi screen gets the twice-as-large
// rendering, so the picture stays sharp instead of being scaled up.
QPixmap load(const QString& name)
{
    if (highDpi()) {
        if (const QPixmap sharp = read(name + u"@2x"_s, 2.0); !sharp.isNull()) {
            return sharp;
        }
    }
    return read(name, 1.0);
}

void addTo(QIcon& icon, const QString& name, QIcon::Mode mode = QIcon::Normal)
{
    icon.addPixmap(read(name, 1.0), mode);
    if (highDpi()) {
        icon.addPixmap(read(name + u"@2x"_s, 2.0), mode);
    }
}

QIcon iconFrom(const QString& name)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        addTo(icon, name + u'-' + QString::number(size));
    }
    return icon;
}

QString toolbarName(ToolbarPicture picture)
{
    switch (picture) {
    case ToolbarPicture::NewSurvey:
        return u"new-survey"_s;
    case ToolbarPicture::PrinterSetup:
        return u"printer-setup"_s;
    case ToolbarPicture::Print:
        return u"print"_s;
    case ToolbarPicture::About:
        return u"about"_s;
    }
    return {};
}

bool hasDisabledLook(ToolbarPicture picture)
{
    return picture != ToolbarPicture::About;
}

} // namespace

QIcon appIcon()
{
    return iconFrom(u"likozor"_s);
}

QIcon toolbarIcon(ToolbarPicture picture)
{
    const QString name = toolbarName(picture);
    QIcon icon;
    addTo(icon, name);
    if (hasDisabledLook(picture)) {
        addTo(icon, name + u"-disabled"_s, QIcon::Disabled);
    }
    return icon;
}

QPixmap aboutBackground()
{
    return load(u"about-background"_s);
}

QPixmap aboutSmallPicture()
{
    return load(u"envelope"_s);
}

QIcon pageIcon()
{
    return iconFrom(u"respondent"_s);
}

QPixmap femaleFigure()
{
    return load(u"female"_s);
}

QPixmap maleFigure()
{
    return load(u"male"_s);
}

} // namespace art

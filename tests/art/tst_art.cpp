#include <art/art.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <span>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Some pixel fully opaque and more than one colour: a picture that failed to draw is neither.
bool isDrawn(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    bool opaque = false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            opaque = opaque || qAlpha(pixel) == 255;
            colours.insert(pixel);
        }
    }
    return opaque && colours.size() > 1;
}

QImage pixels(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

using art::ToolbarPicture;

// The toolbar's pictures, the three with a drawn disabled look first.
const std::pair<const char*, ToolbarPicture> toolbarPictures[] = {
    {"new survey", ToolbarPicture::NewSurvey},
    {"printer setup", ToolbarPicture::PrinterSetup},
    {"print", ToolbarPicture::Print},
    {"About", ToolbarPicture::About},
};
const auto withDisabledLook = std::span(toolbarPictures).first(3);

// The toolbar's picture as the toolbar draws it, in the enabled or the disabled mode, at the
// screen's ratio; null where the icon has no drawn image of its own for that mode.
QPixmap toolbarImage(ToolbarPicture picture, bool enabled)
{
    const QIcon icon = art::toolbarIcon(picture);
    const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
    if (icon.availableSizes(mode).isEmpty())
        return {};
    return icon.pixmap(QSize(24, 24), qGuiApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0, mode);
}

// The drawing a toolbar picture is made from, rendered here from its source at 24 x 24 (times
// the ratio), as the test's own expectation of what the toolbar shows.
QImage drawing(const char* name, bool enabled, qreal ratio)
{
    const QString file = QStringLiteral(LIKOZOR_ART_SOURCES) + u'/' +
                         QString::fromLatin1(name).replace(u' ', u'-').toLower() +
                         (enabled ? u""_s : u"-disabled"_s) + u".svg"_s;
    QSvgRenderer source(file);
    if (!source.isValid())
        qFatal("cannot read %s", qPrintable(file));
    QImage image(QSize(24, 24) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    source.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

class TestArt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resourcesReachALinkingProgram();
    void picturesHaveTheirSizes_data();
    void picturesHaveTheirSizes();
    void iconsOfferEverySize_data();
    void iconsOfferEverySize();
    void disabledToolbarImagesAreDrawnApart();
    void toolbarKnowsOnlyCommandButtons();
};

void TestArt::resourcesReachALinkingProgram()
{
    QVERIFY2(QFile::exists(u":/art/likozor-48.png"_s),
             "the static library's resources were dropped at link time");
}

void TestArt::picturesHaveTheirSizes_data()
{
    QTest::addColumn<QPixmap>("pixmap");
    QTest::addColumn<QSize>("size");

    QTest::newRow("the About background is 362 x 236") << art::aboutBackground() << QSize(362, 236);
    QTest::newRow("the envelope before the e-mail is 16 x 16")
        << art::aboutSmallPicture() << QSize(16, 16);
    QTest::newRow("the female figure is 48 x 48") << art::femaleFigure() << QSize(48, 48);
    QTest::newRow("the male figure is 48 x 48") << art::maleFigure() << QSize(48, 48);
    for (const auto& [name, picture] : toolbarPictures) {
        QTest::addRow("the toolbar's %s picture is 24 x 24", name)
            << toolbarImage(picture, true) << QSize(24, 24);
    }
    for (const auto& [name, picture] : withDisabledLook) {
        QTest::addRow("the toolbar's disabled %s picture is 24 x 24", name)
            << toolbarImage(picture, false) << QSize(24, 24);
    }
}

void TestArt::picturesHaveTheirSizes()
{
    QFETCH(QPixmap, pixmap);
    QFETCH(QSize, size);

    QVERIFY(!pixmap.isNull());
    // On a high-dpi screen the twice-as-large drawing stands in at the same size on screen.
    const qreal ratio = qGuiApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    QCOMPARE(pixmap.size(), size * ratio);
    QVERIFY(isDrawn(pixmap));
}

void TestArt::iconsOfferEverySize_data()
{
    QTest::addColumn<QIcon>("icon");

    QTest::newRow("the application icon") << art::appIcon();
    QTest::newRow("the survey page icon") << art::pageIcon();
}

void TestArt::iconsOfferEverySize()
{
    QFETCH(QIcon, icon);

    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 24, 32, 48}) {
        const QSize size(side, side);
        QVERIFY2(sizes.contains(size), qPrintable(u"no %1 px image"_s.arg(side)));
        // The image of that size itself, whatever the screen's device pixel ratio.
        const QPixmap pixmap = icon.pixmap(size, 1.0);
        QCOMPARE(pixmap.size(), size);
        QVERIFY(isDrawn(pixmap));
    }
    // The 16 px image is its own drawing, not the 48 px one scaled down.
    QVERIFY(pixels(icon.pixmap(QSize(16, 16), 1.0)) !=
            pixels(icon.pixmap(QSize(48, 48), 1.0)
                       .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TestArt::disabledToolbarImagesAreDrawnApart()
{
    QList<QImage> disabledImages;
    for (const auto& [name, picture] : withDisabledLook) {
        const QIcon icon = art::toolbarIcon(picture);
        const qreal ratio = qGuiApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
        const QImage enabled = pixels(icon.pixmap(QSize(24, 24), ratio));
        const QImage disabled = pixels(icon.pixmap(QSize(24, 24), ratio, QIcon::Disabled));
        // Each is its own drawing, and the disabled ones differ from each other.
        QVERIFY2(enabled == drawing(name, true, ratio), name);
        QVERIFY2(disabled == drawing(name, false, ratio), name);
        QVERIFY2(disabled != enabled, name);
        QVERIFY2(!disabledImages.contains(disabled), name);
        disabledImages.append(disabled);
    }
}

void TestArt::toolbarKnowsOnlyCommandButtons()
{
    // The About button has no drawn disabled look; Qt greys its normal image if ever needed.
    QVERIFY(toolbarImage(ToolbarPicture::About, false).isNull());
    const QIcon about = art::toolbarIcon(ToolbarPicture::About);
    const qreal ratio = qGuiApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
    QCOMPARE(pixels(about.pixmap(QSize(24, 24), ratio)), drawing("About", true, ratio));
    QVERIFY(!about.pixmap(QSize(24, 24), QIcon::Disabled).isNull());
    // A picture is asked for by its command, so no separator or other button can have one; the
    // toolbar's own test checks that its separators show none.
}

QTEST_MAIN(TestArt)
#include "tst_art.moc"

#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QProxyStyle>

namespace app {

// The application's own style (whatever the desktop or -style chooses) with its standard icons
// made once, and its outlines and titles kept readable under any palette. Qt asks for them at every
// calendar, child window and menu bar it builds, and each time looks through the icon theme and
// decodes the same pictures; a fresh icon each time also leaves a fresh entry in Qt's pixmap cache
// at every new survey. Icons asked for with a style option are passed through, as they may depend
// on it.
class IconCacheStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The outlines of check boxes, option buttons and text boxes, in every state, and the title
    // of a child window, as the style draws them where they stand out at 3:1 from what
    // surrounds them. Where they would not, the style draws them from a palette whose outline
    // colours read (Breeze's pale outlines, Fusion's on a dark face), in its own shapes; a title
    // in white on a light highlight is drawn again in a colour that reads.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A focus frame drawn apart from its control (Breeze's around a text box) from a highlight
    // moved in lightness, its hue kept, where the style's own would not stand out at 3:1.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    // A toolbar of fixed height keeps its buttons of fixed height whole: the margin above them is
    // at most what the height leaves (Breeze's would push them past the toolbar's lower edge).
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Where no palette makes the style's own outline read in one state (Breeze draws its focus
    // ring and its text boxes' frame from colours no palette role reaches): the line that is
    // drawn over the style's, along the style's own shape, its bounds and the radius of its
    // corners in device pixels; no colour where the style's own reads.
    struct Outline
    {
        QRectF bounds;
        double radius = 0;
        QColor ink;
    };

private:
    // What an outlined primitive is drawn from for one size, palette and face: its own palette
    // where its outline reads, else one whose outline colours do, and for a text box the text
    // size the style is told of (0: its own); worked out once.
    struct Readable
    {
        QPalette palette;
        int fontPixels = 0;
    };
    Readable readableLook(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget, const QColor& face) const;

    QImage drawnAlone(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                      const QWidget* widget, const QColor& face, const QPalette& palette,
                      State state, int fontPixels) const;
    Outline outlineOver(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget, const QColor& face, const Readable& look) const;

    mutable QHash<int, QIcon> m_icons;
    mutable QHash<QString, Outline> m_outlines;
    mutable QHash<QString, std::pair<QPalette, Outline>> m_focusPalettes;
    mutable QHash<QString, bool> m_standsOut;
    mutable QHash<QString, Readable> m_palettes;
    // The colour beneath a title that had to be drawn again, by the same key.
    mutable QHash<QString, QColor> m_titleBehind;
};

} // namespace app

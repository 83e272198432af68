#pragma once

#include <QGuiApplication>
#include <QScreen>

// Sizes and places as the screen shows them at the two densities the suites run at (96 dpi,
// and 120 dpi under QT_FONT_DPI=120), written out by the test: 15 and 12 twips a pixel. A
// test that gave them through the program's own conversion would pass with that conversion
// wrong.
template <class T> T atDpi(T at96, T at120)
{
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    if (qFuzzyCompare(dpi, 120.0))
        return at120;
    if (!qFuzzyCompare(dpi, 96.0))
        qFatal("no sizes written out for %.0f dpi", dpi);
    return at96;
}

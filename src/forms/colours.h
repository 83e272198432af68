#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

#include <functional>

class QWidget;

// Colours that read on whatever the desktop's colour scheme puts behind them.
namespace forms {

// The contrast ratio of two colours by their relative luminance, from 1 to 21.
double contrastRatio(const QColor& first, const QColor& second);

// Text of ordinary size reads at 4.5:1; text of 18 pt and more at 3:1.
constexpr double ReadableRatio = 4.5;
constexpr double ReadableLargeRatio = 3.0;
// What a colour changed to read is made to reach.
constexpr double ComfortableRatio = 7.0;

// The design's colour where it reads at the ratio against the background; otherwise the same
// hue made lighter on a dark background or darker on a light one, until it reads at 7:1.
QColor readableOn(const QColor& design, const QColor& background, double ratio = ReadableRatio);

// Whether two colours look apart at a glance: their distance in CIELAB (CIE76) is at least 20.
double colourDistance(const QColor& first, const QColor& second);
constexpr double ApartDistance = 20.0;
// What a mark that is no text (a day told apart by its colour, an outline) reads at.
constexpr double MarkRatio = 3.0;

// The distance of two colours in CIELAB's a*b* plane: how far apart their hues and chromas are,
// whatever their lightness.
double hueDistance(const QColor& first, const QColor& second);

// Whether two marks of one kind (a weekend day beside an ordinary one) are told apart at a
// glance: their lightness differs by 1.5:1, or their colour by 30 in the a*b* plane.
bool distinct(const QColor& first, const QColor& second);
constexpr double DistinctRatio = 1.5;
constexpr double DistinctHue = 30.0;

// The colour of the design's hue and saturation nearest to it in lightness, lighter or darker,
// that fits; the design itself where it fits. Invalid where none does.
QColor nearestFitting(const QColor& design, const std::function<bool(const QColor&)>& fits);

// The design's colour where it reads at `ratio` against each background and stays apart from
// every one of `others`; otherwise the colour of the design's hue and saturation nearest to it
// in lightness, lighter or darker, that reads at `ratio` and stays apart; where none does, the
// nearest that reads at `least` and stays apart; where none does either, readableOn's colour
// against the first background.
QColor readableApart(const QColor& design, const QList<QColor>& backgrounds,
                     const QList<QColor>& others, double ratio, double least);

// A caption in a design colour on a system colour: the design's colour where it reads at 4.5:1;
// otherwise its hue made to read at 7:1 while it stays apart from the scheme's text colour, or
// at 4.5:1 where only that keeps it apart, so that it keeps a hue of its own.
QColor readableCaption(const QColor& design, const QColor& background, const QColor& text);

// Gives a control's text (WindowText and ButtonText) the design's colour, readable on the
// system colour of the given role it is drawn on, and keeps it so when the scheme changes.
void keepReadable(QWidget* control, const QColor& design, QPalette::ColorRole background);

} // namespace forms

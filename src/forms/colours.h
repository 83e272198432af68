#pragma once

#include <QColor>
#include <QPalette>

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

// Gives a control's text (WindowText and ButtonText) the design's colour, readable on the
// system colour of the given role it is drawn on, and keeps it so when the scheme changes.
void keepReadable(QWidget* control, const QColor& design, QPalette::ColorRole background);

} // namespace forms

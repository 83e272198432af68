#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QString>

#include <limits>

class QPainter;

// Drawing one line of the sheet, the same on screen and on paper.
namespace sheet::text {

// Draws the line with its left end on the baseline at origin, in the painter's font, and
// never breaks it. A part that isolated() marks and that holds right-to-left letters or
// direction marks is laid out on its own, in the direction of its first strong letter; the
// rest is laid out together, left to right. So the fixed words keep their order whatever the
// typed parts hold. Qt gives the isolate marks the width of a blank and breaks the kerning at
// them, so they are never drawn. Drawing stops with the first character that reaches room
// device units past the origin.
void drawShownLine(QPainter& painter, QPointF origin, const QString& shown,
                   double room = std::numeric_limits<double>::infinity());

// The width drawShownLine gives the line, in the device units of metrics. It measures no
// further than room: a line that reaches past it gives the width of its start up to the first
// character past room, so even a line many metres long is measured quickly and right.
double shownWidth(const QFontMetricsF& metrics, const QString& shown,
                  double room = std::numeric_limits<double>::infinity());

// The printed page is drawn, and its lines measured, at this many dots to the inch.
inline constexpr int paperDotsPerInch = 1200;

// A label's font as it goes on paper, at its size there.
QFont paperFont(const QString& family, bool bold, double points);

// Metrics of a font as the printed page measures it, in its dots.
QFontMetricsF paperMetrics(const QFont& font);

} // namespace sheet::text

#pragma once

#include <QString>

class QWidget;

namespace forms {

// Says text once to a screen reader, unasked, as news about the control that has the focus: a
// page arriving, a date refused, a box that is full. Qt 6.8 has announcements for it. Before
// it, the nearest thing a screen reader reads out is a new description of the control it is
// on: the control carries the text as its description until the next key or click on it or
// until it loses the focus, then gets its own description back.
void announce(QWidget* focused, const QString& text);

} // namespace forms

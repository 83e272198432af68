#pragma once

#include <QString>

class QWidget;

namespace forms {

// When the news comes: with the focus, as a form arrives and puts its focus on a control, or
// in place, about the control that already has the focus (a date refused, a box that is full).
enum class News
{
    WithFocus,
    InPlace,
};

// Says text once to a screen reader, unasked, as news about the control that has the focus.
// Qt 6.8 has announcements for it. Before it, news with the focus is the control's description
// until the next key or click on it or until it loses the focus (a screen reader reads it as it
// reads the control), and news in place is a notification shown anew: a description changed under
// a screen reader's eyes does not reach it as text there, and it reads a notification as soon as
// it shows. Nothing is done while no screen reader listens.
void announce(QWidget* focused, const QString& text, News when = News::InPlace);

} // namespace forms

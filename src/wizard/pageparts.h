#pragma once

#include <forms/controls.h>

#include <QColor>
#include <QPushButton>
#include <QString>

#include <optional>
#include <span>

#include <utility>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QTimer;
class QWidget;

// Controls the survey pages share, built at their design places in twips.
namespace wizard::parts {

// The respondent page's client area, at which every page shows (each takes the size of the
// page before); the first question page is designed at it too.
inline constexpr double RespondentWidth = 6225, RespondentHeight = 4830;
// The design size of question pages 2 to 7: they show with 30 twips to spare right and below.
inline constexpr double QuestionWidth = 6195, QuestionHeight = 4800;
// Where "< Назад" and the forward button stand from the page's left, in twips.
inline constexpr double BackLeft = 3600, ForwardLeft = 4800;
// How often each page runs its completion rule, in milliseconds, shown or hidden.
inline constexpr int CompletionInterval = 100;

// Text colour of a label on the page's button face: the design's colour, or where the
// desktop's scheme makes the face too dark or too light for it, the same hue made readable.
void setTextColour(QWidget* control, const QColor& colour);
// Text colour of a label on the white header strip, which keeps its colours under every scheme.
void setHeaderColour(QWidget* control, const QColor& colour);

// The white strip across the top of a page, beneath the page's heading.
forms::Label* headerStrip(QWidget* page);

// A label in the given colour on a transparent background, sized to its caption, on the
// page's face or on the header strip.
forms::Label* fittedLabel(QWidget* parent, const QString& caption, double left, double top,
                          const QColor& colour);
forms::Label* headerLabel(QWidget* parent, const QString& caption, double left, double top,
                          const QColor& colour);

// Shadow above highlight: an etched rule across the page above the buttons.
std::pair<forms::Line*, forms::Line*> etchedRule(QWidget* page, double highlightTop);

// "< Назад" and "Далее >" stand at the same spots on every page.
QPushButton* commandButton(QWidget* page, const QString& caption, double left);

// A frame whose caption alone takes the colour; the buttons inside keep the usual text colour.
QGroupBox* frame(QWidget* parent, const QString& caption, double left, double top, double width,
                 double height);
QRadioButton* optionButton(QWidget* parent, const QString& caption, double left, double top,
                           double width, double height);
// One exclusive group of option buttons, numbered from firstId in the given order.
QButtonGroup* optionGroup(QWidget* page, std::span<QRadioButton* const> options, int firstId = 0);
// The number of the group's selected button; nothing while none is selected.
std::optional<int> checkedOption(const QButtonGroup* group);

// A caption wider than the box breaks onto further lines.
QCheckBox* checkBox(QWidget* parent, const QString& caption, double left, double top, double width,
                    double height);

// The page's completion timer: every 100 ms, running from creation.
QTimer* completionTimer(QWidget* page);

// The forward button as the completion rule decides: enabled while the page is answered.
// enabled is the state the page last gave it (enabled at creation), kept by the page, so a tick
// that changes nothing costs one comparison and touches no widget.
inline void switchForward(QPushButton* forward, bool& enabled, bool answered)
{
    if (answered == enabled)
        return;
    enabled = answered;
    forward->setEnabled(answered);
}

} // namespace wizard::parts

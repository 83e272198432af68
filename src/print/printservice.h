#pragma once

#include "printsettings.h"

#include <QList>
#include <QString>

#include <optional>

namespace print {
class Conversation;
}

// The print service (CUPS) through libcups' destination API: the printers it offers, those it
// has found on the network among them, what each can do, and the hand-over of one job. Every
// call runs on a conversation's thread (conversation.h), never on the window's, and throws
// PrinterError when the service cannot do what was asked.
namespace print::service {

// A destination as printer setup lists it.
struct Printer
{
    // "queue" or "queue/instance", as the service names it.
    QString name;
    // What the service says of it (its description, or its make and model).
    QString description;
    bool isDefault = false;
    // As the service last said (printer-state); unknown for a printer it has only found.
    enum class State
    {
        Unknown,
        Idle,
        Processing,
        Stopped
    };
    State state = State::Unknown;
    // Where it stands, as its administrator wrote it (printer-location); may be empty.
    QString location;
};

// What a destination can do, as printer setup offers it.
struct Choices
{
    // Each named as a job names it, and each holding the whole printed page (holdsThePage).
    QList<Paper> papers;
    Paper defaultPaper = Paper::a4();
    bool twoSided = false;
    bool colour = false;
    bool monochrome = false;
    std::optional<Sides> defaultSides;
    std::optional<ColourMode> defaultColourMode;
};

// Whether the paper holds the whole printed page, upright or sideways: the page the sheet's
// template lays out (print::neededSize), which no composed sheet exceeds. Setup offers no
// other paper.
bool holdsThePage(const Paper& paper);

// The destinations the service offers, the ones it found on the network included.
QList<Printer> printers(Conversation& conversation);

// What the named destination can do.
Choices choices(const QString& name, Conversation& conversation);

// One print: finds the destination (the default of this moment where the settings name
// none), makes sure that it takes a job now, asks the conversation for the document and hands
// it over as one job in the settings' paper, orientation, sides and colour mode. Returns once
// the service has taken the whole document; throws unless the sheet has gone, or will go, to
// the printer. A job it began and could not complete is cancelled.
void print(const PrintSettings& settings, const QString& title, Conversation& conversation);

} // namespace print::service

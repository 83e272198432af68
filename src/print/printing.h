#pragma once

#include "printsettings.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace sheet {
struct SheetValue;
}

namespace print {

// The two printer commands of the main window. Printer setup keeps its choice (a printer or a
// file, the paper, its orientation, two-sided printing and colour) for the rest of the run;
// without a choice a print goes to the queue that is the default at that moment, on A4.
//
// Every request to the print service runs on a thread of its own while the window waits,
// painting and taking no input (conversation.h); a service that keeps silent for a few seconds
// ends the command in the warning "Принтер не готов!".
class Printing final
{
public:
    // The dialogs of the commands open over the given window.
    explicit Printing(QWidget* dialogParent = nullptr);

    // Gives the sheet's label a new caption; the print command calls it just before that label
    // goes on paper, so the change stays even when the print then fails.
    using SetCaption = std::function<void(int label, const QString& caption)>;

    // Prints the sheet at once, without a dialog. Unless the whole page has been written to
    // the file or taken by the print service it shows the warning "Принтер не готов!" and
    // returns false; nothing is retried.
    bool printResult(const sheet::SheetValue& sheet, const SetCaption& setCaption);
    // The printer-setup dialog. Returns whether it was accepted; cancelling leaves the
    // settings as they were. A print service that does not answer ends it in the warning.
    bool printerSetup();

    // Where the next print goes and how.
    const PrintSettings& settings() const { return m_settings; }
    void setSettings(const PrintSettings& settings) { m_settings = settings; }

private:
    void showNotReady();

    PrintSettings m_settings;
    QPointer<QWidget> m_dialogParent;
};

} // namespace print

#pragma once

#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>

class QPrintDialog;
class QWidget;

namespace sheet {
struct SheetValue;
}

namespace print {

// The two printer commands of the main window. Printer setup keeps its choice (a queue or a
// file, the paper and its orientation) in one printer for the rest of the run; without a
// choice a print goes to the queue that is the default at that moment. The printer is made by
// the first printer setup, not at start-up: making one asks the print service several times.
//
// A print asks the service afresh each time, draws the page as a PDF document in the program
// and hands it over on a thread of its own, so that the window goes on painting while the
// service is slow; a service that keeps silent ends the print in the warning within a few
// seconds of the command.
class Printing final
{
public:
    // The dialogs of the commands open over the given window.
    explicit Printing(QWidget* dialogParent = nullptr);
    ~Printing();
    Q_DISABLE_COPY_MOVE(Printing)

    // Gives the sheet's label a new caption; the print command calls it just before that label
    // goes on paper, so the change stays even when the print then fails.
    using SetCaption = std::function<void(int label, const QString& caption)>;

    // Prints the sheet at once, without a dialog. Unless the whole page has been written to
    // the file or taken by the print service it shows the warning "Принтер не готов!" and
    // returns false; nothing is retried.
    bool printResult(const sheet::SheetValue& sheet, const SetCaption& setCaption);
    // The print-setup dialog: printer, paper and orientation. Returns whether it was accepted;
    // cancelling leaves the printer as it was.
    bool printerSetup();

    // The printer that printer setup works on, made now if it has not been made yet. Making it
    // asks Qt's print support, which asks the service with no limit on the wait.
    QPrinter& printer();
    bool hasPrinter() const { return m_printer != nullptr; }

private:
    static void adaptToSetup(QPrintDialog& dialog, const QPrinter& printer);
    void showNotReady();

    std::unique_ptr<QPrinter> m_printer;
    // Printer setup was accepted on a queue: later prints go there, not to the default.
    bool m_queueChosen = false;
    QPointer<QWidget> m_dialogParent;
};

} // namespace print

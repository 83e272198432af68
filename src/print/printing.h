#pragma once

#include <QPointer>
#include <QPrinter>

class QPrintDialog;
class QWidget;

namespace print {

class PrintableSheet;

// The two printer commands of the main window over the one printer of the run: the printer
// and paper chosen in printer setup stay for every later print.
class Printing final
{
public:
    // The dialogs of the commands open over the given window.
    explicit Printing(QWidget* dialogParent = nullptr);

    // Prints the sheet at once, without a dialog. On any printer failure it shows the warning
    // "Принтер не готов!" and returns false; nothing is retried.
    bool printResult(PrintableSheet& sheet);
    // The print-setup dialog: printer, paper and orientation. Returns whether it was accepted;
    // cancelling leaves the printer as it was.
    bool printerSetup();

    QPrinter& printer() { return m_printer; }

private:
    static void adaptToSetup(QPrintDialog& dialog);
    void showNotReady();

    QPrinter m_printer{QPrinter::HighResolution};
    QPointer<QWidget> m_dialogParent;
};

} // namespace print

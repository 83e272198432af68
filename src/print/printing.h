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

// The two printer commands of the main window over the one printer of the run: the printer
// and paper chosen in printer setup stay for every later print. The printer is made by the
// first command, not at start-up: making one asks the print service several times.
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

    // Prints the sheet at once, without a dialog. On any printer failure it shows the warning
    // "Принтер не готов!" and returns false; nothing is retried.
    bool printResult(const sheet::SheetValue& sheet, const SetCaption& setCaption);
    // The print-setup dialog: printer, paper and orientation. Returns whether it was accepted;
    // cancelling leaves the printer as it was.
    bool printerSetup();

    // The printer of the run, made now if no command has made it yet. Unlike the commands this
    // does not first make sure that the print service answers.
    QPrinter& printer();
    bool hasPrinter() const { return m_printer != nullptr; }

private:
    // Throws PrinterError when the print service does not answer.
    QPrinter& readyPrinter();
    static void adaptToSetup(QPrintDialog& dialog);
    void showNotReady();

    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWidget> m_dialogParent;
};

} // namespace print

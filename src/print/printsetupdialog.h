#pragma once

#include "printservice.h"
#include "printsettings.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace print {

// Printer setup: where the next print goes (a printer of the print service, or a PDF file),
// its paper and orientation, two-sided printing and colour, as far as the printer offers them.
// The dialog asks the print service nothing itself: what a printer can do comes through
// `choicesOf`, called when another printer is chosen. Should that fail, the dialog closes
// rejected and serviceFailed() says so.
class PrintSetupDialog final : public QDialog
{
    Q_OBJECT

public:
    using ChoicesOf = std::function<service::Choices(const QString& printer)>;

    // `printers` as the service lists them; the dialog opens on `shownPrinter`, with its
    // choices `shown`, or on the file choice where `shownPrinter` is empty (shownFor()).
    PrintSetupDialog(const QList<service::Printer>& printers, const PrintSettings& settings,
                     const QString& shownPrinter, const service::Choices& shown,
                     ChoicesOf choicesOf, QWidget* parent = nullptr);

    // The printer the dialog opens on: where the next print goes, else the service's
    // default, else its first printer; empty for the file choice.
    static QString shownFor(const QList<service::Printer>& printers, const PrintSettings& settings);

    // The settings as the dialog shows them.
    PrintSettings settings() const;
    bool serviceFailed() const { return m_serviceFailed; }

    // The list's entry that prints to a file, after the printers.
    static QString fileChoice();

private:
    void printerChosen(int index);
    void offer(const service::Choices& choices, const PrintSettings& settings);
    void browse();
    void updateOk();
    bool toFile() const;

    ChoicesOf m_choicesOf;
    service::Choices m_choices;
    bool m_serviceFailed = false;
    int m_shownIndex = -1;

    QComboBox* m_printer;
    QLineEdit* m_fileName;
    QPushButton* m_browse;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QComboBox* m_sides;
    QComboBox* m_colour;
    QPushButton* m_ok;
};

} // namespace print

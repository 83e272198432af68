#pragma once

#include "printservice.h"
#include "printsettings.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace print {

class Request;

// Printer setup: where the next print goes (a printer of the print service, or a PDF file),
// its paper and orientation, two-sided printing and colour, as far as the printer offers them.
//
// It opens at once with the settings it is given and fills as the print service answers: the
// list of printers, then what the shown printer can do, asked again when another printer is
// chosen. The window takes input all the while; OK waits for what the shown printer can do.
// A printer that has gone, or a service that keeps silent, is said in the dialog, and the
// choices made so far stay.
class PrintSetupDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PrintSetupDialog(const PrintSettings& settings, QWidget* parent = nullptr);
    ~PrintSetupDialog() override;

    // The printer the dialog opens on: where the next print goes, else the service's
    // default, else its first printer; empty for the file choice.
    static QString shownFor(const QList<service::Printer>& printers, const PrintSettings& settings);

    // The settings as the dialog shows them.
    PrintSettings settings() const;
    // Whether the dialog has heard all it asked the service for, or given it up.
    bool isSettled() const;

    // The list's entry that prints to a file, after the printers.
    static QString fileChoice();
    // A printer's entry in the list: its name, then its state and where it stands.
    static QString printerTitle(const service::Printer& printer);
    // A paper as the list offers it: its name where it has one, and its size, in millimetres
    // or, for a paper measured in inches, in inches.
    static QString paperTitle(const Paper& paper);

    void accept() override;

Q_SIGNALS:
    // Every answer asked for has come, or has been given up.
    void settled();

private:
    void list();
    void listed(const QList<service::Printer>& printers);
    void listFailed(bool silent);
    void askChoices(const QString& printer);
    void choicesFailed(const QString& printer, bool silent);
    void printerChosen(int index);
    void offer(const service::Choices& choices, bool known);
    void offerFile();
    void browse();
    void updateOk();
    void say(const QString& status);
    bool toFile() const;
    QString currentPrinter() const;
    void checkSettled();

    // What the user chose, kept across printers: a printer that lacks it shows its own
    // default, and the next one that has it shows it again.
    PrintSettings m_wanted;
    service::Choices m_choices;
    // m_choices are those of the shown entry.
    bool m_known = false;
    bool m_listed = false;
    bool m_offering = false;
    QString m_paperNote;
    std::unique_ptr<Request> m_listing;
    std::unique_ptr<Request> m_asking;

    QComboBox* m_printer;
    QLabel* m_status;
    QLineEdit* m_fileName;
    QPushButton* m_browse;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QComboBox* m_sides;
    QComboBox* m_colour;
    QPushButton* m_ok = nullptr;
};

} // namespace print

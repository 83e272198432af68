#pragma once

#include <forms/modal.h>
#include <print/printsettings.h>

#include <QDialogButtonBox>
#include <QString>

#include <functional>

class QComboBox;
class QDialog;

// Answers the printer-setup dialog as a user would: picks entries of its lists, types the
// file name, presses OK or Cancel.
namespace setupdriver {

QComboBox* printerList(QDialog& dialog);
// Waits until the dialog has heard all it asked the print service for (or given it up);
// false if it has not within the time given.
bool waitUntilSettled(QDialog& dialog, int ms = 20000);
QComboBox* list(QDialog& dialog, const char* name);

// Picks the printer of that name (or the entry with that text), and waits for what it can
// do; false where there is none.
bool pickPrinter(QDialog& dialog, const QString& entry);
// Picks the entry of one of the other lists ("Paper", "Sides", "ColourMode") by its text.
bool pick(QDialog& dialog, const char* list, const QString& entry);
// Picks printing to a file and types its name.
bool pickFile(QDialog& dialog, const QString& file);
// Presses a button of the dialog and gives its result.
int press(QDialog& dialog, QDialogButtonBox::StandardButton button);

// Picks the printer, does `more`, then presses the button.
forms::Modal::Answer choosePrinter(const QString& entry,
                                   QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok,
                                   std::function<void(QDialog&)> more = {});
forms::Modal::Answer chooseFile(const QString& file,
                                QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok);

// What the dialog shows when it opens.
struct Shown
{
    bool opened = false;
    QString title;
    // The printer's name, or the entry's text for the file choice.
    QString printer;
    bool toFile = false;
    // The line under the printer that says what the service did not answer.
    QString status;
    QString file;
    bool fileEditable = false;
    QString paper;
    bool landscape = false;
    QString sides;
    QString colour;
    // The names of the printers listed, then the file choice.
    QStringList printers;
    // The list's entries as shown.
    QStringList entries;
    QString accept;
    bool acceptEnabled = false;
};
// Once the dialog has settled.
Shown look(QDialog& dialog);
forms::Modal::Answer lookThenCancel(Shown& shown);

// The settings as a line of plain words, for comparing with what a test expects written out:
// "default queue, iso_a4_210x297mm 21000x29700, portrait, sides unset, colour unset", with
// "queue NAME" or "file NAME" for another target, and the sides and colour as chosen.
QString describe(const print::PrintSettings& settings);

} // namespace setupdriver

/*
 * Finds the dialog's controls by object name and works them, or reads them into a Shown.
 * choosePrinter, chooseFile and lookThenCancel wrap these steps in answers that are given the
 * dialog later and return its result code. Picking a printer waits for the dialog to settle before
 * and after, so that the other lists can be used next. The last entry of the printer list is taken
 * as the file choice throughout.
 */
#include "setupdriver.h"

#include <print/printsetupdialog.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace setupdriver {

QComboBox* list(QDialog& dialog, const char* name)
{
    return dialog.findChild<QComboBox*>(QString::fromLatin1(name));
}

QComboBox* printerList(QDialog& dialog)
{
    return list(dialog, "Printer");
}

bool waitUntilSettled(QDialog& dialog, int ms)
{
    // A dialog of another type gives false at once, without waiting.
    auto* setup = qobject_cast<print::PrintSetupDialog*>(&dialog);
    return setup && QTest::qWaitFor([setup] { return setup->isSettled(); }, ms);
}

bool pick(QDialog& dialog, const char* name, const QString& entry)
{
    QComboBox* box = list(dialog, name);
    // findText gives -1 for an entry that is not listed; the list then keeps the choice it had.
    // Nothing is waited for here, unlike in pickPrinter.
    if (!box || box->findText(entry) < 0)
        return false;
    box->setCurrentIndex(box->findText(entry));
    return box->currentText() == entry;
}

bool pickPrinter(QDialog& dialog, const QString& entry)
{
    QComboBox* box = printerList(dialog);
    if (!box || !waitUntilSettled(dialog))
        return false;
    // An entry's data is the printer's name, which its shown text may not match, so the data is
    // tried first. The text then finds entries such as the file choice.
    int index = box->findData(entry);
    if (index < 0)
        index = box->findText(entry);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    // A selection that moved to another entry while the dialog settled counts as a failure.
    return waitUntilSettled(dialog) && box->currentIndex() == index;
}

bool pickFile(QDialog& dialog, const QString& file)
{
    QComboBox* printers = printerList(dialog);
    auto* name = dialog.findChild<QLineEdit*>(u"FileName"_s);
    if (!printers || !name)
        return false;
    printers->setCurrentIndex(printers->count() - 1);
    name->setFocus();
    // With the old name selected, the first key typed replaces it; otherwise the new name would be
    // mixed into it. The comparison below fails if the field refused or changed a character.
    name->selectAll();
    QTest::keyClicks(name, file);
    return name->text() == file;
}

int press(QDialog& dialog, QDialogButtonBox::StandardButton button)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // With the dialog already closed, or no such button in it, nothing is clicked and the result
    // it already holds is returned.
    if (!buttons || !buttons->button(button) || !dialog.isVisible())
        return dialog.result();
    QTest::mouseClick(buttons->button(button), Qt::LeftButton);
    return dialog.result();
}

forms::Modal::Answer choosePrinter(const QString& entry, QDialogButtonBox::StandardButton button,
                                   std::function<void(QDialog&)> more)
{
    // Captured by value, because the answer runs after choosePrinter has returned and its
    // arguments are gone.
    return [entry, button, more](QDialog& dialog) {
        // Picking runs the event loop, so the dialog may have closed meanwhile; `more` and the
        // button are then left out.
        if (!pickPrinter(dialog, entry) || !dialog.isVisible())
            return int(QDialog::Rejected);
        if (more)
            more(dialog);
        return press(dialog, button);
    };
}

forms::Modal::Answer chooseFile(const QString& file, QDialogButtonBox::StandardButton button)
{
    return [file, button](QDialog& dialog) {
        if (!pickFile(dialog, file))
            return int(QDialog::Rejected);
        return press(dialog, button);
    };
}

Shown look(QDialog& dialog)
{
    Shown shown;
    shown.opened = true;
    // The outcome is ignored: a dialog that has not settled in time is still read, as it stands.
    waitUntilSettled(dialog);
    shown.title = dialog.windowTitle();
    if (QComboBox* printers = printerList(dialog)) {
        shown.toFile = printers->currentIndex() == printers->count() - 1;
        shown.printer = shown.toFile ? printers->currentText() : printers->currentData().toString();
        for (int i = 0; i < printers->count(); ++i) {
            shown.entries << printers->itemText(i);
            // The file choice is listed by its text, the rest by their data: of three entries, 0
            // and 1 give printer names and 2 gives its text.
            shown.printers << (i == printers->count() - 1 ? printers->itemText(i)
                                                          : printers->itemData(i).toString());
        }
    }
    if (auto* status = dialog.findChild<QLabel*>(u"Status"_s))
        shown.status = status->text();
    if (auto* name = dialog.findChild<QLineEdit*>(u"FileName"_s)) {
        shown.file = name->text();
        shown.fileEditable = name->isEnabled();
    }
    if (QComboBox* paper = list(dialog, "Paper"))
        shown.paper = paper->currentText();
    if (auto* landscape = dialog.findChild<QRadioButton*>(u"Landscape"_s))
        shown.landscape = landscape->isChecked();
    if (QComboBox* sides = list(dialog, "Sides"))
        shown.sides = sides->currentText();
    if (QComboBox* colour = list(dialog, "ColourMode"))
        shown.colour = colour->currentText();
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        shown.accept = buttons->button(QDialogButtonBox::Ok)->text();
        shown.acceptEnabled = buttons->button(QDialogButtonBox::Ok)->isEnabled();
    }
    return shown;
}

forms::Modal::Answer lookThenCancel(Shown& shown)
{
    // Writes through the reference when the answer runs, so the caller's Shown must live until
    // then.
    return [&shown](QDialog& dialog) {
        shown = look(dialog);
        return press(dialog, QDialogButtonBox::Cancel);
    };
}

QString describe(const print::PrintSettings& settings)
{
    using print::PrintSettings;
    QStringList words;
    switch (settings.target) {
    case PrintSettings::Target::DefaultQueue:
        words << u"default queue"_s;
        break;
    case PrintSettings::Target::Queue:
        words << u"queue "_s + settings.queue;
        break;
    case PrintSettings::Target::File:
        words << u"file "_s + settings.fileName;
        break;
    }
    words << u"%1 %2x%3"_s.arg(settings.paper.media)
                 .arg(settings.paper.width)
                 .arg(settings.paper.length);
    // Anything but landscape reads as portrait.
    words << (settings.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s);
    // An unset choice gets words of its own, so it never reads like a chosen value: long-edge
    // sides with no colour mode end the line in "long edge, colour unset".
    if (!settings.sides)
        words << u"sides unset"_s;
    else
        words << (*settings.sides == print::Sides::OneSided   ? u"one-sided"_s
                  : *settings.sides == print::Sides::LongEdge ? u"long edge"_s
                                                              : u"short edge"_s);
    if (!settings.colourMode)
        words << u"colour unset"_s;
    else
        words << (*settings.colourMode == print::ColourMode::Colour ? u"colour"_s
                                                                    : u"monochrome"_s);
    return words.join(u", "_s);
}

} // namespace setupdriver

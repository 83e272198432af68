#pragma once

class QCalendarWidget;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QKeyEvent;
class QSpinBox;
class QTabWidget;
class QWidget;

// The one place that reaches into Qt's own widgets by the names and parts Qt gives them
// inside, where no public interface offers what the program needs. Each lookup gives null
// where a Qt version builds the widget otherwise, and tst_qtinternals fails then, naming the
// Qt versions the names were checked with.
namespace forms::qtinternals {

// The spin box that QCalendarWidget opens over its year when the year is clicked.
QSpinBox* calendarYearEditor(QCalendarWidget& calendar);

// Gives a key to the year editor itself, past the event filters set on it. Enter there takes
// the typed year: the spin box reports its editing finished, and the calendar turns to that
// year and closes the editor.
void giveToYearEditor(QSpinBox& editor, QKeyEvent* event);

// The tab of Qt's print dialog that asks for the page range and the number of copies, and the
// tab widget that holds it. Both are null where Qt names them otherwise.
struct CopiesTab
{
    QTabWidget* tabs = nullptr;
    QWidget* page = nullptr;

    explicit operator bool() const { return tabs && page; }
};
CopiesTab printDialogCopiesTab(QDialog& dialog);

// The print dialog's list of printers, whose last entry prints to a PDF file.
QComboBox* printDialogPrinterList(QDialog& dialog);

// The button box of a dialog that Qt builds (OK, Cancel), for dialogs that do not give it out.
QDialogButtonBox* dialogButtons(QDialog& dialog);

} // namespace forms::qtinternals

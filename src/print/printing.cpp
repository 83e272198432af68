#include "printing.h"

#include "pagepainter.h"
#include "printererror.h"
#include "printersettings.h"
#include "printservice.h"

#include <forms/modal.h>
#include <forms/qtinternals.h>
#include <print/layout/pagelayout.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace print {

Printing::Printing(QWidget* dialogParent)
    : m_dialogParent(dialogParent)
{
}

Printing::~Printing() = default;

QPrinter& Printing::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Page coordinates from the corner of the paper, as the sheet's are from its corner.
        m_printer->setFullPage(true);
        m_printer->setDocName(u"Ликозор"_s);
    }
    return *m_printer;
}

QPrinter& Printing::readyPrinter()
{
    // Qt asks the service for the default printer and its driver with no limit on the wait.
    if (!m_printer)
        service::checkAnswers();
    return printer();
}

bool Printing::printResult(const sheet::SheetValue& sheet, const SetCaption& setCaption)
{
    std::optional<PagePainter> painter;
    try {
        painter.emplace(readyPrinter());
        drawPage(layOut(sheet), *painter, setCaption);
        painter->finish();
        return true;
    } catch (const PrinterError&) {
        {
            // A page that the failure left unfinished goes nowhere.
            const service::Detached detached;
            painter.reset();
        }
        showNotReady();
        return false;
    }
}

bool Printing::printerSetup()
{
    try {
        // The dialog lists the service's printers and reads their drivers with no limit on
        // the wait.
        service::checkAnswers();
    } catch (const PrinterError&) {
        showNotReady();
        return false;
    }
    QPrinter& printer = this->printer();
    const PrinterSettings before = PrinterSettings::of(printer);
    QPrintDialog dialog(&printer, m_dialogParent);
    adaptToSetup(dialog);
    const bool accepted = forms::Modal::exec(dialog) == QDialog::Accepted;
    if (!accepted) {
        // The dialog writes some choices into the printer before it is accepted.
        before.restore(printer);
        return false;
    }
    printer.setFullPage(true);
    return true;
}

void Printing::adaptToSetup(QPrintDialog& dialog)
{
    // Printer, paper and orientation only: what to print and how many copies is not chosen here.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setWindowTitle(u"Настройка принтера"_s);
    if (const forms::qtinternals::CopiesTab copies =
            forms::qtinternals::printDialogCopiesTab(dialog))
        copies.tabs->setTabVisible(copies.tabs->indexOf(copies.page), false);
    // The dialog's accept button says "Print", but accepting only keeps the settings.
    if (QDialogButtonBox* buttons = forms::qtinternals::dialogButtons(dialog)) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            const QDialogButtonBox standard(QDialogButtonBox::Ok);
            ok->setText(standard.button(QDialogButtonBox::Ok)->text());
        }
    }
}

void Printing::showNotReady()
{
    QMessageBox box(QMessageBox::Warning, u"Ликозор"_s, u"Принтер не готов!"_s, QMessageBox::Ok,
                    m_dialogParent);
    box.setTextFormat(Qt::PlainText);
    forms::Modal::exec(box);
}

} // namespace print

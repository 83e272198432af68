#include "printing.h"

#include "boundedwait.h"
#include "pagepainter.h"
#include "printererror.h"
#include "printersettings.h"
#include "printservice.h"

#include <forms/modal.h>
#include <forms/qtinternals.h>
#include <print/layout/pagelayout.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>

#include <variant>

using namespace Qt::StringLiterals;

namespace print {

namespace {

// Why a print or printer setup failed, for debugging (QT_LOGGING_RULES=likozor.print=true).
Q_LOGGING_CATEGORY(printing, "likozor.print", QtWarningMsg)

const QString Title = u"Ликозор"_s;

// From the command to the warning: the service's own waits end first, the window's a little
// later, should a request hang where libcups sets no limit.
constexpr int ServiceBudgetMs = service::StallMs + 500;
constexpr int WindowBudgetMs = ServiceBudgetMs + 500;

struct Deadlines
{
    QDeadlineTimer service{ServiceBudgetMs};
    QDeadlineTimer window{WindowBudgetMs};
};

struct ToFile
{
    QString name;
};
using Destination = std::variant<ToFile, service::Queue>;

// Writes the whole document or nothing: a document cut short (a full disk) is removed, and
// a file of an earlier print stays as it was.
void writeWhole(const QString& name, const QByteArray& document)
{
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw PrinterError(u"cannot write "_s + name + u": "_s + file.errorString());
    if (file.write(document) != document.size() || !file.commit())
        throw PrinterError(u"cannot write "_s + name + u" whole: "_s + file.errorString());
}

// Whether the print service answers, asked on a thread of its own while the window waits.
// Throws PrinterError when it does not answer in time.
void checkAnswers()
{
    const Deadlines deadlines;
    const std::optional<bool> answered = waitBounded<bool>(
        [until = deadlines.service](const std::atomic_bool& abandoned) {
            service::Session session(until, abandoned);
            return session.answers();
        },
        deadlines.window);
    if (!answered)
        throw PrinterError(u"the print service does not answer"_s);
}

// Before the setup dialog takes input that may make Qt ask the service (another printer, its
// properties, OK), asks the service itself: Qt's requests then go nowhere if it is silent, and
// meet a connection with a limit if it answers.
class SetupWatch final : public QObject
{
public:
    explicit SetupWatch(service::QtRequestLimit& limit)
        : m_limit(limit)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SetupWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(SetupWatch)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !qobject_cast<QDialog*>(widget->window()) || m_limit.stalled())
            return false;
        try {
            checkAnswers();
            m_limit.refresh();
        } catch (const PrinterError& error) {
            qCDebug(printing) << "printer setup:" << error.reason();
            m_limit.giveUp();
        }
        return false;
    }

private:
    service::QtRequestLimit& m_limit;
};

// Selects the print dialog's file choice as the dialog is shown.
class ShowFileChoice final : public QObject
{
public:
    explicit ShowFileChoice(QPrintDialog& dialog)
        : QObject(&dialog)
        , m_dialog(dialog)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            if (QComboBox* printers = forms::qtinternals::printDialogPrinterList(m_dialog);
                printers && printers->count() > 0)
                printers->setCurrentIndex(printers->count() - 1);
            m_dialog.removeEventFilter(this);
        }
        return false;
    }

private:
    QPrintDialog& m_dialog;
};

} // namespace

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
        m_printer->setDocName(Title);
    }
    return *m_printer;
}

bool Printing::printResult(const sheet::SheetValue& sheet, const SetCaption& setCaption)
{
    const Deadlines deadlines;
    try {
        Destination destination = service::Queue();
        QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        if (m_printer) {
            page = m_printer->pageLayout();
            if (const QString file = m_printer->outputFileName(); !file.isEmpty()) {
                destination = ToFile{file};
            } else {
                service::Queue queue;
                if (m_queueChosen && m_printer->outputFormat() == QPrinter::NativeFormat)
                    queue.name = m_printer->printerName();
                queue.options.append(
                    service::Queue::Option("media", page.pageSize().key().toUtf8()));
                if (m_printer->duplex() == QPrinter::DuplexLongSide)
                    queue.options.append(service::Queue::Option("sides", "two-sided-long-edge"));
                else if (m_printer->duplex() == QPrinter::DuplexShortSide)
                    queue.options.append(service::Queue::Option("sides", "two-sided-short-edge"));
                if (m_printer->colorMode() == QPrinter::GrayScale)
                    queue.options.append(service::Queue::Option("print-color-mode", "monochrome"));
                destination = queue;
            }
        }

        // Before the first output: the printer is there and takes a job now.
        QString queueName;
        if (const auto* file = std::get_if<ToFile>(&destination)) {
            // With no printer installed the print dialog can leave a folder as the file name.
            if (QFileInfo(file->name).isDir())
                throw PrinterError(u"the output file is a folder: "_s + file->name);
            // The file can be made there, before anything is drawn.
            QSaveFile trial(file->name);
            if (!trial.open(QIODevice::WriteOnly))
                throw PrinterError(u"cannot write "_s + file->name + u": "_s + trial.errorString());
            trial.cancelWriting();
        } else {
            const service::Queue queue = std::get<service::Queue>(destination);
            const std::optional<QString> ready = waitBounded<QString>(
                [queue, until = deadlines.service](const std::atomic_bool& abandoned) {
                    service::Session session(until, abandoned);
                    return session.readyQueue(queue);
                },
                deadlines.window);
            if (!ready)
                throw PrinterError(u"the print service does not answer"_s);
            queueName = *ready;
        }

        PagePainter painter(page, Title);
        drawPage(layOut(sheet), painter, setCaption);
        const QByteArray document = painter.finish();

        bool handedOver = false;
        if (const auto* file = std::get_if<ToFile>(&destination)) {
            handedOver = waitBounded([name = file->name, document](
                                         const std::atomic_bool&) { writeWhole(name, document); },
                                     deadlines.window);
        } else {
            handedOver = waitBounded(
                [queueName, queue = std::get<service::Queue>(destination), document,
                 until = deadlines.service](const std::atomic_bool& abandoned) {
                    service::Session session(until, abandoned);
                    session.submit(queueName, queue, document, Title);
                },
                deadlines.window);
        }
        if (!handedOver)
            throw PrinterError(u"the page was not handed over in time"_s);
        return true;
    } catch (const PrinterError& error) {
        qCDebug(printing) << "print failed:" << error.reason();
        showNotReady();
        return false;
    }
}

bool Printing::printerSetup()
{
    try {
        // The dialog lists the service's printers and reads their drivers on this thread.
        checkAnswers();
    } catch (const PrinterError& error) {
        qCDebug(printing) << "printer setup failed:" << error.reason();
        showNotReady();
        return false;
    }

    // Should the service stop answering now, Qt's own requests give up too.
    service::QtRequestLimit limit;
    const SetupWatch watch(limit);
    QPrinter& printer = this->printer();
    const PrinterSettings before = PrinterSettings::of(printer);
    bool accepted = false;
    if (!limit.stalled()) {
        QPrintDialog dialog(&printer, m_dialogParent);
        adaptToSetup(dialog, printer);
        if (!limit.stalled())
            accepted = forms::Modal::exec(dialog) == QDialog::Accepted;
    }
    const bool stalled = limit.stalled();
    if (!accepted || stalled) {
        // The dialog writes some choices into the printer before it is accepted.
        before.restore(printer);
        if (stalled)
            showNotReady();
        return false;
    }
    printer.setFullPage(true);
    m_queueChosen =
        printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
    return true;
}

void Printing::adaptToSetup(QPrintDialog& dialog, const QPrinter& printer)
{
    // Printer, paper and orientation only: what to print and how many copies is not chosen here.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setWindowTitle(u"Настройка принтера"_s);
    if (const forms::qtinternals::CopiesTab copies =
            forms::qtinternals::printDialogCopiesTab(dialog))
        copies.tabs->setTabVisible(copies.tabs->indexOf(copies.page), false);
    // The dialog opens on the printer's queue, but not on its file: where the next print goes
    // to a file, the file choice is the one shown. Its list is complete once it is shown.
    if (!printer.outputFileName().isEmpty())
        dialog.installEventFilter(new ShowFileChoice(dialog));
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
    QMessageBox box(QMessageBox::Warning, Title, u"Принтер не готов!"_s, QMessageBox::Ok,
                    m_dialogParent);
    box.setTextFormat(Qt::PlainText);
    forms::Modal::exec(box);
}

} // namespace print

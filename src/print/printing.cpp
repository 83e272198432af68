#include "printing.h"

#include "conversation.h"
#include "pagepainter.h"
#include "password.h"
#include "printererror.h"
#include "printservice.h"
#include "printsetupdialog.h"

#include <forms/modal.h>
#include <print/layout/pagelayout.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSaveFile>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace print {

namespace {

// Why a print or printer setup failed, for debugging (QT_LOGGING_RULES=likozor.print=true).
Q_LOGGING_CATEGORY(printing, "likozor.print", QtWarningMsg)

const QString Title = u"Ликозор"_s;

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

// Runs a request on a conversation of its own and gives its answer; the answer lives apart,
// since a request given up may end after this returns.
template <typename Result> Result ask(std::function<Result(Conversation&)> request)
{
    auto answer = std::make_shared<std::optional<Result>>();
    Conversation::run([request = std::move(request), answer](Conversation& conversation) {
        *answer = request(conversation);
    });
    return std::move(answer->value());
}

} // namespace

Printing::Printing(QWidget* dialogParent)
    : m_dialogParent(dialogParent)
{
}

bool Printing::printResult(const sheet::SheetValue& sheet, const SetCaption& setCaption)
{
    const PrintSettings settings = m_settings;
    const auto draw = [&] {
        PagePainter painter(
            QPageLayout(settings.paper.pageSize(), settings.orientation, QMarginsF()), Title);
        drawPage(layOut(sheet), painter, setCaption);
        return painter.finish();
    };
    try {
        if (settings.target == PrintSettings::Target::File) {
            const QString name = settings.fileName;
            // Before the first output: the file can be made there.
            if (name.isEmpty() || QFileInfo(name).isDir())
                throw PrinterError(u"no file to print to: "_s + name);
            QSaveFile trial(name);
            if (!trial.open(QIODevice::WriteOnly))
                throw PrinterError(u"cannot write "_s + name + u": "_s + trial.errorString());
            trial.cancelWriting();
            const QByteArray document = draw();
            Conversation::run([name, document](Conversation&) { writeWhole(name, document); });
        } else {
            Conversation::run(
                [settings, parent = m_dialogParent](Conversation& conversation) {
                    const PasswordQuestion password(conversation, parent, settings.queue);
                    service::print(settings, Title, conversation);
                },
                draw);
        }
        return true;
    } catch (const PrinterError& error) {
        qCDebug(printing) << "print failed:" << error.reason();
        if (!Conversation::ending())
            showNotReady();
        return false;
    }
}

bool Printing::printerSetup()
{
    const auto choicesOf = [parent = m_dialogParent](const QString& printer) {
        return ask<service::Choices>([printer, parent](Conversation& conversation) {
            const PasswordQuestion password(conversation, parent, printer);
            return service::choices(printer, conversation);
        });
    };
    bool accepted = false;
    try {
        const QList<service::Printer> printers =
            ask<QList<service::Printer>>([parent = m_dialogParent](Conversation& conversation) {
                const PasswordQuestion password(conversation, parent);
                return service::printers(conversation);
            });
        const QString shown = PrintSetupDialog::shownFor(printers, m_settings);
        service::Choices choices;
        if (!shown.isEmpty())
            choices = choicesOf(shown);

        PrintSetupDialog dialog(printers, m_settings, shown, choices, choicesOf, m_dialogParent);
        accepted = forms::Modal::exec(dialog) == QDialog::Accepted;
        if (dialog.serviceFailed())
            throw PrinterError(u"the print service stopped answering in printer setup"_s);
        if (accepted)
            m_settings = dialog.settings();
    } catch (const PrinterError& error) {
        qCDebug(printing) << "printer setup failed:" << error.reason();
        if (!Conversation::ending())
            showNotReady();
        return false;
    }
    return accepted;
}

void Printing::showNotReady()
{
    QMessageBox box(QMessageBox::Warning, Title, u"Принтер не готов!"_s, QMessageBox::Ok,
                    m_dialogParent);
    box.setTextFormat(Qt::PlainText);
    forms::Modal::exec(box);
}

} // namespace print

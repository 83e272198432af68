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
    // The dialog opens at once and asks the service itself, off the window's thread; what it
    // cannot learn it says in itself.
    PrintSetupDialog dialog(m_settings, m_dialogParent);
    const bool accepted = forms::Modal::exec(dialog) == QDialog::Accepted;
    if (accepted)
        m_settings = dialog.settings();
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

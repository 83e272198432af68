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

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace print {

namespace {

// Why a print or printer setup failed, for debugging (QT_LOGGING_RULES=likozor.print=true).
Q_LOGGING_CATEGORY(printing, "likozor.print", QtWarningMsg)

const QString Title = u"Ликозор"_s;

// Throws where reaching the file would follow a link that another user owns in a folder that
// everyone may write to and only owners may delete from (sticky, as /tmp): whoever planted it
// there could point it at any file of the user's, which the print would replace. The kernel
// refuses to follow such a link where its protected-symlinks rule is on; the print refuses it
// everywhere.
void refuseSharedLinks(const QString& name)
{
    QByteArray path = QFile::encodeName(QFileInfo(name).absoluteFilePath());
    // The path as resolved so far, and what is left of it, one component at a time.
    QByteArray reached;
    QList<QByteArray> left = path.split('/');
    for (int hops = 0; !left.isEmpty();) {
        const QByteArray part = left.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            reached.truncate(qMax(0, int(reached.lastIndexOf('/'))));
            continue;
        }
        const QByteArray folder = reached.isEmpty() ? QByteArray("/") : reached;
        const QByteArray next = reached + '/' + part;
        struct stat link = {};
        if (::lstat(next.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            reached = next;
            continue;
        }
        struct stat shared = {};
        if (::stat(folder.constData(), &shared) == 0 && (shared.st_mode & S_ISVTX) &&
            (shared.st_mode & S_IWOTH) && link.st_uid != ::geteuid() &&
            link.st_uid != shared.st_uid)
            throw PrinterError(u"will not follow another user's link "_s + QFile::decodeName(next));
        if (++hops > 40)
            throw PrinterError(u"too many links in "_s + name);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(next.constData(), target.data(), size_t(target.size()));
        if (length <= 0)
            throw PrinterError(u"cannot read the link "_s + QFile::decodeName(next));
        target.truncate(length);
        if (target.startsWith('/'))
            reached.clear();
        left = target.split('/') + left;
    }
}

// Writes the whole document or nothing: a document cut short (a full disk) is removed, and
// a file of an earlier print stays as it was.
void writeWhole(const QString& name, const QByteArray& document)
{
    refuseSharedLinks(name);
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
            refuseSharedLinks(name);
            QSaveFile trial(name);
            if (!trial.open(QIODevice::WriteOnly))
                throw PrinterError(u"cannot write "_s + name + u": "_s + trial.errorString());
            trial.cancelWriting();
            const QByteArray document = draw();
            Conversation::run([name, document](Conversation&) { writeWhole(name, document); });
        } else {
            // The work holds its own copies: it may end after the program's exit.
            Conversation::run(
                [settings, title = Title, parent = m_dialogParent](Conversation& conversation) {
                    const PasswordQuestion password(conversation, parent, settings.queue);
                    service::print(settings, title, conversation);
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

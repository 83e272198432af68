#include "printservice.h"

#include "printererror.h"

#include <QFileInfo>
#include <QPrinter>

#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

constexpr auto StateStopped = "5";

} // namespace

void checkReady(const QPrinter& printer)
{
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        // With no printer installed the print dialog can leave a folder as the file name.
        if (QFileInfo(file).isDir())
            throw PrinterError(u"the output file is a folder: "_s + file);
        return;
    }
    // With no queue at all QPrinter falls back to PDF output without a file.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        throw PrinterError(u"no printer"_s);

    // Qt names an instance of a queue "queue/instance".
    const QString name = printer.printerName();
    const qsizetype slash = name.indexOf(u'/');
    const QByteArray queue = (slash < 0 ? name : name.left(slash)).toLocal8Bit();
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toLocal8Bit();
    if (queue.isEmpty())
        throw PrinterError(u"no printer"_s);

    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        throw PrinterError(u"no such printer: "_s + name + u" ("_s +
                           QString::fromUtf8(cupsLastErrorString()) + u')');
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool stopped = state && qstrcmp(state, StateStopped) == 0;
    const bool refusing = accepting && qstrcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    if (stopped)
        throw PrinterError(u"the printer is stopped: "_s + name);
    if (refusing)
        throw PrinterError(u"the printer does not accept jobs: "_s + name);
}

void expectHandover()
{
    // Leaves a known error as the thread's last CUPS status, so that a hand-over which never
    // reached the service cannot pass for one that succeeded.
    ipp_t* request = ippNew();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "likozor-handover", nullptr,
                 "not handed over");
    ippValidateAttributes(request);
    ippDelete(request);
}

void checkHandedOver()
{
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw PrinterError(u"the job was not handed over: "_s +
                           QString::fromUtf8(cupsLastErrorString()));
}

} // namespace print::service

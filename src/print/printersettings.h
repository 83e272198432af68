#pragma once

#include <QPageLayout>
#include <QPageRanges>
#include <QPrinter>
#include <QString>

namespace print {

// The settings of a QPrinter that the print dialog can change, so that cancelling the dialog
// can put them back: Qt's dialog writes a printer chosen in its list into the QPrinter at once.
struct PrinterSettings
{
    static PrinterSettings of(const QPrinter& printer);
    // Sets only what differs, since setting the printer or the format resets other settings.
    void restore(QPrinter& printer) const;

    bool operator==(const PrinterSettings&) const = default;

    QString outputFileName;
    QPrinter::OutputFormat outputFormat = QPrinter::NativeFormat;
    QString printerName;
    QPageLayout pageLayout;
    bool fullPage = false;
    int copyCount = 1;
    bool collateCopies = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::PageOrder pageOrder = QPrinter::FirstPageFirst;
    QPrinter::PaperSource paperSource = QPrinter::Auto;
    QPrinter::PrintRange printRange = QPrinter::AllPages;
    QPageRanges pageRanges;
    int resolution = 0;
};

} // namespace print

/*
 * Takes a snapshot of a QPrinter's settings and later puts it back, so that changes made in
 * between can be undone. The first method reads the values through the printer's getters. The
 * second compares each with what the printer reports at that moment and sets those that differ, so
 * it may be used on a printer that was never changed.
 */
#include "printersettings.h"

namespace print {

PrinterSettings PrinterSettings::of(const QPrinter& printer)
{
    PrinterSettings settings;
    settings.outputFileName = printer.outputFileName();
    settings.outputFormat = printer.outputFormat();
    settings.printerName = printer.printerName();
    settings.pageLayout = printer.pageLayout();
    settings.fullPage = printer.fullPage();
    settings.copyCount = printer.copyCount();
    settings.collateCopies = printer.collateCopies();
    settings.duplex = printer.duplex();
    settings.colorMode = printer.colorMode();
    settings.pageOrder = printer.pageOrder();
    settings.paperSource = printer.paperSource();
    settings.printRange = printer.printRange();
    settings.pageRanges = printer.pageRanges();
    settings.resolution = printer.resolution();
    return settings;
}

// Each getter is read again just before its own setter, not all at the start, because an earlier
// setter may have changed the value. If restoring the format replaces the page layout, the
// comparison further down sees the new layout and puts the saved one back.
void PrinterSettings::restore(QPrinter& printer) const
{
    // In this order: a file name with a .pdf suffix switches the format, and a new format or
    // printer brings its own page layout and resolution.
    if (printer.outputFileName() != outputFileName)
        printer.setOutputFileName(outputFileName);
    if (printer.outputFormat() != outputFormat)
        printer.setOutputFormat(outputFormat);
    // The name is put back only for a snapshot that printed to a queue; with PDF output the name
    // the printer has now stays.
    if (outputFormat == QPrinter::NativeFormat && printer.printerName() != printerName)
        printer.setPrinterName(printerName);
    if (printer.resolution() != resolution)
        printer.setResolution(resolution);
    if (printer.pageLayout() != pageLayout)
        printer.setPageLayout(pageLayout);
    if (printer.fullPage() != fullPage)
        printer.setFullPage(fullPage);
    if (printer.copyCount() != copyCount)
        printer.setCopyCount(copyCount);
    if (printer.collateCopies() != collateCopies)
        printer.setCollateCopies(collateCopies);
    if (printer.duplex() != duplex)
        printer.setDuplex(duplex);
    if (printer.colorMode() != colorMode)
        printer.setColorMode(colorMode);
    if (printer.pageOrder() != pageOrder)
        printer.setPageOrder(pageOrder);
    if (printer.paperSource() != paperSource)
        printer.setPaperSource(paperSource);
    if (printer.printRange() != printRange)
        printer.setPrintRange(printRange);
    if (printer.pageRanges() != pageRanges)
        printer.setPageRanges(pageRanges);
}

} // namespace print

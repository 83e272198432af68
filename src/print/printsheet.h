#pragma once

namespace print {

class PrintableSheet;
class PrinterPort;

// Sends the sheet to the printer item by item at 1.5 times its size: the shown labels in
// index order, then the rules, then the end of the document. A PrinterError from the port
// stops it at that step.
void printSheet(PrintableSheet& sheet, PrinterPort& printer);

} // namespace print

#pragma once

class QPrinter;

// The print service behind a QPrinter (CUPS). Qt reports neither a stopped queue nor a queue
// that refuses jobs, and it ignores the result of handing the job over, so these checks ask
// the service itself. Each throws PrinterError.
namespace print::service {

// Before the first output: the printer exists and can take a job now. A printer that prints to
// a file needs a file name that is not a folder; the service is not asked.
void checkReady(const QPrinter& printer);

// Brackets the hand-over that QPainter::end() does for a printer without an output file.
void expectHandover();
void checkHandedOver();

} // namespace print::service

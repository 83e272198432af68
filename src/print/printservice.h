#pragma once

#include <QtGlobal>

class QPrinter;

// The print service behind a QPrinter (CUPS). Qt reports neither a stopped queue nor a queue
// that refuses jobs, and it ignores the result of handing the job over, so these checks ask
// the service itself. Each throws PrinterError.
//
// The service's library is loaded at the first of these calls, not at start-up. Every request
// of our own gives up after TimeoutMs; Qt's own requests wait for a minute on a service that
// does not answer, so Qt is let near the service only right after it has answered us.
namespace print::service {

constexpr int TimeoutMs = 3000;

// Before Qt's print support talks to the service (a new QPrinter, the print dialog): the
// service answers, or is not there at all, in which case Qt finds none at once.
void checkAnswers();

// Before the first output: the printer exists and can take a job now. A printer that prints to
// a file needs a file name that is not a folder; the service is not asked.
void checkReady(const QPrinter& printer);

// Brackets the hand-over that QPainter::end() does for a printer without an output file.
void expectHandover();
void checkHandedOver();

// While one lives, requests go to no service at all and fail at once: a document that a
// failure left open is then dropped when it ends, instead of waiting on the service.
class Detached final
{
public:
    Detached();
    ~Detached();
    Q_DISABLE_COPY_MOVE(Detached)
};

} // namespace print::service

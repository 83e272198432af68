#pragma once

#include <print/layout/pagedrawing.h>

#include <QPainter>

class QPrinter;

namespace print {

// Draws a page drawing on a QPrinter. The document begins with the first text or rule, once
// the printer has been found ready; every step throws PrinterError when the printer cannot
// carry it out, and nothing after a failed step is sent.
class PagePainter final
{
public:
    // The printer should be in high resolution with full-page coordinates (Printing sets both).
    explicit PagePainter(QPrinter& printer);
    ~PagePainter();
    Q_DISABLE_COPY_MOVE(PagePainter)

    void draw(const PageDrawing::Text& text);
    void draw(const PageDrawing::Rule& rule);
    // Finishes the document and hands the page over.
    void finish();

private:
    void beginDocument();
    void checkPrinterState() const;
    QPointF toDevice(QPointF millimetres) const;

    QPrinter& m_printer;
    QPainter m_painter;
};

} // namespace print

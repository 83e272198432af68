#include "pagepainter.h"

#include "printererror.h"
#include "printservice.h"

#include <sheet/line/shownline.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace print {

PagePainter::PagePainter(QPrinter& printer)
    : m_printer(printer)
{
}

PagePainter::~PagePainter()
{
    // A document that a failure left open is dropped where the engine can abort it; an engine
    // that cannot abort finishes it when the painter ends.
    if (m_painter.isActive()) {
        m_printer.abort();
        m_painter.end();
    }
}

void PagePainter::draw(const PageDrawing::Text& text)
{
    beginDocument();
    QFont font(text.font.family);
    font.setBold(text.font.bold);
    font.setPointSizeF(double(text.font.points));
    m_painter.setFont(font);
    // Measured on the printer, whose resolution is not the screen's.
    const QFontMetricsF metrics(font, &m_printer);
    const QPointF start = toDevice(text.topLeft);
    const qreal room = m_printer.paperRect(QPrinter::DevicePixel).right() - start.x();
    // On the baseline of the label's own font, as the sheet draws it; cut at the paper's edge.
    sheet::text::drawShownLine(m_painter, start + QPointF(0, metrics.ascent()), text.text, room);
    checkPrinterState();
}

void PagePainter::draw(const PageDrawing::Rule& rule)
{
    beginDocument();
    // A cosmetic pen would give a hairline of one printer dot.
    const QPen pen(Qt::black, toDevice(QPointF(rule.penWidth, 0)).x(), Qt::SolidLine, Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QLineF(toDevice(rule.line.p1()), toDevice(rule.line.p2())));
    checkPrinterState();
}

void PagePainter::finish()
{
    if (!m_painter.isActive())
        return;
    const bool toService = m_printer.outputFileName().isEmpty();
    if (toService)
        service::expectHandover();
    const bool ended = m_painter.end();
    if (!ended)
        throw PrinterError(u"the document could not be finished"_s);
    checkPrinterState();
    if (toService) {
        service::checkHandedOver();
    } else if (QFileInfo(m_printer.outputFileName()).size() == 0) {
        throw PrinterError(u"nothing was written to "_s + m_printer.outputFileName());
    }
}

void PagePainter::beginDocument()
{
    if (m_painter.isActive())
        return;
    service::checkReady(m_printer);
    if (!m_painter.begin(&m_printer))
        throw PrinterError(u"the printer cannot begin a document"_s);
    // Every line reads from the left, as on the sheet, whatever letters its text starts with.
    m_painter.setLayoutDirection(Qt::LeftToRight);
    checkPrinterState();
}

void PagePainter::checkPrinterState() const
{
    const QPrinter::PrinterState state = m_printer.printerState();
    if (state == QPrinter::Error || state == QPrinter::Aborted)
        throw PrinterError(u"the printer reports an error"_s);
}

QPointF PagePainter::toDevice(QPointF millimetres) const
{
    // Read from the printer only once the document has begun, when its resolution is final.
    constexpr double MillimetresPerInch = 25.4;
    return {millimetres.x() * m_printer.logicalDpiX() / MillimetresPerInch,
            millimetres.y() * m_printer.logicalDpiY() / MillimetresPerInch};
}

} // namespace print

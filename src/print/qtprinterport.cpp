#include "qtprinterport.h"

#include "printererror.h"
#include "printservice.h"

#include <sheet/line/shownline.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace print {

QtPrinterPort::QtPrinterPort(QPrinter& printer)
    : m_printer(printer)
{
}

QtPrinterPort::~QtPrinterPort()
{
    // A document that a failure left open is dropped where the engine can abort it; an engine
    // that cannot abort finishes it when the painter ends.
    if (m_painter.isActive()) {
        m_printer.abort();
        m_painter.end();
    }
}

void QtPrinterPort::setScaleMode(ScaleMode mode)
{
    m_scaleMode = mode;
}

void QtPrinterPort::setFontName(const QString& name)
{
    m_fontName = name;
}

void QtPrinterPort::setFontBold(bool bold)
{
    m_fontBold = bold;
}

void QtPrinterPort::setCurrentX(float x)
{
    m_currentX = x;
}

void QtPrinterPort::setCurrentY(float y)
{
    m_currentY = y;
}

void QtPrinterPort::setFontSize(float points)
{
    m_fontSize = points;
}

void QtPrinterPort::print(const QString& text)
{
    beginDocument();
    QFont font(m_fontName);
    font.setBold(m_fontBold);
    font.setPointSizeF(m_fontSize);
    m_painter.setFont(font);
    // Measured on the printer, whose resolution is not the screen's.
    const QFontMetricsF metrics(font, &m_printer);
    const QPointF start = toDevice(m_currentX, m_currentY);
    const qreal room = m_printer.paperRect(QPrinter::DevicePixel).right() - start.x();
    // On the baseline of the label's own font, as the sheet draws it; cut at the paper's edge.
    sheet::text::drawShownLine(m_painter, start + QPointF(0, metrics.ascent()), text, room);
    checkPrinterState();
}

void QtPrinterPort::line(float x1, float y1, float x2, float y2)
{
    beginDocument();
    // The default pen: one pixel of a 96-dpi screen at 1.5 times, solid, ending where the rule
    // ends. A cosmetic pen would give a hairline of one printer dot.
    constexpr double PenWidthMm = 1.5 * 25.4 / 96;
    QPen pen(Qt::black, toDevice(float(PenWidthMm), 0).x(), Qt::SolidLine, Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QLineF(toDevice(x1, y1), toDevice(x2, y2)));
    checkPrinterState();
}

void QtPrinterPort::endDoc()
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

void QtPrinterPort::beginDocument()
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

void QtPrinterPort::checkPrinterState() const
{
    const QPrinter::PrinterState state = m_printer.printerState();
    if (state == QPrinter::Error || state == QPrinter::Aborted)
        throw PrinterError(u"the printer reports an error"_s);
}

QPointF QtPrinterPort::toDevice(float x, float y) const
{
    // Read from the printer only once the document has begun, when its resolution is final.
    Q_ASSERT(m_scaleMode == ScaleMode::Millimetre);
    constexpr double MillimetresPerInch = 25.4;
    return {double(x) * m_printer.logicalDpiX() / MillimetresPerInch,
            double(y) * m_printer.logicalDpiY() / MillimetresPerInch};
}

} // namespace print

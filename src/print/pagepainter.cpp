#include "pagepainter.h"

#include "printererror.h"

#include <sheet/line/shownline.h>

#include <QFontMetricsF>

using namespace Qt::StringLiterals;

namespace print {

PagePainter::PagePainter(const QPageLayout& page, const QString& title)
    : m_buffer(&m_document)
    , m_writer(&m_buffer)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_writer.setResolution(sheet::text::paperDotsPerInch);
    m_writer.setTitle(title);
    m_writer.setCreator(title);
    m_writer.setPageLayout(QPageLayout(page.pageSize(), page.orientation(), QMarginsF()));
}

PagePainter::~PagePainter()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PagePainter::draw(const PageDrawing::Text& text)
{
    beginDocument();
    const QFont font =
        sheet::text::paperFont(text.font.family, text.font.bold, double(text.font.points));
    m_painter.setFont(font);
    // Measured on the page, whose resolution is not the screen's.
    const QFontMetricsF metrics(font, &m_writer);
    const QPointF start = toDevice(text.topLeft);
    const qreal room = m_writer.width() - start.x();
    // On the baseline of the label's own font, as the sheet draws it; cut at the paper's edge.
    sheet::text::drawShownLine(m_painter, start + QPointF(0, metrics.ascent()), text.text, room);
}

void PagePainter::draw(const PageDrawing::Rule& rule)
{
    beginDocument();
    // A cosmetic pen would give a hairline of one printer dot.
    const QPen pen(Qt::black, toDevice(QPointF(rule.penWidth, 0)).x(), Qt::SolidLine, Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QLineF(toDevice(rule.line.p1()), toDevice(rule.line.p2())));
}

QByteArray PagePainter::finish()
{
    if (m_painter.isActive() && !m_painter.end())
        throw PrinterError(u"the document could not be finished"_s);
    if (m_document.isEmpty())
        throw PrinterError(u"the document is empty"_s);
    return m_document;
}

void PagePainter::beginDocument()
{
    if (m_painter.isActive())
        return;
    if (!m_painter.begin(&m_writer))
        throw PrinterError(u"the document cannot begin"_s);
    // Every line reads from the left, as on the sheet, whatever letters its text starts with.
    m_painter.setLayoutDirection(Qt::LeftToRight);
}

QPointF PagePainter::toDevice(QPointF millimetres) const
{
    constexpr double MillimetresPerInch = 25.4;
    return {millimetres.x() * m_writer.logicalDpiX() / MillimetresPerInch,
            millimetres.y() * m_writer.logicalDpiY() / MillimetresPerInch};
}

} // namespace print

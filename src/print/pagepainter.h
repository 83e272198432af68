#pragma once

#include <print/layout/pagedrawing.h>

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace print {

// Draws a page drawing into a PDF document in memory, on a page of the given size and
// orientation with coordinates from the corner of the paper. The document begins with the
// first text or rule.
class PagePainter final
{
public:
    PagePainter(const QPageLayout& page, const QString& title);
    ~PagePainter();
    Q_DISABLE_COPY_MOVE(PagePainter)

    void draw(const PageDrawing::Text& text);
    void draw(const PageDrawing::Rule& rule);
    // Finishes the document and gives it whole; throws PrinterError if it cannot be finished.
    QByteArray finish();

private:
    void beginDocument();
    QPointF toDevice(QPointF millimetres) const;

    QByteArray m_document;
    QBuffer m_buffer;
    QPdfWriter m_writer;
    QPainter m_painter;
};

} // namespace print

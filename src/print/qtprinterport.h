#pragma once

#include "printerport.h"

#include <QPainter>

class QPrinter;

namespace print {

// The printer port on a QPrinter. Positions are millimetres from the corner of the paper;
// the document begins with the first text or line, once the printer has been found ready.
class QtPrinterPort final : public PrinterPort
{
public:
    // The printer should be in high resolution with full-page coordinates (Printing sets both).
    explicit QtPrinterPort(QPrinter& printer);
    ~QtPrinterPort() override;

    void setScaleMode(ScaleMode mode) override;
    void setFontName(const QString& name) override;
    void setFontBold(bool bold) override;
    void setCurrentX(float x) override;
    void setCurrentY(float y) override;
    void setFontSize(float points) override;
    void print(const QString& text) override;
    void line(float x1, float y1, float x2, float y2) override;
    void endDoc() override;

private:
    void beginDocument();
    void checkPrinterState() const;
    QPointF toDevice(float x, float y) const;

    QPrinter& m_printer;
    QPainter m_painter;
    ScaleMode m_scaleMode = ScaleMode::Millimetre;
    QString m_fontName;
    bool m_fontBold = false;
    float m_fontSize = 10;
    float m_currentX = 0;
    float m_currentY = 0;
};

} // namespace print

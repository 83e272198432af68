#pragma once

#include <QString>

namespace print {

// The coordinate unit of a sheet and of the printer; the sheet is laid out in millimetres.
enum class ScaleMode
{
    Millimetre = 6
};

// The printer as the print command drives it. Every operation throws PrinterError when the
// printer cannot carry it out; nothing after a failed operation is sent.
class PrinterPort
{
public:
    virtual ~PrinterPort() = default;

    virtual void setScaleMode(ScaleMode mode) = 0;
    virtual void setFontName(const QString& name) = 0;
    virtual void setFontBold(bool bold) = 0;
    // The current point, in the scale unit from the top left corner of the page.
    virtual void setCurrentX(float x) = 0;
    virtual void setCurrentY(float y) = 0;
    // Points; fractions are kept.
    virtual void setFontSize(float points) = 0;
    // One line of plain text whose top left corner is the current point.
    virtual void print(const QString& text) = 0;
    virtual void line(float x1, float y1, float x2, float y2) = 0;
    // Finishes the document begun by the first output and hands the page over.
    virtual void endDoc() = 0;
};

} // namespace print

#pragma once

#include <print/printerport.h>

#include <QList>
#include <QString>

// A printer port that writes down every operation, and can be told to fail at one of them.
class RecordingPort final : public print::PrinterPort
{
public:
    struct Call
    {
        QString op;
        QString text;
        QList<float> values;
    };

    void setScaleMode(print::ScaleMode mode) override;
    void setFontName(const QString& name) override;
    void setFontBold(bool bold) override;
    void setCurrentX(float x) override;
    void setCurrentY(float y) override;
    void setFontSize(float points) override;
    void print(const QString& text) override;
    void line(float x1, float y1, float x2, float y2) override;
    void endDoc() override;

    // The operations only, e.g. "FontName", "Print".
    QStringList ops() const;
    // The calls of one kind, in order.
    QList<Call> callsOf(const QString& op) const;

    QList<Call> calls;
    // The operation with this 0-based number throws PrinterError instead of being recorded.
    int failAt = -1;

private:
    void record(Call call);
};

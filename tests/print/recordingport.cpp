/*
 * Turns each printer operation into a Call of name, text and numbers and hands it to record(),
 * which appends it to calls or throws, so that ops() and callsOf() can give the sequence back
 * afterwards.
 */
#include "recordingport.h"

#include <print/printererror.h>

using namespace Qt::StringLiterals;

void RecordingPort::setScaleMode(print::ScaleMode mode)
{
    record({u"ScaleMode"_s, {}, {float(mode)}});
}

void RecordingPort::setFontName(const QString& name)
{
    record({u"FontName"_s, name, {}});
}

void RecordingPort::setFontBold(bool bold)
{
    record({u"FontBold"_s, {}, {bold ? 1.0f : 0.0f}});
}

void RecordingPort::setCurrentX(float x)
{
    record({u"CurrentX"_s, {}, {x}});
}

void RecordingPort::setCurrentY(float y)
{
    record({u"CurrentY"_s, {}, {y}});
}

void RecordingPort::setFontSize(float points)
{
    record({u"FontSize"_s, {}, {points}});
}

void RecordingPort::print(const QString& text)
{
    record({u"Print"_s, text, {}});
}

void RecordingPort::line(float x1, float y1, float x2, float y2)
{
    record({u"Line"_s, {}, {x1, y1, x2, y2}});
}

void RecordingPort::endDoc()
{
    record({u"EndDoc"_s, {}, {}});
}

QStringList RecordingPort::ops() const
{
    QStringList result;
    for (const Call& call : calls)
        result << call.op;
    return result;
}

QList<RecordingPort::Call> RecordingPort::callsOf(const QString& op) const
{
    QList<Call> result;
    for (const Call& call : calls) {
        if (call.op == op)
            result << call;
    }
    return result;
}

void RecordingPort::record(Call call)
{
    // With failAt at 2 the first two operations are kept and the third throws. The list does not
    // grow then, so a further operation throws as well while failAt stays the same; -1 matches no
    // size.
    if (int(calls.size()) == failAt)
        throw print::PrinterError(u"failing on purpose at "_s + call.op);
    calls << std::move(call);
}

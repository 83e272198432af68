#include "shownline.h"

#include <sheet/text/composition.h>

#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace sheet::text {

namespace {

struct Part
{
    QString text;
    bool isolated = false;
};

// The line cut at its outermost isolates; isolates nested inside a typed part stay in it.
QList<Part> partsOf(const QString& shown)
{
    QList<Part> parts;
    Part current;
    int depth = 0;
    const auto close = [&](bool nextIsolated) {
        if (!current.text.isEmpty())
            parts.append(current);
        current = {QString(), nextIsolated};
    };
    for (const QChar character : shown) {
        const char16_t code = character.unicode();
        const bool opens =
            code == leftToRightIsolate || code == rightToLeftIsolate || code == firstStrongIsolate;
        if (opens && depth++ == 0) {
            close(true);
            continue;
        }
        if (code == popDirectionalIsolate && depth > 0 && --depth == 0) {
            close(false);
            continue;
        }
        current.text += character;
    }
    close(false);
    return parts;
}

// Whether a typed part could move the words around it when laid out with them: only
// right-to-left letters, Arabic digits and explicit direction marks can. Any other part joins
// its neighbours, which keeps the kerning across the join that separate layouts would lose.
bool needsIsolation(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        switch (character.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            return false;
        }
    });
}

QList<Part> runsOf(const QString& shown)
{
    QList<Part> runs;
    for (const Part& part : partsOf(shown)) {
        const bool alone = part.isolated && needsIsolation(part.text);
        if (!alone && !runs.isEmpty() && !runs.last().isolated)
            runs.last().text += part.text;
        else
            runs.append({part.text, alone});
    }
    return runs;
}

// The shortest start of text that reaches past room, in whole characters; all of it if none.
// Widths are taken of growing starts: the width of a line many metres long is beyond what the
// text layout can hold.
QString upToEdge(const QString& text, const QFontMetricsF& metrics, double room)
{
    qsizetype fits = 0;
    qsizetype tried = 64;
    while (true) {
        const qsizetype length = qMin(tried, text.size());
        if (metrics.horizontalAdvance(text.first(length)) > room) {
            tried = length;
            break;
        }
        if (length == text.size())
            return text;
        fits = length;
        tried *= 2;
    }
    qsizetype low = fits + 1;
    qsizetype high = tried;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (metrics.horizontalAdvance(text.first(middle)) > room)
            high = middle;
        else
            low = middle + 1;
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(low);
    if (!characters.isAtBoundary())
        characters.toNextBoundary();
    return characters.position() < 0 ? text : text.first(characters.position());
}

// Goes through the runs of the line as they are drawn, each cut at room, with the place where
// it starts; gives the width of all of them.
template <typename Run>
double walkRuns(const QFontMetricsF& metrics, const QString& shown, double room, const Run& run)
{
    double used = 0;
    for (const Part& part : runsOf(shown)) {
        if (used > room)
            break;
        const QString text = upToEdge(part.text, metrics, room - used);
        run(part, text, used);
        used += metrics.horizontalAdvance(text);
    }
    return used;
}

} // namespace

void drawShownLine(QPainter& painter, QPointF origin, const QString& shown, double room)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const Qt::LayoutDirection direction = painter.layoutDirection();
    walkRuns(metrics, shown, room, [&](const Part& part, const QString& text, double at) {
        painter.setLayoutDirection(part.isolated && text.isRightToLeft() ? Qt::RightToLeft
                                                                         : Qt::LeftToRight);
        painter.drawText(origin + QPointF(at, 0), text);
    });
    painter.setLayoutDirection(direction);
}

double shownWidth(const QFontMetricsF& metrics, const QString& shown, double room)
{
    return walkRuns(metrics, shown, room, [](const Part&, const QString&, double) {});
}

QFont paperFont(const QString& family, bool bold, double points)
{
    QFont font(family);
    font.setBold(bold);
    font.setPointSizeF(points);
    return font;
}

QFontMetricsF paperMetrics(const QFont& font)
{
    // Fonts measure by the resolution of the device alone, so a one-dot image at the page's
    // resolution measures as the page does.
    QImage device(1, 1, QImage::Format_Mono);
    constexpr double MetresPerInch = 0.0254;
    device.setDotsPerMeterX(qRound(paperDotsPerInch / MetresPerInch));
    device.setDotsPerMeterY(qRound(paperDotsPerInch / MetresPerInch));
    return QFontMetricsF(font, &device);
}

} // namespace sheet::text

/*
 * Compares a printed page, read back as words or as an image, with the sheet it should show. label
 * and text check words, rule and solidRule check a line's pixels, and these four return an empty
 * string on a match or a message saying what differs. row and expectedFonts return data for the
 * caller to compare instead. Sheet positions and font sizes are multiplied by 1.5 to give page
 * millimetres and points, and nothing is kept between calls.
 */
#include "pagecheck.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pagecheck {

namespace {

constexpr double PositionTolerance = 0.15; // mm
constexpr double WidthTolerance = 0.01;    // of the width

QStringList words(const QString& caption)
{
    return caption.split(u' ', Qt::SkipEmptyParts);
}

// The width of a text in millimetres, measured as a 1200 dpi printer would.
double widthOf(const QString& text, const QFont& font)
{
    // Nothing is drawn on this image; it only lends its resolution to the metrics, 1200 / 0.0254 =
    // 47244 dots per metre. The advance comes back in dots, so 600 of them give 600 * 25.4 / 1200
    // = 12.7 mm.
    QImage device(1, 1, QImage::Format_Mono);
    constexpr double DotsPerInch = 1200;
    device.setDotsPerMeterX(int(DotsPerInch / 0.0254));
    device.setDotsPerMeterY(int(DotsPerInch / 0.0254));
    return QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / DotsPerInch;
}

QString format(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

QString label(const pdftools::Page& page, const sheet::SheetValue::Label& label)
{
    const QString first = words(label.caption).value(0);
    const QPointF expected(double(label.left) * 1.5, double(label.top) * 1.5);
    const pdftools::Word* nearest = nullptr;
    double distance = 0;
    // The same word may stand in several places, so the occurrence nearest the label's corner is
    // the one judged. Only the first word of the caption is checked here.
    for (const pdftools::Word& word : page.words) {
        if (word.text != first)
            continue;
        const double d = QLineF(word.box.topLeft(), expected).length();
        if (!nearest || d < distance) {
            nearest = &word;
            distance = d;
        }
    }
    if (!nearest)
        return u"\""_s + first + u"\" is not on the page"_s;

    // Leading spaces shift the first word to the right by their width.
    QFont font(label.fontName);
    font.setBold(label.bold);
    font.setPointSizeF(double(label.fontSize) * 1.5);
    const qsizetype leading = label.caption.indexOf(first);
    const QPointF start = expected + QPointF(widthOf(label.caption.left(leading), font), 0);
    const QPointF actual = nearest->box.topLeft();
    if (QLineF(actual, start).length() > PositionTolerance) {
        return u"\""_s + first + u"\" at "_s + format(actual.x()) + u", "_s + format(actual.y()) +
               u" mm instead of "_s + format(start.x()) + u", "_s + format(start.y());
    }
    const double width = widthOf(first, font);
    // The tolerance is relative: a word 20 mm wide may be off by 0.2 mm.
    if (qAbs(nearest->box.width() - width) > width * WidthTolerance) {
        return u"\""_s + first + u"\" is "_s + format(nearest->box.width()) +
               u" mm wide instead of "_s + format(width) + u" mm at "_s +
               format(font.pointSizeF()) + u" points"_s;
    }
    return {};
}

QString text(const pdftools::Page& page, const sheet::SheetValue& sheet)
{
    QStringList expected;
    for (const sheet::SheetValue::Label& label : sheet.labels) {
        if (label.visible)
            expected << words(label.caption);
    }
    QStringList actual;
    for (const pdftools::Word& word : page.words)
        actual << word.text;
    // Sorting drops the order on the page but keeps repeats, so a word expected twice must be
    // printed twice.
    expected.sort();
    actual.sort();
    if (actual == expected)
        return {};
    QStringList missing = expected;
    QStringList extra;
    for (const QString& word : std::as_const(actual)) {
        // removeOne takes out a single occurrence, which keeps the counts right: expected "a a b"
        // against actual "a b c" leaves "a" missing and "c" extra.
        if (!missing.removeOne(word))
            extra << word;
    }
    return u"missing: "_s + missing.join(u' ') + u"; extra: "_s + extra.join(u' ');
}

QString rule(const QImage& page, int dotsPerInch, const QLineF& rule)
{
    if (page.isNull())
        return u"the page was not rendered"_s;
    const double pixelsPerMm = dotsPerInch / 25.4;
    const QLineF expected(rule.p1() * 1.5, rule.p2() * 1.5);
    // Only y1 sets the row, so the rule must be horizontal, and it must run from left to right to
    // match the ends found below. At 300 dpi a sheet y of 20 is 30 mm, which is row 354.
    const int row = qRound(expected.y1() * pixelsPerMm);
    // The longest run of inked pixels in the rows around the expected one; the default pen is
    // a hairline that renders in light grey.
    int bestStart = 0;
    int bestLength = 0;
    for (int y = qMax(0, row - 3); y <= qMin(page.height() - 1, row + 3); ++y) {
        int start = 0;
        // x goes one past the last column, where dark is false, so a run that touches the right
        // edge is closed as well. After a light pixel at 3, a light pixel at 10 closes the run 4
        // to 9 with length 6, and the next may start at 11.
        for (int x = 0; x <= page.width(); ++x) {
            const bool dark = x < page.width() && qGray(page.pixel(x, y)) < 230;
            if (dark)
                continue;
            if (x - start > bestLength) {
                bestStart = start;
                bestLength = x - start;
            }
            start = x + 1;
        }
    }
    const double from = bestStart / pixelsPerMm;
    const double to = (bestStart + bestLength) / pixelsPerMm;
    constexpr double Tolerance = 0.3; // mm, a few pixels
    // With no ink found both ends are 0, so a missing rule is reported as one running from 0.000
    // to 0.000.
    if (qAbs(from - expected.x1()) > Tolerance || qAbs(to - expected.x2()) > Tolerance)
        return u"the rule at "_s + format(expected.y1()) + u" mm runs from "_s + format(from) +
               u" to "_s + format(to) + u" mm instead of "_s + format(expected.x1()) + u" to "_s +
               format(expected.x2());
    return {};
}

QString solidRule(const QImage& page, int dotsPerInch, const QLineF& rule)
{
    if (page.isNull())
        return u"the page was not rendered"_s;
    const double pixelsPerMm = dotsPerInch / 25.4;
    const QLineF expected(rule.p1() * 1.5, rule.p2() * 1.5);
    const int row = qRound(expected.y1() * pixelsPerMm);
    constexpr int Across = 6; // pixels either side of the rule's row
    // A pixel in from each end, where the rule's ends may fall between two columns.
    const int first = qRound(expected.x1() * pixelsPerMm) + 1;
    const int last = qRound(expected.x2() * pixelsPerMm) - 1;
    double thinnest = 1e9;
    double thickest = 0;
    for (int x = first; x <= last; ++x) {
        int darkest = 255;
        double ink = 0;
        for (int y = qMax(0, row - Across); y <= qMin(page.height() - 1, row + Across); ++y) {
            const int grey = qGray(page.pixel(x, y));
            darkest = qMin(darkest, grey);
            // Grey pixels count in part, so the sum is the line's thickness in pixels even when
            // its edges fall between rows. At 300 dpi, greys of 0, 0 and 204 add up to 2.2 pixels,
            // or 0.186 mm, inside the accepted 0.05 to 0.45 mm.
            ink += (255 - grey) / 255.0;
        }
        // Each column needs one dark pixel of its own, so a gap or a faint stretch anywhere along
        // the rule fails, which the ink sum alone could miss.
        if (darkest >= 64) {
            return u"the rule at "_s + format(expected.y1()) + u" mm is pale at "_s +
                   format(x / pixelsPerMm) + u" mm: its darkest pixel is "_s +
                   QString::number(darkest);
        }
        thinnest = qMin(thinnest, ink / pixelsPerMm);
        thickest = qMax(thickest, ink / pixelsPerMm);
    }
    constexpr double Slack = 0.05; // mm, the antialiasing at a pixel's edge
    if (thinnest < 0.1 - Slack || thickest > 0.4 + Slack) {
        return u"the rule at "_s + format(expected.y1()) + u" mm is "_s + format(thinnest) +
               u" to "_s + format(thickest) + u" mm wide"_s;
    }
    return {};
}

QList<pdftools::Word> row(const pdftools::Page& page, const sheet::SheetValue::Label& label)
{
    constexpr double RowTolerance = 0.6; // mm, well under the 6.35 mm between printed rows
    const double top = double(label.top) * 1.5;
    QList<pdftools::Word> words;
    for (const pdftools::Word& word : page.words) {
        // Only the top edge decides, so the words of neighbouring labels in the same printed row
        // are returned too.
        if (qAbs(word.box.top() - top) <= RowTolerance)
            words << word;
    }
    // Gives reading order from left to right, whatever order the page lists its words in.
    std::sort(words.begin(), words.end(), [](const pdftools::Word& a, const pdftools::Word& b) {
        return a.box.left() < b.box.left();
    });
    return words;
}

QStringList expectedFonts(const sheet::SheetValue& sheet)
{
    QSet<QString> fonts;
    for (const sheet::SheetValue::Label& label : sheet.labels) {
        if (!label.visible)
            continue;
        // QFontInfo names the family really used after font matching, so a substituted font is the
        // one expected. Spaces are dropped and bold is added as a suffix: a bold "DejaVu Sans"
        // becomes "DejaVuSans-Bold".
        const QString family = QFontInfo(QFont(label.fontName)).family().remove(u' ');
        fonts << (label.bold ? family + u"-Bold"_s : family);
    }
    // A QSet has no fixed order, so the names are sorted to make the result comparable.
    QStringList sorted(fonts.begin(), fonts.end());
    sorted.sort();
    return sorted;
}

} // namespace pagecheck

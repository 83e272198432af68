/*
 * Runs the poppler command line tools on a PDF and turns their output into pages of words, font
 * names or an image. Each reader starts its tool through run(), which waits for it to end and
 * gives back nothing on failure, so a failed tool leads to an empty result. Lengths are converted
 * from points to millimetres in attribute().
 */
#include "pdftools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace pdftools {

namespace {

QByteArray run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started ends here too, since waitForFinished() then returns false.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error) {
            *error = program + u" failed: "_s + process.errorString() + u' ' +
                     QString::fromLocal8Bit(process.readAllStandardError());
        }
        return {};
    }
    return process.readAllStandardOutput();
}

double attribute(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toDouble() * MillimetresPerPoint;
}

} // namespace

QList<Page> readText(const QString& file, QString* error)
{
    const QByteArray html = run(u"pdftotext"_s, {u"-bbox"_s, file, u"-"_s}, error);
    QList<Page> pages;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append({QSizeF(attribute(xml, "width"_L1), attribute(xml, "height"_L1)), {}});
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const QPointF topLeft(attribute(xml, "xMin"_L1), attribute(xml, "yMin"_L1));
            const QPointF bottomRight(attribute(xml, "xMax"_L1), attribute(xml, "yMax"_L1));
            // The box is read before the text, because readElementText() moves the reader on to
            // the word's end tag.
            pages.last().words.append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    if (xml.hasError() && error)
        *error = u"pdftotext gave no readable page: "_s + xml.errorString();
    return pages;
}

QStringList fontNames(const QString& file)
{
    const QStringList lines =
        QString::fromUtf8(run(u"pdffonts"_s, {file}, nullptr)).split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression subset(u"^[A-Z]{6}\\+"_s);
    QStringList names;
    // The first two lines are the table's heading and its dashes. From "ABCDEF+Arial" in the first
    // column, Arial remains.
    for (const QString& line : lines.mid(2))
        names << line.section(u' ', 0, 0).remove(subset);
    return names;
}

QImage render(const QString& file, int dotsPerInch)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(u"page"_s);
    run(u"pdftoppm"_s,
        {u"-r"_s, QString::number(dotsPerInch), u"-gray"_s, u"-png"_s, u"-singlefile"_s, file,
         base},
        nullptr);
    // The image is loaded before dir goes out of scope and deletes the file. Without a file it is
    // a null image.
    return QImage(base + u".png"_s);
}

} // namespace pdftools

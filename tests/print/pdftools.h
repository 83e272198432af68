#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

// Reads a printed PDF back with poppler-utils (pdftotext, pdffonts, pdftoppm).
namespace pdftools {

constexpr double MillimetresPerPoint = 25.4 / 72;

struct Word
{
    QString text;
    QRectF box; // millimetres from the top left corner of the page
};

struct Page
{
    QSizeF size; // millimetres
    QList<Word> words;
};

// Empty when the file cannot be read; a failure message is left in error.
QList<Page> readText(const QString& file, QString* error = nullptr);
// The base names of the fonts used, without a subset prefix.
QStringList fontNames(const QString& file);
// The first page in shades of grey.
QImage render(const QString& file, int dotsPerInch);

} // namespace pdftools

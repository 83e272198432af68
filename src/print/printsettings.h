#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace print {

// A paper as the print service names it: its IPP media name and its size in hundredths of a
// millimetre, as IPP measures media.
struct Paper
{
    QString media;
    int width = 0;
    int length = 0;

    bool operator==(const Paper&) const = default;
    // The same size, within the millimetre by which the drivers' sizes differ.
    bool sameSize(const Paper& other) const
    {
        constexpr int Tolerance = 100;
        return qAbs(width - other.width) <= Tolerance && qAbs(length - other.length) <= Tolerance;
    }

    // A4, the paper the sheet is made for at 1.5 times.
    static Paper a4() { return {QStringLiteral("iso_a4_210x297mm"), 21000, 29700}; }
    QPageSize pageSize() const
    {
        return QPageSize(QSizeF(width / 100.0, length / 100.0), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    }
};

enum class Sides
{
    OneSided,
    LongEdge,
    ShortEdge
};

enum class ColourMode
{
    Colour,
    Monochrome
};

// Where the next print goes and how, as printer setup leaves it. Without a choice a print
// goes to the queue that is the default when it prints, on A4, in the queue's own sides and
// colour mode.
struct PrintSettings
{
    enum class Target
    {
        DefaultQueue,
        Queue,
        File
    };

    Target target = Target::DefaultQueue;
    // The print service's name of the destination, "queue" or "queue/instance".
    QString queue;
    // The PDF file a print to a file writes.
    QString fileName;
    Paper paper = Paper::a4();
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Unset: as the destination prints by default.
    std::optional<Sides> sides;
    std::optional<ColourMode> colourMode;

    bool operator==(const PrintSettings&) const = default;
};

} // namespace print

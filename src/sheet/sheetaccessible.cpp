/*
 * Serves the result sheet to screen readers as one read-only document without children. read()
 * gathers the visible labels, sorts them into rows and joins their captions, noting which range of
 * the text each label fills. Text queries work on the joined string; the two geometry queries go
 * through the ranges back to a label and its font. The text is built afresh for each query and
 * only the cursor is kept, so a changed caption is read at once. The factory at the end makes this
 * interface for a PrintFrm and leaves other objects to Qt.
 */
#include "sheetaccessible.h"

#include "printfrm.h"
#include "sheetlabel.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace sheet {

namespace {

// A label's part of the document's text.
struct Piece
{
    // Borrowed from the sheet, which is safe to hold because a Reading lasts no longer than the
    // query that builds it.
    const SheetLabel* label;
    // Half-open range in Reading::text. Separators belong to no piece: captions "Ab" and "cd" on
    // one row read "Ab cd", with the pieces 0 to 2 and 3 to 5.
    int start;
    int end;
};

struct Reading
{
    QString text;
    std::vector<Piece> pieces;
};

Reading read(const PrintFrm& sheet)
{
    std::vector<const SheetLabel*> shown;
    for (const SheetLabel* label : sheet.Label1) {
        // Asked relative to the sheet, so labels hidden on purpose are left out, while a sheet not
        // yet on screen still has its text.
        if (label->isVisibleTo(&sheet))
            shown.push_back(label);
    }
    // Labels a pixel apart in height stand on one line of the sheet.
    std::stable_sort(shown.begin(), shown.end(), [](const SheetLabel* a, const SheetLabel* b) {
        if (std::abs(a->y() - b->y()) > 1)
            return a->y() < b->y();
        return a->x() < b->x();
    });
    Reading reading;
    const SheetLabel* previous = nullptr;
    for (const SheetLabel* label : shown) {
        if (previous) {
            // The same one-pixel tolerance as in the sort, so that rows are broken by the rule
            // that ordered them.
            if (std::abs(previous->y() - label->y()) > 1)
                reading.text += u'\n';
            else if (!reading.text.isEmpty() && !reading.text.back().isSpace())
                reading.text += u' ';
        }
        // Taken after the separator is added, which keeps the separator outside the label's range.
        const int start = int(reading.text.size());
        // The caption, not shownText(): it is whole where the drawn line is cut, and free of the
        // layout marks.
        reading.text += label->caption();
        reading.pieces.push_back({label, start, int(reading.text.size())});
        previous = label;
    }
    return reading;
}

class SheetAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit SheetAccessible(PrintFrm* sheet)
        : QAccessibleWidget(sheet, QAccessible::Document)
    {
    }

    // The cast holds because the constructor takes nothing but a PrintFrm.
    const PrintFrm& sheet() const { return *static_cast<const PrintFrm*>(widget()); }

    // Qt finds the text half of this object only through this call; other interfaces are left to
    // the widget's own.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The window the sheet is in carries its name, which a screen reader says as the focus
    // comes into it: the document does not say it again.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return {};
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    // The text is the document's; the labels are parts of it and not read again on their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The text may have become shorter since the cursor was set, so the limit is applied again on
    // reading.
    int cursorPosition() const override { return std::min(m_cursor, characterCount()); }
    void setCursorPosition(int position) override
    {
        m_cursor = std::clamp(position, 0, characterCount());
    }
    QString text(int startOffset, int endOffset) const override
    {
        const QString whole = readingText(sheet());
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, whole.size());
        // A negative end means the end of the text, and an end before the start gives an empty
        // string: of ten characters, text(4, -1) gives the last six and text(8, 3) none.
        const qsizetype end =
            endOffset < 0 ? whole.size() : std::clamp<qsizetype>(endOffset, start, whole.size());
        return whole.mid(start, end - start);
    }
    int characterCount() const override { return int(readingText(sheet()).size()); }

    // A line runs from its start to the start of the next, its line break included, as a
    // screen reader reads a document line by line.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        const QString whole = readingText(sheet());
        const int at = std::clamp(offset, 0, int(whole.size()));
        // The search starts one before the offset, so a break at the offset itself does not count
        // as the line's start. Offset 0 is handled apart, since -1 would make lastIndexOf search
        // from the end. In "ab\ncd", offset 2 gives "ab\n" and offset 3 gives "cd".
        const qsizetype before = at > 0 ? whole.lastIndexOf(u'\n', at - 1) : -1;
        const qsizetype after = whole.indexOf(u'\n', at);
        *startOffset = int(before + 1);
        *endOffset = after < 0 ? int(whole.size()) : int(after + 1);
        // An offset on a line break belongs to the line the break ends.
        if (at < whole.size() && whole[at] == u'\n')
            *endOffset = at + 1;
        return whole.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset,
                                                              endOffset);
        int start = 0;
        int end = 0;
        textAtOffset(offset, boundary, &start, &end);
        if (start == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        // The character before this line's start is the break that ends the previous line, so
        // asking there gives that whole line.
        return textAtOffset(start - 1, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset,
                                                             endOffset);
        int start = 0;
        int end = 0;
        textAtOffset(offset, boundary, &start, &end);
        if (end >= characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        // The end of a line is the first offset of the next one.
        return textAtOffset(end, boundary, startOffset, endOffset);
    }
    // An offset on a separator or outside the text matches no piece and gets an empty rectangle.
    QRect characterRect(int offset) const override
    {
        const Reading reading = read(sheet());
        for (const Piece& piece : reading.pieces) {
            if (offset < piece.start || offset >= piece.end)
                continue;
            const QFontMetrics metrics(piece.label->font());
            const QString caption = piece.label->caption();
            const int at = offset - piece.start;
            // Where the line is cut to fit, the letters left out stand under its ellipsis, at
            // the label's end.
            const int width = piece.label->width();
            // Both left edge and width are held inside the label: in a label 100 wide, a character
            // that would start at 120 gets left 100 and width 0.
            const int left = std::min(metrics.horizontalAdvance(caption.left(at)), width);
            const QRect character(
                left, 0, std::min(metrics.horizontalAdvance(caption.mid(at, 1)), width - left),
                piece.label->height());
            return QRect(piece.label->mapToGlobal(character.topLeft()), character.size());
        }
        return {};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const Reading reading = read(sheet());
        for (const Piece& piece : reading.pieces) {
            const QPoint inside = piece.label->mapFromGlobal(point);
            if (!piece.label->rect().contains(inside))
                continue;
            const QFontMetrics metrics(piece.label->font());
            const QString caption = piece.label->caption();
            for (int at = 0; at < caption.size(); ++at) {
                // Finds the first character whose right edge lies beyond the point. With
                // characters 6 wide, x = 7 passes the first edge at 6 and stops at the second, at
                // 12.
                if (metrics.horizontalAdvance(caption.left(at + 1)) > inside.x())
                    return piece.start + at;
            }
            // Inside the label but right of its last character.
            return piece.end;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // One run of the same attributes over the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    int m_cursor = 0;
};

QAccessibleInterface* sheetDocument(const QString&, QObject* object)
{
    // During the construction of PrintFrm's base classes this cast fails, and Qt then makes a
    // plain widget interface instead.
    if (auto* sheet = qobject_cast<PrintFrm*>(object))
        return new SheetAccessible(sheet);
    return nullptr;
}

} // namespace

QString readingText(const PrintFrm& sheet)
{
    return read(sheet).text;
}

void installSheetAccessible(PrintFrm& sheet)
{
    // A static initialiser, so the factory is registered once however many sheets are built.
    static const bool installed = [] {
        QAccessible::installFactory(sheetDocument);
        return true;
    }();
    Q_UNUSED(installed);
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(&sheet);
    if (reading && !dynamic_cast<SheetAccessible*>(reading)) {
        // Qt caches one interface per object, so the plain one must be deleted before the next
        // query can reach the factory.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
        QAccessible::queryAccessibleInterface(&sheet);
    }
}

} // namespace sheet

/*
 * Lets screen readers read the table of days inside a QCalendarWidget as full dates. A factory
 * registered with Qt gives such a table a TableAccessible, which makes a CellAccessible when a
 * cell is first asked for and keeps it until the table's interface goes. A cell stores only its
 * row and column and works out its date on each request, so it follows the month on view, while
 * the table announces the changed names. installCalendarAccessible has to run for a table before
 * tellFocusedCell can report these cells.
 */
#include "calendaraccessible.h"

#include <core/mainmdl.h>
#include <forms/qtinternals.h>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace wizard {

QString shownMonthText(QCalendarWidget& calendar)
{
    // The text from the calendar's own bar is preferred, so that what is spoken matches it; the
    // month and year are put together here only when that text is empty.
    const QString bar = forms::qtinternals::calendarBarText(calendar);
    if (!bar.isEmpty())
        return bar;
    // The standalone form is the name of a month without a day, which some languages write
    // differently from the form inside a date.
    return calendar.locale().standaloneMonthName(calendar.monthShown()) + u' ' +
           QString::number(calendar.yearShown());
}

QString spokenDate(QDate date)
{
    if (!date.isValid())
        return {};
    // MonthNames is indexed from 1 for January, so month() goes in unshifted. An invalid date has
    // month 0 and has already returned above.
    return u"%1 %2 %3"_s.arg(date.day())
        .arg(MonthNames[std::size_t(date.month())])
        .arg(date.year());
}

namespace {

constexpr int daysInWeek = 7;

// One cell of the calendar's table, found by its row and column of the table's model; the
// first row holds the days of the week when the calendar shows them.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // Row and column are the model's own; -1 in either means the view's hidden header.
    CellAccessible(QAbstractItemView* view, QCalendarWidget* calendar, int row, int column)
        : m_view(view)
        , m_calendar(calendar)
        , m_row(row)
        , m_column(column)
    {
    }

    bool isValid() const override
    {
        // A header of the view has no model index, so it is accepted before the index is tested.
        // Both pointers turn null when their widgets are destroyed, and the cell is invalid from
        // then on.
        return m_view && m_calendar && (isViewHeader() || index().isValid());
    }
    // A cell has no QObject behind it, so events about it must carry either its interface or the
    // table with a child index.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || isViewHeader())
            return {};
        if (kind == QAccessible::Name) {
            if (isHeader())
                return m_calendar->locale().dayName(dayOfWeek());
            return spokenDate(date());
        }
        // Only the current cell carries the view's description; the others return an empty one.
        if (kind == QAccessible::Description && isCurrent())
            return m_view->accessibleDescription();
        return {};
    }

    QRect rect() const override
    {
        if (!isValid() || isViewHeader())
            return {};
        const QRect cell = m_view->visualRect(index());
        // visualRect() is relative to the viewport, while accessibility works in screen
        // coordinates.
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        if (m_column < 0)
            return QAccessible::RowHeader;
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Validity comes first because the tests further down use the view and its model.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (isViewHeader()) {
            state.invisible = true;
            return state;
        }
        if (isHeader())
            return state;
        // One flag of the model decides whether a day can be focused and selected as well as
        // whether it is disabled.
        const bool enabled = index().flags() & Qt::ItemIsEnabled;
        state.disabled = !enabled;
        state.focusable = enabled;
        state.selectable = enabled;
        state.selected = isSelected();
        // The view keeps its current cell when it loses the keyboard, so both conditions are
        // needed.
        state.focused = isCurrent() && m_view->hasFocus();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast moves the pointer to the second base class. Returned through void*, a plain
        // this would point at the wrong base.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && !isViewHeader() && m_view->selectionModel() &&
               m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Counts from the first day column: with week numbers shown the model has 8 columns, so model
    // column 1 is day column 0.
    int columnIndex() const override { return m_column - firstColumn(); }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The table's model: the first row holds the days of the week when the calendar shows
    // them; week numbers, when shown, stand in a column before the days.
    static int headerRows(const QAbstractItemView* view)
    {
        // The calendar shows six weeks, so a seventh row can only be the one with the days of the
        // week.
        return view->model()->rowCount() > 6 ? 1 : 0;
    }
    static int firstColumn(const QAbstractItemView* view)
    {
        // Gives 1 when a column of week numbers precedes the seven days and 0 when it does not.
        return view->model()->columnCount() - daysInWeek;
    }

private:
    QModelIndex index() const
    {
        return m_view ? m_view->model()->index(m_row, m_column) : QModelIndex();
    }
    // The view's own headers, hidden: the calendar draws the days of the week in its first row.
    bool isViewHeader() const { return m_row < 0 || m_column < 0; }
    int firstColumn() const { return firstColumn(m_view); }
    bool isHeader() const { return m_row >= 0 && m_row < headerRows(m_view); }
    bool isCurrent() const { return m_view->currentIndex() == index(); }
    int dayOfWeek() const
    {
        const int first = m_calendar->firstDayOfWeek();
        // Days of the week run from 1 for Monday to 7 for Sunday. With Sunday first, the second
        // column gives (7 - 1 + 1) % 7 + 1 = 1, Monday.
        return (first - 1 + m_column - firstColumn()) % daysInWeek + 1;
    }

    // The six weeks on view run on from the last days of the month before to the first days
    // of the month after; a day number tells which month a cell is in by the week it is in.
    QDate date() const
    {
        const int day = index().data(Qt::DisplayRole).toInt();
        const int week = m_row - headerRows(m_view);
        // Starting on the 1st keeps addMonths() from shortening the day, and it carries the year
        // along: one month before January 2010 is December 2009.
        QDate month(m_calendar->yearShown(), m_calendar->monthShown(), 1);
        // Weeks 0 and 1 have 14 cells, so the shown month's own days there reach 14 at most and a
        // 31 belongs to the month before. Weeks 4 and 5 are the last 14 cells, so days of the
        // month after are numbered 14 at most, and a 3 there is one of them.
        if (week <= 1 && day > 14)
            month = month.addMonths(-1);
        else if (week >= 4 && day < 15)
            month = month.addMonths(1);
        return QDate(month.year(), month.month(), day);
    }

    // Guarded pointers, because the cell is registered with Qt apart from the widgets and may
    // still be asked after they are gone.
    QPointer<QAbstractItemView> m_view;
    QPointer<QCalendarWidget> m_calendar;
    int m_row;
    int m_column;
};

// The calendar's table: its name is the calendar's accessible name, its description the month
// and year on view.
class TableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    TableAccessible(QAbstractItemView* view, QCalendarWidget* calendar)
        : QAccessibleWidget(view, QAccessible::Table)
        , m_calendar(calendar)
    {
    }

    ~TableAccessible() override
    {
        // The cells are registered without a QObject whose end would remove them, so the table
        // deletes them itself by id.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the constructor accepts nothing but a QAbstractItemView.
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // Read from the calendar on each request, so it is current after the page turns.
        if (kind == QAccessible::Description && m_calendar)
            return shownMonthText(*m_calendar);
        return QAccessibleWidget::text(kind);
    }

    // Numbered as Qt's table view numbers its cells in its own events: its header row and
    // column come first, hidden as they are.
    int childCount() const override { return (rowCount() + 1) * (modelColumns() + 1); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Undoes the key made in modelCell. With 7 columns the width is 8: index 0 is the corner
        // at (-1, -1) and index 9 is row 0, column 0.
        const int width = modelColumns() + 1;
        return modelCell(index / width - 1, index % width - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        // The keys of m_cells are the child indexes themselves, so finding the id gives the index.
        // A cell this table has not handed out gives -1.
        for (auto cell = m_cells.cbegin(); cell != m_cells.cend(); ++cell) {
            if (cell.value() == id)
                return cell.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point comes in screen coordinates, and indexAt() expects them relative to the
        // viewport.
        const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(point);
        return index.isValid() ? modelCell(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // Returns the current cell whether or not the view has the keyboard; tellFocusedCell
        // checks that for itself.
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? modelCell(current.row(), current.column()) : nullptr;
    }

    // The table interface counts the days' columns only.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        // Column 0 means the first day of the week here, so a column of week numbers has to be
        // stepped over.
        return modelCell(row, column + CellAccessible::firstColumn(view()));
    }
    int columnCount() const override { return daysInWeek; }
    int rowCount() const override { return view()->model()->rowCount(); }
    QString columnDescription(int column) const override
    {
        // The names of the days exist only as the model's first row; without that row the
        // description is empty.
        QAccessibleInterface* header =
            CellAccessible::headerRows(view()) ? cellAt(0, column) : nullptr;
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (const QItemSelectionModel* selection = view()->selectionModel()) {
            for (const QModelIndex& index : selection->selectedIndexes())
                cells.append(modelCell(index.row(), index.column()));
        }
        return cells;
    }
    // Whole rows and columns are never reported as selected, and requests to select them are
    // refused; selection is told by cells alone.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The days on view change with the page: each cell a screen reader has met is told its new
    // name, or the screen reader would go on reading the old dates it holds.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // After a reset every cell counts as changed, whatever range the event carries.
        const bool all = event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset;
        const int width = modelColumns() + 1;
        for (auto cell = m_cells.cbegin(); cell != m_cells.cend(); ++cell) {
            // Recovers row and column from the key in the same way as child().
            const int row = cell.key() / width - 1;
            const int column = cell.key() % width - 1;
            const bool changed = row >= event->firstRow() && row <= event->lastRow() &&
                                 column >= event->firstColumn() && column <= event->lastColumn();
            // Cells of the view's hidden headers have no name that could change.
            if (row < 0 || column < 0 || !(all || changed))
                continue;
            // Built from the interface, because the cell has no object to name in the event.
            QAccessibleEvent renamed(QAccessible::accessibleInterface(cell.value()),
                                     QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }

private:
    int modelColumns() const { return view()->model()->columnCount(); }

    // One interface for each cell for as long as the table lives: a screen reader holds on to
    // the cell it is on.
    QAccessibleInterface* modelCell(int row, int column) const
    {
        // Both numbers are shifted by one so that the hidden headers at -1 get keys too. child()
        // and modelChange() decode this key, so the three must change together.
        const int key = (row + 1) * (modelColumns() + 1) + column + 1;
        if (const auto found = m_cells.constFind(key); found != m_cells.cend())
            return QAccessible::accessibleInterface(found.value());
        auto* cell = new CellAccessible(view(), m_calendar, row, column);
        // Registration hands the cell to Qt and returns the id by which it is found again and, in
        // the destructor, deleted.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    QPointer<QCalendarWidget> m_calendar;
    // Mutable because the const queries that Qt defines create cells on demand.
    mutable QHash<int, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const
{
    // The cells that are headers themselves have no header, nor has any cell when the row of day
    // names is not shown.
    if (!isValid() || isViewHeader() || isHeader() || !headerRows(m_view))
        return {};
    QAccessibleInterface* table = parent();
    // columnIndex() and cellAt() both count the days' columns only, so no shift is needed.
    return {table->tableInterface()->cellAt(0, columnIndex())};
}

// Qt offers objects of every kind to this factory, and null leaves an object to others. A view is
// accepted only if its parent is a calendar that passes its focus to that view.
QAccessibleInterface* calendarTable(const QString&, QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    auto* calendar = view ? qobject_cast<QCalendarWidget*>(view->parentWidget()) : nullptr;
    if (!calendar || calendar->focusProxy() != view)
        return nullptr;
    return new TableAccessible(view, calendar);
}

} // namespace

void installCalendarAccessible(QWidget* table)
{
    // A static is initialised once, so the factory is installed a single time however many
    // calendars call this.
    static const bool installed = [] {
        QAccessible::installFactory(calendarTable);
        return true;
    }();
    Q_UNUSED(installed);
    // Qt keeps the interface it first made for a widget, and that may have happened before the
    // factory was installed. Such an interface is deleted, and the second query makes a new one
    // through the factory; its result is not needed, as the query itself stores it.
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(table);
    if (reading && !dynamic_cast<TableAccessible*>(reading)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
        QAccessible::queryAccessibleInterface(table);
    }
}

void tellFocusedCell(QWidget* table)
{
    // Nothing is looked up unless accessibility is in use and the table has the keyboard.
    if (!QAccessible::isActive() || !table->hasFocus())
        return;
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(table);
    QAccessibleInterface* cell = reading ? reading->focusChild() : nullptr;
    if (!cell)
        return;
    QAccessibleEvent event(table, QAccessible::Focus);
    // The event names the table and a child index in place of the cell. focusChild() has already
    // entered the cell in m_cells, so TableAccessible finds its index.
    event.setChild(reading->indexOfChild(cell));
    QAccessible::updateAccessibility(&event);
}

} // namespace wizard

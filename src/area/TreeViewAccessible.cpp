/*
 * Exposes a QTreeView to assistive technology as a table. Its rows are the visible items in
 * display order, and a header row of cells comes first. Child number n maps to the header cell n
 * when n is less than the column count, and otherwise to row n / columns − 1 and column n %
 * columns. Cells are TreeCellAccessible objects, made only when asked for and registered with
 * QAccessible. They are cached by item index or header column, and the cache is dropped whenever
 * the model's rows, columns or layout change, and on destruction.
 */
#include "area/TreeViewAccessible.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

namespace {

// The walk is depth-first and puts each parent before its children. It descends only into expanded
// items and skips hidden rows along with their subtrees. For example, an expanded A with children
// A1 and A2, followed by a collapsed B, gives A, A1, A2, B. Only column-0 indexes are collected.
void appendShownRows(const QTreeView* view, const QModelIndex& parent, QList<QModelIndex>& rows)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (view->isRowHidden(row, parent))
            continue;
        const QModelIndex index = model->index(row, 0, parent);
        rows.append(index);
        if (view->isExpanded(index))
            appendShownRows(view, index, rows);
    }
}

// One cell of the tree's table: an item's column, or (with an invalid index) the header's.
class TreeCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TreeCellAccessible(QTreeView* view, const QModelIndex& index, int headerColumn)
        : m_view(view), m_index(index), m_headerColumn(headerColumn)
    {
    }

    // A cell stays valid while its view exists, and an item cell also needs its persistent index
    // to still point at an item.
    bool isValid() const override { return m_view && (isHeader() || m_index.isValid()); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::TreeItem;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return QString();
        if (isHeader())
            return m_view->model()->headerData(m_headerColumn, Qt::Horizontal).toString();
        return m_index.data(Qt::DisplayRole).toString();
    }

    QRect rect() const override
    {
        // Header cells report an empty rectangle; only item cells are located on screen.
        if (!isValid() || isHeader())
            return QRect();
        const QRect shown = m_view->visualRect(m_index);
        // visualRect is in viewport coordinates, so it is shifted by the viewport's screen origin.
        return shown.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        if (isHeader()) {
            state.invisible = m_view->header()->isHidden();
            return state;
        }
        const QRect shown = m_view->visualRect(m_index);
        // A cell scrolled outside the viewport is marked invisible even though its row is still
        // counted.
        state.invisible = !shown.intersects(m_view->viewport()->rect());
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        state.selectable = m_view->selectionMode() != QAbstractItemView::NoSelection;
        state.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection ||
                                m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
        state.selected = isSelected();
        // Only items with children get the expandable flags, and expanded and collapsed are always
        // opposites.
        if (m_view->model()->hasChildren(m_index)) {
            state.expandable = true;
            state.expanded = m_view->isExpanded(m_index);
            state.collapsed = !state.expanded;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && !isHeader() && m_view->selectionModel() &&
               m_view->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isHeader() ? m_headerColumn : m_index.column(); }
    int rowIndex() const override
    {
        if (!isValid() || isHeader())
            return -1;
        // The row is the position of the item's column-0 sibling among the shown rows, found by
        // walking the tree on every call. An item under a collapsed parent is not in the list, so
        // it gets -1.
        return int(
            TreeViewAccessible::shownRows(m_view).indexOf(m_index.sibling(m_index.row(), 0)));
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Item cells are built with -1, so any non-negative column marks a header cell.
    bool isHeader() const { return m_headerColumn >= 0; }

    // QPointer becomes null when the view is deleted, which makes every method treat the cell as
    // invalid.
    QPointer<QTreeView> m_view;
    QPersistentModelIndex m_index;
    int m_headerColumn;
};

} // namespace

// With no model at construction there are no connections, and cells are then never dropped on
// model changes.
TreeViewAccessible::TreeViewAccessible(QTreeView* view) : QAccessibleWidget(view, QAccessible::Tree)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // The cells are found by their item's index, which a change of the model's rows moves.
    const auto drop = [this] { dropCells(); };
    using Model = QAbstractItemModel;
    // The connections have no context object, so they outlive this interface unless the destructor
    // removes them.
    m_modelConnections = {QObject::connect(model, &Model::rowsInserted, drop),
                          QObject::connect(model, &Model::rowsRemoved, drop),
                          QObject::connect(model, &Model::rowsMoved, drop),
                          QObject::connect(model, &Model::columnsInserted, drop),
                          QObject::connect(model, &Model::columnsRemoved, drop),
                          QObject::connect(model, &Model::layoutChanged, drop),
                          QObject::connect(model, &Model::modelReset, drop)};
}

TreeViewAccessible::~TreeViewAccessible()
{
    // The connections are removed first, so that no model signal can reach dropCells on an object
    // being destroyed.
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        QObject::disconnect(connection);
    dropCells();
}

void TreeViewAccessible::dropCells()
{
    // Each registered cell is deleted through QAccessible. Clearing both maps afterwards makes
    // cell() create fresh ones on the next request.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    for (const QAccessible::Id id : std::as_const(m_headerCells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
    m_headerCells.clear();
}

QTreeView* TreeViewAccessible::view() const
{
    return static_cast<QTreeView*>(widget());
}

// Static, because the cells also call it to work out their own row.
QList<QModelIndex> TreeViewAccessible::shownRows(const QTreeView* view)
{
    QList<QModelIndex> rows;
    if (view->model())
        appendShownRows(view, view->rootIndex(), rows);
    return rows;
}

void* TreeViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TreeViewAccessible::columnCount() const
{
    return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0;
}

int TreeViewAccessible::rowCount() const
{
    return int(shownRows(view()).size());
}

int TreeViewAccessible::childCount() const
{
    // For example, three shown rows and one column give four children: the header at 0 and the
    // rows at 1 to 3.
    return (rowCount() + 1) * columnCount();
}

QModelIndex TreeViewAccessible::rowIndex(int row) const
{
    const QList<QModelIndex> rows = shownRows(view());
    return row >= 0 && row < rows.size() ? rows[row] : QModelIndex();
}

QAccessibleInterface* TreeViewAccessible::cell(const QModelIndex& index, int column) const
{
    // operator[] inserts a zero id for a new key. Zero means not yet registered, and assigning
    // through the reference stores the new id in the cache.
    QAccessible::Id& id = index.isValid() ? m_cells[index] : m_headerCells[column];
    // An invalid index selects a header cell by column. An item cell is keyed by the full index,
    // column included.
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new TreeCellAccessible(view(), index, index.isValid() ? -1 : column));
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* TreeViewAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    // For example, with two columns, index 1 is the second header cell, and index 5 is row 5/2−1 =
    // 1 at column 5%2 = 1.
    if (index < columns)
        return cell(QModelIndex(), index);
    return cellAt(index / columns - 1, index % columns);
}

int TreeViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    QAccessibleTableCellInterface* cellInterface =
        child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    // A cell that belongs to a different table, or that is not a table cell at all, is not a child
    // here.
    if (!cellInterface || cellInterface->table() != this)
        return -1;
    if (child->role() == QAccessible::ColumnHeader)
        return cellInterface->columnIndex();
    const int row = cellInterface->rowIndex();
    // This inverts child(): row 1 and column 0 with two columns give (1+1)*2+0 = 4. A cell whose
    // row is hidden gives -1.
    return row < 0 ? -1 : (row + 1) * columnCount() + cellInterface->columnIndex();
}

QAccessibleInterface* TreeViewAccessible::childAt(int x, int y) const
{
    // The screen point is mapped into the viewport. A point over no item gives no child.
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(point);
    return index.isValid() ? cell(index) : nullptr;
}

QAccessibleInterface* TreeViewAccessible::cellAt(int row, int column) const
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid() || column < 0 || column >= columnCount())
        return nullptr;
    return cell(index.sibling(index.row(), column));
}

int TreeViewAccessible::selectedCellCount() const
{
    // selectedIndexes lists one index per selected column, so a fully selected row counts once for
    // each column.
    return view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

QString TreeViewAccessible::columnDescription(int column) const
{
    return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
}

QList<QAccessibleInterface*> TreeViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (!view()->selectionModel())
        return cells;
    for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
        cells.append(cell(index));
    return cells;
}

// Rows are numbered by shown position and tested on column 0. A selected item inside a collapsed
// parent has no row and is left out.
QList<int> TreeViewAccessible::selectedRows() const
{
    QList<int> rows;
    const QItemSelectionModel* selection = view()->selectionModel();
    if (!selection)
        return rows;
    const QList<QModelIndex> shown = shownRows(view());
    for (qsizetype row = 0; row < shown.size(); ++row) {
        if (selection->isSelected(shown[row]))
            rows.append(int(row));
    }
    return rows;
}

bool TreeViewAccessible::isRowSelected(int row) const
{
    const QModelIndex index = rowIndex(row);
    return index.isValid() && view()->selectionModel() &&
           view()->selectionModel()->isSelected(index);
}

bool TreeViewAccessible::selectRow(int row)
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid() || !view()->selectionModel() ||
        view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const bool single = view()->selectionMode() == QAbstractItemView::SingleSelection;
    // Single selection replaces the current selection, while the other modes add to it. The Rows
    // flag covers every column, and the row also becomes current.
    view()->selectionModel()->setCurrentIndex(
        index, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                   QItemSelectionModel::Rows);
    return true;
}

bool TreeViewAccessible::unselectRow(int row)
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid() || !view()->selectionModel())
        return false;
    // Unlike selectRow, this does not check for NoSelection and reports success for any shown row.
    view()->selectionModel()->select(index,
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void TreeViewAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // A table model change can move the indexes the cells are keyed by, so every cached cell is
    // dropped.
    dropCells();
}

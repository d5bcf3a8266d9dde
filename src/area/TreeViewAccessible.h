#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>

class QTreeView;

// What a screen reader is told about a tree view: a table of the lines shown (the items of
// the expanded branches, in the order shown), one row each, every cell a child of the tree.
// Child indexes count the header's cells first, as the view's own accessibility events do.
// Unlike the toolkit's tree interface, the rows it answers selected are rows of this table,
// not each item's row under its parent.
class TreeViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TreeViewAccessible(QTreeView* view);
    ~TreeViewAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The lines shown, first column, in the order shown.
    static QList<QModelIndex> shownRows(const QTreeView* view);

private:
    QTreeView* view() const;
    // The interface of a cell (an invalid index: the header's cell of column), made once and
    // kept in the accessibility cache until the model's rows change or the tree's interface goes.
    QAccessibleInterface* cell(const QModelIndex& index, int column = 0) const;
    QModelIndex rowIndex(int row) const;
    // Deletes the cells' interfaces: a reader asking again gets new ones.
    void dropCells();

    QList<QMetaObject::Connection> m_modelConnections;
    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_cells;
    mutable QHash<int, QAccessible::Id> m_headerCells;
};

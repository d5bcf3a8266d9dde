/*
 * Shows the changed rows of one trail batch as a five-column table, replaced wholesale by setRows.
 * Cells read the rows directly, with the operation and the table translated through TrailText.
 */
#include "TrailRowModel.h"

#include "TrailText.h"

namespace {

// A tooltip shows markup in a text that looks like it ("<b>" in a name): the value is
// escaped, its lines kept.
QString plainToolTip(const QString& text)
{
    // An empty value gives a null string, so no tooltip appears rather than an empty box.
    return text.isEmpty()
               ? QString()
               : QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

void TrailRowModel::setRows(QList<server::TrailRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TrailRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TrailRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrailRowModel::data(const QModelIndex& index, int role) const
{
    // Display and tooltip both pass this check, so the operation, table and key columns show the
    // same text as their tooltip; any other role gets nothing.
    if (index.row() < 0 || index.row() >= m_rows.size() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const server::TrailRow& row = m_rows[index.row()];
    switch (index.column()) {
    case OperationColumn:
        return TrailText::operationName(row.operation);
    case TableColumn:
        return TrailText::tableName(row.table);
    case KeyColumn:
        return row.key;
    case BeforeColumn:
        // The tool tip shows the whole row as recorded.
        return role == Qt::ToolTipRole ? plainToolTip(row.before) : TrailText::change(row).before;
    case AfterColumn:
        return role == Qt::ToolTipRole ? plainToolTip(row.after) : TrailText::change(row).after;
    default:
        return {};
    }
}

QVariant TrailRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Kept in the order of Column; sections outside 0 to ColumnCount - 1 get nothing.
    static const char* const headers[] = {"操作", "表", "键", "修改前", "修改后"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(headers[section]) : QVariant();
}

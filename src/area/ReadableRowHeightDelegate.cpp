/*
 * Keeps the base delegate's painting and width, raising only the height: a design height of 18
 * with a 21-pixel font line gives rows 21 high.
 */
#include "area/ReadableRowHeightDelegate.h"

#include <algorithm>

ReadableRowHeightDelegate::ReadableRowHeightDelegate(int designHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_designHeight(designHeight)
{
}

QSize ReadableRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                 std::max(m_designHeight, option.fontMetrics.height()));
}

#pragma once

#include <QStyledItemDelegate>

// Draws items as usual, every row the same height: the design height where the view's font
// fits in it, otherwise the font's own line height, so no glyph is cut.
class ReadableRowHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ReadableRowHeightDelegate(int designHeight, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_designHeight;
};

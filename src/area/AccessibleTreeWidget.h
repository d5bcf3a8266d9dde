#pragma once

#include <QTreeWidget>

// A tree widget that tells a screen reader its lines through TreeViewAccessible, so the
// selected rows it reports are rows of the tree as shown. While any such tree exists, the
// factory making that interface is installed.
class AccessibleTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit AccessibleTreeWidget(QWidget* parent = nullptr);
    ~AccessibleTreeWidget() override;
};

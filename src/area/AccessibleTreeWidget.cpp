/*
 * Installs the accessibility factory for these trees while at least one exists, counting live
 * instances in a file-level counter.
 */
#include "area/AccessibleTreeWidget.h"

#include "area/TreeViewAccessible.h"

#include <QAccessible>

namespace {

int livingTrees = 0;

QAccessibleInterface* treeInterface(const QString& className, QObject* object)
{
    // Any other class name, or an object that is not an AccessibleTreeWidget, gets nullptr and is
    // left to other factories.
    if (className != QLatin1String(AccessibleTreeWidget::staticMetaObject.className()))
        return nullptr;
    auto* tree = qobject_cast<AccessibleTreeWidget*>(object);
    return tree ? new TreeViewAccessible(tree) : nullptr;
}

} // namespace

AccessibleTreeWidget::AccessibleTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    // Installed while a tree lives: the module holding the factory may be unloaded after.
    if (livingTrees++ == 0)
        QAccessible::installFactory(treeInterface);
}

AccessibleTreeWidget::~AccessibleTreeWidget()
{
    if (--livingTrees == 0)
        QAccessible::removeFactory(treeInterface);
}

// The floor of the lists: the same statements through the database's own client library
// (FloorDatabase) into plain Qt model/view (a QStringListModel under a QListView), the mapping list
// sorted with std::sort on the keys the window sorts by (the case-folded text, then the text).
#include "BenchSupport.h"
#include "FloorDatabase.h"
#include "area/AreaStatements.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStringListModel>
#include <QTreeWidget>
#include <algorithm>
#include <numeric>

namespace {

// Folds every line once into keys and sorts an index permutation, so comparisons reuse those keys.
// Ties after folding fall back to QString's plain < on the original text. For example, "b", "A"
// and "a" sort to "A", "a", "b".
QStringList sortedIgnoringCase(const QStringList& lines)
{
    QStringList keys;
    keys.reserve(lines.size());
    for (const QString& line : lines)
        keys.append(line.toCaseFolded());
    std::vector<qsizetype> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int folded = keys[a].compare(keys[b]);
        return folded != 0 ? folded < 0 : lines[a] < lines[b];
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (qsizetype index : order)
        sorted.append(lines[index]);
    return sorted;
}

// The view allows multi-row selection. Uniform item sizes let it size every row from one instead
// of measuring each.
QListView* newList(QStringListModel* model)
{
    auto* view = new QListView;
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setUniformItemSizes(true);
    return view;
}

} // namespace

// The window is built and shown, then four steps are timed. Start-up fills the tree and the
// storage list, select fills the mapped list, and "<<" runs the batch and merges the free half
// into the mapped list. ">>" unmaps everything and reloads storage. The final check needs an empty
// mapped list and exactly rows storage lines.
int runModelViewFloor(const QString& database, int rows, bool withTrail)
{
    const std::unique_ptr<FloorDatabase> db = FloorDatabase::open(database, withTrail);
    QWidget window;
    QStringListModel middle, right;
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new QTreeWidget;
    layout->addWidget(tree);
    layout->addWidget(newList(&middle));
    layout->addWidget(newList(&right));
    // The window is shown so that the layout and paint that timed runs after each step have real
    // geometry to work on.
    window.resize(862, 639);
    window.show();

    const QString kind = QStringLiteral("PICK"), area = QStringLiteral("A000000");
    const QString batch = allToLeftBatch(rows);
    Measurement measurement;
    measurement.milliseconds.append(timed([&] {
        fillAreaTree(tree, db->query(AreaStatements::areaTreeQuery()));
        right.setStringList(db->lines(AreaStatements::storageAreasQuery(), 0, 1));
    }));
    measurement.milliseconds.append(timed([&] {
        middle.setStringList(sortedIgnoringCase(
            db->lines(AreaStatements::mappedStorageAreasQuery(kind, area), 2, 3)));
    }));
    measurement.milliseconds.append(timed([&] {
        const FloorDatabase::Rows mapped = db->query(AreaStatements::kindMappingQuery(kind));
        db->execute(batch);
        QStringList lines = middle.stringList();
        const QStringList storage = right.stringList();
        lines.append(storage.mid(rows / 2));
        middle.setStringList(sortedIgnoringCase(lines));
        Q_UNUSED(mapped);
    }));
    measurement.milliseconds.append(timed([&] {
        db->execute(AreaStatements::unmapAllStatement(kind, area));
        middle.setStringList({});
        right.setStringList(db->lines(AreaStatements::storageAreasQuery(), 0, 1));
    }));
    if (middle.rowCount() != 0 || right.rowCount() != rows)
        return fail(QStringLiteral("the model/view floor did not run through"));
    measurement.peakKilobytes = peakResidentKilobytes();
    printMeasurement(measurement);
    return 0;
}

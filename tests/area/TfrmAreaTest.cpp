// The area window on a real data server: start-up states, the tree and the lists, the
// middle list following the selection, and the keys.
#include "AreaWindowFixture.h"
#include "area/TFlatEdit.h"
#include "area/TfrmQyda.h"
#include "platform/CoorDisp.h"
#include "shared/TFlatButton.h"
#include "shared/TNelvoClass.h"
#include "support/ModalScript.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <cmath>

using platform::CoorDisp::QueryData;

namespace {

// Expected captions of the tree's three root nodes; the tests find them in this order in rootNodes
// and among the tree's top-level items.
const QString Pick = QStringLiteral("拣货区域(PICK)");
const QString Put = QStringLiteral("上架补货区域(PUT)");
const QString MPick = QStringLiteral("拣货管理区域(MPICK)");

// The texts of the selected lines of a list, in list order (item view API only).
QStringList selectedTexts(const QAbstractItemView* list)
{
    // Rows are visited in model order and each is asked of the selection model, so the result
    // follows list order rather than the order in which lines were selected.
    QStringList texts;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (list->selectionModel()->isSelected(index))
            texts.append(index.data().toString());
    }
    return texts;
}

void selectTexts(QAbstractItemView* list, const QStringList& texts)
{
    // Clearing first leaves exactly the rows whose text appears in texts selected. A text that
    // matches several rows selects all of them, and one that matches no row selects nothing.
    list->selectionModel()->clearSelection();
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (texts.contains(index.data().toString()))
            list->selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

// WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each sRGB channel is linearised, then weighted. The weights sum to 1, so
    // white gives 1 and black gives 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            // Channel values at or below 0.03928 scale linearly; above it the 2.4 power curve
            // applies. An input of 0 gives 0 and an input of 1 gives 1.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, each plus 0.05, so the argument order does not matter. Black on white
    // gives 1.05 / 0.05 = 21, and any colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Only the direct children are read, column 0 only, in the tree's child order; grandchildren are
// not included.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int index = 0; index < node->childCount(); ++index)
        texts.append(node->child(index)->text(0));
    return texts;
}

} // namespace

// Each private slot is one test case, and Qt Test runs them in the order they are declared. Every
// test builds its own AreaWindowFixture, so no window or server state carries from one test into
// the next.
class TfrmAreaTest : public QObject {
    Q_OBJECT
private slots:
    void startUpLoadsTreeAndStorageAreas();
    // A _data slot adds the rows for the slot of the same name, which then runs once for each row,
    // reading the columns with QFETCH.
    void startUpRefused_data();
    void startUpRefused();
    void failedTreeQueryKeepsBareRoots();
    void middleListFollowsSelection();
    void listsSelectByKeyboardAndShowTheirLinesToScreenReaders();
    void typingJumpsToTheFirstLineStartingWithIt_data();
    void typingJumpsToTheFirstLineStartingWithIt();
    void failedMappingQueryLeavesMiddleListEmpty();
    void escapeClosesWindow();
    void escapeHidesVisibleListView();
    void controlLClicksLocateOnce();
    void unboundControlKeysDoNothing_data();
    void unboundControlKeysDoNothing();
    void selectedNodeCannotBeDeselected_data();
    void selectedNodeCannotBeDeselected();
    void tabAndSpaceReachTransferButtons();
    void toolbarCaptionsWholeAndReadable();
    void windowsShareTheirToolbarPictures();
    void cutNodeTextShowsAsToolTip();
    void layoutNamesAndSizes();
    void screenReaderIsToldTheSelectedRowOfTheTree_data();
    void screenReaderIsToldTheSelectedRowOfTheTree();
    void storageAreaRowsFitTheirFont_data();
    void storageAreaRowsFitTheirFont();
    void serverCallsShowBusyCursor();
    void errorInHandlerIsShownAndWindowGoesOn();
};

void TfrmAreaTest::startUpLoadsTreeAndStorageAreas()
{
    AreaWindowFixture fixture;
    QString error;
    // An empty SQL string runs nothing extra, so the window opens on the fixture's seed data
    // unchanged.
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    // A normal start-up shows no message box at all.
    QCOMPARE(fixture.boxes().count(), 0);
    // Exact texts, trailing blanks included: the area query runs first, then the storage area
    // query, and no other QueryData call is made.
    QCOMPARE(fixture.server().textsOf(QueryData),
             (QStringList{QStringLiteral("Select * from tbQyda order by f_qybm "),
                          QStringLiteral("Select * from tbCCQyda ")}));

    QCOMPARE(window->TN->topLevelItemCount(), 3);
    QCOMPARE(window->rootNodes[0]->text(0), Pick);
    QCOMPARE(window->rootNodes[1]->text(0), Put);
    QCOMPARE(window->rootNodes[2]->text(0), MPick);
    // The first root must be the tree's first top-level item, not merely present in rootNodes.
    QCOMPARE(window->TN->topLevelItem(0), window->rootNodes[0]);
    // Lower-case "pick" is PICK; "PICK " with its trailing blank and "OTHER" are nowhere.
    QCOMPARE(childTexts(window->rootNodes[0]),
             (QStringList{QStringLiteral("A01 一号拣货区"), QStringLiteral("A02 二号拣货区")}));
    // Each of the other two roots holds exactly one child.
    QCOMPARE(childTexts(window->rootNodes[1]), QStringList{QStringLiteral("B01 补货区")});
    QCOMPARE(childTexts(window->rootNodes[2]), QStringList{QStringLiteral("C01 管理区")});
    // All three roots start expanded, so their children are visible without any click.
    for (QTreeWidgetItem* root : window->rootNodes)
        QVERIFY(root->isExpanded());
    // In the order the server returned them, not sorted.
    QCOMPARE(AreaWindowFixture::lines(window->listccqyda),
             (QStringList{QStringLiteral("S03 三号存储"), QStringLiteral("S01 一号存储"),
                          QStringLiteral("S02 二号存储"), QStringLiteral("s04 小写存储"),
                          QStringLiteral("S04 小写存储"), QStringLiteral("S05 五号存储")}));
    // The middle list stays empty until a tree node is selected.
    QCOMPARE(window->listDZ->count(), 0);
}

void TfrmAreaTest::startUpRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<platform::MessageBoxIcon>("icon");
    // Each row's SQL runs on the server before the window opens and breaks one start-up check. The
    // row then gives the box text, caption and icon that must result.
    QTest::newRow("loader fails") << QStringLiteral("delete from tbXtcs where f_Csmc = 'dwlx';")
                                  << QStringLiteral("没有可利用的单位类型！")
                                  << QStringLiteral("错误") << platform::MessageBoxIcon::Stop;
    QTest::newRow("period not carried forward")
        << QStringLiteral("update tbKjqj set f_dqny = '202602';")
        << QStringLiteral("系统尚未结转,请进行结转处理") << QStringLiteral("提示")
        << platform::MessageBoxIcon::Information;
    QTest::newRow("unknown operator")
        << QStringLiteral("delete from tbZyda;") << QStringLiteral("取得制单人名称时出错！！")
        << QStringLiteral("错误") << platform::MessageBoxIcon::Stop;
}

void TfrmAreaTest::startUpRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(platform::MessageBoxIcon, icon);
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(sql, error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    // The refusal does not stop the window from being shown.
    QVERIFY(window->isVisible()); // embedded and shown all the same
    QCOMPARE(fixture.boxes().count(), 1);
    const platform::MessageBoxRequest box = fixture.boxes().last();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, platform::MessageBoxButtons::Ok);
    // The box is owned by the window's handle, not by some other window.
    QCOMPARE(box.owner, platform::windowHandle(window));
    // After a refusal nothing is loaded: no roots, no storage areas, and no QueryData call is
    // made.
    QCOMPARE(window->TN->topLevelItemCount(), 0);
    QCOMPARE(window->listccqyda->count(), 0);
    QVERIFY(fixture.server().textsOf(QueryData).isEmpty());

    // The area dialog still opens, but its OK shows the refusal again and stores nothing.
    testsupport::ModalScript dialogs;
    // The lambda runs when the modal dialog opens. It fills code Z01 and a name, clicks add, hides
    // the dialog and returns 0 as the dialog's result.
    dialogs.queue([](QDialog& dialog) {
        auto& area = static_cast<TfrmQyda&>(dialog);
        area.show();
        area.edtbm->setText(QStringLiteral("Z01"));
        area.edtmc->setText(QStringLiteral("不该存"));
        area.btnadd->click();
        area.hide();
        return 0;
    });
    // pending() falling to 0 after this call proves the dialog opened and consumed the scripted
    // step.
    window->TbnAddClick();
    QCOMPARE(dialogs.pending(), 0);
    // The dialog's add shows the same refusal a second time, with the same text and caption.
    QCOMPARE(fixture.boxes().count(), 2);
    QCOMPARE(fixture.boxes().last().text, text);
    QCOMPARE(fixture.boxes().last().caption, caption);
    // Neither a batch nor a query reached the server, so nothing was stored.
    QVERIFY(fixture.server().textsOf(platform::CoorDisp::ExecuteBatch).isEmpty());
    QVERIFY(fixture.server().textsOf(QueryData).isEmpty());
}

void TfrmAreaTest::failedTreeQueryKeepsBareRoots()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    // failNext makes the next QueryData fail with this message. That is the tree's query, since it
    // runs first at start-up.
    fixture.server().failNext(QueryData, {QStringLiteral("表 tbQyda 不存在")});
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QCOMPARE(fixture.boxes().texts(), QStringList{QStringLiteral("表 tbQyda 不存在")});
    QCOMPARE(fixture.boxes().last().caption, QStringLiteral("错误"));
    // The three roots are still built; only their children are missing.
    QCOMPARE(window->TN->topLevelItemCount(), 3);
    for (QTreeWidgetItem* root : window->rootNodes)
        QCOMPARE(root->childCount(), 0);
    // The storage area query runs after the failed tree query and still fills its list with all
    // six lines.
    QCOMPARE(window->listccqyda->count(), 6); // the storage areas load all the same
}

void TfrmAreaTest::middleListFollowsSelection()
{
    AreaWindowFixture fixture;
    QString error;
    // Three extra mappings for A01: lower-case s04, S03, and S99, which has no row among the
    // storage areas.
    QVERIFY2(fixture.create(QStringLiteral("insert into tbqydz values ('PICK', 'A01', 's04'),"
                                           " ('PICK', 'A01', 'S03'), ('PICK', 'A01', 'S99');"),
                            error),
             qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    // Start-up queries are forgotten, so only the query made by the selection is checked.
    fixture.server().clearCalls();

    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    QCOMPARE(fixture.server().textsOf(QueryData),
             QStringList{QStringLiteral(
                 " select dz.*,ccqy.f_ccqymc from tbqydz dz left join tbccqyda ccqy on "
                 "dz.f_ccqybm=ccqy.f_ccqybm  where f_qylx='PICK' and dz.f_qybm='A01' order by "
                 "dz.f_ccqybm ")});
    // Sorted ignoring case; a mapping whose storage area is missing shows its code alone.
    QCOMPARE(AreaWindowFixture::lines(window->listDZ),
             (QStringList{QStringLiteral("S01 一号存储"), QStringLiteral("S03 三号存储"),
                          QStringLiteral("s04 小写存储"), QStringLiteral("S99 ")}));

    // Switching to B01 replaces the list rather than adding to it, and the query uses type PUT and
    // code B01.
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("B01 补货区")));
    QCOMPARE(AreaWindowFixture::lines(window->listDZ), QStringList{QStringLiteral("S01 一号存储")});
    QVERIFY(fixture.server().textsOf(QueryData).last().contains(
        QStringLiteral("where f_qylx='PUT' and dz.f_qybm='B01'")));

    // Selecting a root node makes no server call, empties the middle list and raises no box.
    fixture.server().clearCalls();
    QVERIFY(AreaWindowFixture::selectNode(window, Put));
    QCOMPARE(window->listDZ->count(), 0);
    QVERIFY(fixture.server().calls().isEmpty());
    QCOMPARE(fixture.boxes().count(), 0);
}

void TfrmAreaTest::listsSelectByKeyboardAndShowTheirLinesToScreenReaders()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QStringLiteral("insert into tbqydz values ('PICK', 'A01', 's04'),"
                                           " ('PICK', 'A01', 'S03');"),
                            error),
             qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    window->listDZ->setFocus();
    // Home makes the first line current and selected, and Shift+Down extends the selection to the
    // second. Ctrl+Down then moves the current line to the third without selecting it, and
    // Ctrl+Space adds it, giving three selected lines.
    QTest::keyClick(window->listDZ, Qt::Key_Home);
    QTest::keyClick(window->listDZ, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window->listDZ, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(window->listDZ, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(AreaWindowFixture::selectedLines(window->listDZ),
             (QStringList{QStringLiteral("S01 一号存储"), QStringLiteral("S03 三号存储"),
                          QStringLiteral("s04 小写存储")}));
    // The second Ctrl+Space takes s04 out again. This leaves the accessibility loop a list with
    // both selected and unselected lines.
    QTest::keyClick(window->listDZ, Qt::Key_Space, Qt::ControlModifier);

    // For both lists, the accessible view must have the List role and carry the list's
    // accessibleName. It must expose one child per line, with the same text, whose selected state
    // matches the list.
    for (StorageAreaList* list : {window->listDZ, window->listccqyda}) {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        QVERIFY(view);
        QCOMPARE(view->role(), QAccessible::List);
        QCOMPARE(view->text(QAccessible::Name), list->accessibleName());
        const QStringList lines = AreaWindowFixture::lines(list);
        const QStringList selected = AreaWindowFixture::selectedLines(list);
        QCOMPARE(view->childCount(), lines.size());
        for (int row = 0; row < view->childCount(); ++row) {
            QAccessibleInterface* line = view->child(row);
            QCOMPARE(line->text(QAccessible::Name), lines[row]);
            QCOMPARE(bool(line->state().selected), selected.contains(lines[row]));
        }
    }
    // The accessibility queries left the selection as it was: only S01 and S03 remain selected.
    QCOMPARE(AreaWindowFixture::selectedLines(window->listDZ),
             (QStringList{QStringLiteral("S01 一号存储"), QStringLiteral("S03 三号存储")}));
}

void TfrmAreaTest::typingJumpsToTheFirstLineStartingWithIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");
    // Storage areas in list order: S03, S01, S02, s04, S04, S05.
    QTest::newRow("first of several") << QStringLiteral("S0") << QStringLiteral("S03 三号存储");
    // Lower-case "s05" still finds S05, because letter case is ignored.
    QTest::newRow("letter case ignored") << QStringLiteral("s05") << QStringLiteral("S05 五号存储");
    // "S04" lands on lower-case s04, which comes before S04 in the list.
    QTest::newRow("lower-case line first")
        << QStringLiteral("S04") << QStringLiteral("s04 小写存储");
    // No line starts with X, so the current index stays invalid and its data() gives an empty
    // string, equal to QString().
    QTest::newRow("no line, no move") << QStringLiteral("X") << QString();
}

void TfrmAreaTest::typingJumpsToTheFirstLineStartingWithIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, current);
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    window->listccqyda->setCurrentIndex(QModelIndex()); // the search starts at the top
    // keyClicks sends each character in turn, so a search on several characters is exercised, not
    // only on the first letter.
    QTest::keyClicks(window->listccqyda, typed);
    QCOMPARE(window->listccqyda->currentIndex().data().toString(), current);
}

void TfrmAreaTest::failedMappingQueryLeavesMiddleListEmpty()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("B01 补货区")));
    QCOMPARE(window->listDZ->count(), 1);
    // Two messages are queued for the next QueryData, which is the mapping query made by selecting
    // A01.
    fixture.server().failNext(QueryData, {QStringLiteral("连接中断"), QStringLiteral("请重试")});
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    // Both messages appear joined by CR LF in a single box owned by the window.
    QCOMPARE(fixture.boxes().texts(), QStringList{QStringLiteral("连接中断\r\n请重试")});
    QCOMPARE(fixture.boxes().last().owner, platform::windowHandle(window));
    // The failed query leaves the list empty; B01's earlier line is not kept.
    QCOMPARE(window->listDZ->count(), 0);
}

void TfrmAreaTest::escapeClosesWindow()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    // A QPointer becomes null once the window object is destroyed, which is what the check below
    // relies on.
    QPointer<TfrmArea> window = fixture.openWindow();
    QVERIFY(window);
    QTest::keyClick(window->TN, Qt::Key_Escape);
    // Flushing DeferredDelete events makes any deleteLater take effect at once, without running an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

void TfrmAreaTest::escapeHidesVisibleListView()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    QPointer<TfrmArea> window = fixture.openWindow();
    QVERIFY(window);
    // The list view comes from the window's server context. It is shown here so that Escape has
    // something to hide.
    QListView* listView = window->serverContext()->listView();
    QVERIFY(listView);
    listView->show();
    // Shift+Escape on the storage list hides the list view. The checks below also require that the
    // window itself survives the key.
    QTest::keyClick(window->listccqyda, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(!listView->isVisible());
}

void TfrmAreaTest::controlLClicksLocateOnce()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    testsupport::ModalScript dialogs;
    // The next modal dialog is answered with result 2, so a dialog opened by the click returns at
    // once instead of blocking the test.
    dialogs.queueResult(2);
    QSignalSpy locate(window->TbnLocate, &QToolButton::clicked);
    // Sent to the tree, the key travels up through the panels unhandled: still one click.
    QTest::keyClick(window->TN, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    // Ctrl+Alt+L is expected to click TbnLocate exactly once.
    QCOMPARE(locate.count(), 1);
    // A plain L, without modifiers, clicks nothing more.
    QTest::keyClick(window, Qt::Key_L);
    QCOMPARE(locate.count(), 1);
}

void TfrmAreaTest::unboundControlKeysDoNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Thirteen controls, each tried with Ctrl+A, Ctrl+D and Ctrl+F, make 39 rows.
    const QStringList controls{
        "TbnAdd", "Tbnupdate", "TbnDelete",  "TbnLocate",    "btnhand",       "TbnExit",   "TN",
        "listDZ", "btnToLeft", "btnToRight", "btnAllToLeft", "tbnAllToRight", "listccqyda"};
    for (const QString& control : controls) {
        QTest::addRow("%s Ctrl+A", qPrintable(control)) << control << int(Qt::Key_A);
        QTest::addRow("%s Ctrl+D", qPrintable(control)) << control << int(Qt::Key_D);
        QTest::addRow("%s Ctrl+F", qPrintable(control)) << control << int(Qt::Key_F);
    }
}

void TfrmAreaTest::unboundControlKeysDoNothing()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    AreaWindowFixture fixture;
    QString error;
    // With this extra mapping, A01's middle list holds S01 and S03, so a selection of S01 alone is
    // distinguishable.
    QVERIFY2(
        fixture.create(QStringLiteral("insert into tbqydz values ('PICK', 'A01', 'S03');"), error),
        qPrintable(error));
    QPointer<TfrmArea> window = fixture.openWindow();
    QVERIFY(window);
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    selectTexts(window->listDZ, {QStringLiteral("S01 一号存储")});
    selectTexts(window->listccqyda, {QStringLiteral("S02 二号存储")});
    // The selected node is recorded here so that any change after the key can be detected.
    QTreeWidgetItem* selected = window->selectedNode();
    QVERIFY(selected);
    auto* target = window->findChild<QWidget*>(control);
    QVERIFY(target);
    // Only controls that Tab can reach are tested.
    QVERIFY(target->focusPolicy() & Qt::TabFocus); // a control the clerk can be in
    target->setFocus();
    fixture.server().clearCalls();

    // Nothing is queued for modal dialogs; seen() records any dialog that opens all the same.
    testsupport::ModalScript dialogs;
    QSignalSpy add(window->TbnAdd, &QToolButton::clicked);
    QSignalSpy remove(window->TbnDelete, &QToolButton::clicked);
    QSignalSpy locate(window->TbnLocate, &QToolButton::clicked);
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    // Deferred deletes are flushed so that a window closing through deleteLater would show up as a
    // null pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    // The key must click no button, open no dialog, make no server call, and leave the node and
    // both list selections unchanged.
    QCOMPARE(add.count() + remove.count() + locate.count(), 0);
    QVERIFY(dialogs.seen().isEmpty());
    QVERIFY(fixture.server().calls().isEmpty());
    QCOMPARE(window->selectedNode(), selected);
    QCOMPARE(selectedTexts(window->listDZ), QStringList{QStringLiteral("S01 一号存储")});
    QCOMPARE(selectedTexts(window->listccqyda), QStringList{QStringLiteral("S02 二号存储")});
}

void TfrmAreaTest::selectedNodeCannotBeDeselected_data()
{
    QTest::addColumn<bool>("byKey"); // Ctrl+Space, else Ctrl+click
    QTest::newRow("Ctrl+click") << false;
    QTest::newRow("Ctrl+Space") << true;
}

void TfrmAreaTest::selectedNodeCannotBeDeselected()
{
    QFETCH(bool, byKey);
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    QTreeWidgetItem* node = window->TN->currentItem();
    window->TN->setFocus();
    // Both gestures act on the node that is already selected and current; the checks below require
    // that it stays both.
    if (byKey)
        QTest::keyClick(window->TN, Qt::Key_Space, Qt::ControlModifier);
    else
        QTest::mouseClick(window->TN->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          window->TN->visualItemRect(node).center());
    // What the clerk sees selected is what the actions work on.
    QCOMPARE(window->TN->currentItem(), node);
    QCOMPARE(window->TN->selectedItems(), QList<QTreeWidgetItem*>{node});
    QCOMPARE(window->selectedNode(), node);
    // The middle list still shows A01's mapping from the seed data.
    QCOMPARE(AreaWindowFixture::lines(window->listDZ), QStringList{QStringLiteral("S01 一号存储")});
}

void TfrmAreaTest::tabAndSpaceReachTransferButtons()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    // The top-level window is activated and waited for, so that QApplication::focusWidget reports
    // focus inside it and Tab moves between its controls.
    QWidget* top = window->window();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    selectTexts(window->listccqyda, {QStringLiteral("S03 三号存储")});

    window->listDZ->setFocus();
    // Tab order starting from the middle list: the four transfer buttons, then the storage list.
    const QList<QWidget*> order{window->btnToLeft, window->btnToRight, window->btnAllToLeft,
                                window->tbnAllToRight, window->listccqyda};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Four Backtabs walk back from listccqyda through the buttons to btnToLeft.
    for (int back = 0; back < 4; ++back)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window->btnToLeft);
    fixture.server().clearCalls();
    // Space presses the focused button. With A01 selected and S03 selected in the storage list,
    // this sends one batch inserting that pair.
    QTest::keyClick(window->btnToLeft, Qt::Key_Space);
    QCOMPARE(fixture.server().textsOf(platform::CoorDisp::ExecuteBatch),
             QStringList{QStringLiteral(
                 "Insert into tbQydz(f_qylx,f_qybm,f_ccqybm) values('PICK','A01','S03'); ")});
    QVERIFY(AreaWindowFixture::lines(window->listDZ).contains(QStringLiteral("S03 三号存储")));
}

void TfrmAreaTest::windowsShareTheirToolbarPictures()
{
    // The same icons in every window: icons of a window's own would leave new copies of
    // their pictures in Qt's pixmap cache at each window opened and closed.
    const auto iconKeys = [] {
        AreaWindowFixture fixture;
        QString error;
        // If the fixture or window fails, an empty list is returned, and the size check then
        // fails.
        TfrmArea* window = fixture.create(QString(), error) ? fixture.openWindow() : nullptr;
        QList<qint64> keys;
        if (!window)
            return keys;
        for (QToolButton* button : {window->TbnAdd, window->Tbnupdate, window->TbnDelete,
                                    window->TbnLocate, window->btnhand, window->TbnExit})
            keys << button->icon().cacheKey();
        return keys;
    };
    const QList<qint64> first = iconKeys();
    QCOMPARE(first.size(), 6);
    // The second call opens a new fixture and window; its keys must match the first, button for
    // button.
    QCOMPARE(iconKeys(), first);
}

void TfrmAreaTest::toolbarCaptionsWholeAndReadable()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    const QList<QToolButton*> buttons{window->TbnAdd,    window->Tbnupdate, window->TbnDelete,
                                      window->TbnLocate, window->btnhand,   window->TbnExit};
    for (QToolButton* button : buttons) {
        // Inside the bar, so the header row below does not cover its lower part.
        QVERIFY2(window->ToolBar->rect().contains(button->geometry()),
                 qPrintable(button->objectName()));
        // The caption's ink (below the picture) stands out from the face and ends above the
        // button's bottom edge: the whole caption is drawn.
        const QImage image = button->grab().toImage();
        // The face colour is sampled from the bottom-left pixel, one column in, on the button's
        // last row.
        const QColor face = image.pixelColor(1, image.height() - 1);
        double best = 1;
        int lowestInk = -1;
        // Rows from 18 down are scanned, so the picture above the caption does not count as ink.
        for (int y = 18; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double ratio = contrast(image.pixelColor(x, y), face);
                best = std::max(best, ratio);
                // A pixel at contrast 3 or more against the face counts as ink; lowestInk ends as
                // the last row that contains any.
                if (ratio >= 3)
                    lowestInk = y;
            }
        }
        // Some pixel must reach contrast 4.5, which makes the caption readable.
        QVERIFY2(best >= 4.5,
                 qPrintable(QStringLiteral("%1: contrast %2").arg(button->objectName()).arg(best)));
        // Ink must be found and must stop above the last row, so the caption's bottom is not
        // clipped by the edge.
        QVERIFY2(lowestInk >= 0 && lowestInk < image.height() - 1,
                 qPrintable(QStringLiteral("%1: caption reaches row %2 of %3")
                                .arg(button->objectName())
                                .arg(lowestInk)
                                .arg(image.height())));
    }
}

void TfrmAreaTest::cutNodeTextShowsAsToolTip()
{
    AreaWindowFixture fixture;
    QString error;
    // Thirty copies of a single character make the node text too wide for the narrowed tree.
    const QString longName = QString(30, QChar(0x533A));
    QVERIFY2(fixture.create(
                 QStringLiteral("insert into tbQyda values ('A09', '%1', 'PICK');").arg(longName),
                 error),
             qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    // The tree's pane is narrowed to 150 pixels, and processEvents applies the new sizes before
    // any item rectangle is measured.
    window->FlatSplitter1->setSizes({150, 700});
    QApplication::processEvents();
    const auto hoverOver = [window](const QString& text) {
        const QList<QTreeWidgetItem*> found =
            window->TN->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // The lambda returns false unless exactly one item in the whole tree matches the text.
        if (found.size() != 1)
            return false;
        const QPoint centre = window->TN->visualItemRect(found.front()).center();
        // A ToolTip help event at the item's centre, with its global position, stands in for the
        // mouse resting there.
        QHelpEvent event(QEvent::ToolTip, centre, window->TN->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(window->TN->viewport(), &event);
        return true;
    };
    const QString cut = QStringLiteral("A09 ") + longName;
    QVERIFY(hoverOver(cut));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), cut);
    QVERIFY(hoverOver(QStringLiteral("B01 补货区"))); // fits: no tooltip
    // QTRY_VERIFY keeps processing events until the tooltip is gone or its timeout passes.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TfrmAreaTest::layoutNamesAndSizes()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("区域档案与对照"));
    const QStringList captions{QStringLiteral("增  加"), QStringLiteral("修  改"),
                               QStringLiteral("删  除"), QStringLiteral("定  位"),
                               QStringLiteral("助  手"), QStringLiteral("退  出")};
    const QList<QToolButton*> buttons{window->TbnAdd,    window->Tbnupdate, window->TbnDelete,
                                      window->TbnLocate, window->btnhand,   window->TbnExit};
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        QCOMPARE(buttons[index]->text(), captions[index]);
        // Every toolbar button has the same fixed size and carries a picture.
        QCOMPARE(buttons[index]->size(), QSize(43, 35));
        QVERIFY(!buttons[index]->icon().isNull());
    }
    QCOMPARE(window->TbnAdd->toolTip(), QStringLiteral("增加一条记录 Ctrl+A"));
    QCOMPARE(window->TbnExit->toolTip(), QStringLiteral("退出 Esc"));
    QCOMPARE(window->TN->accessibleName(), QStringLiteral("区域编码与名称"));
    QCOMPARE(window->listDZ->accessibleName(), QStringLiteral("对应内容"));
    QCOMPARE(window->listccqyda->accessibleName(), QStringLiteral("存储区域编码和名称"));
    // Each transfer button has its own top in its panel; all share x 4 and a size of 22 by 23.
    const QList<QPair<QPushButton*, int>> transfers{{window->btnToLeft, 139},
                                                    {window->btnToRight, 201},
                                                    {window->btnAllToLeft, 259},
                                                    {window->tbnAllToRight, 328}};
    for (const auto& [button, top] : transfers)
        QCOMPARE(button->geometry(), QRect(4, top, 22, 23));
    QCOMPARE(window->PanelLC->width(), 225);
    QCOMPARE(window->PanelL->width(), 241);
    QCOMPARE(window->PanelC->width(), 31);
}

void TfrmAreaTest::screenReaderIsToldTheSelectedRowOfTheTree_data()
{
    // The tree as shown: PICK, A01, A02, PUT, B01, MPICK, C01.
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("row");
    // Rows count every shown row from the top of the expanded tree, so A02 is row 2 even though it
    // is the second child.
    QTest::newRow("first child of the first branch") << "A01 一号拣货区" << 1;
    QTest::newRow("second child: its row under its parent is 1") << "A02 二号拣货区" << 2;
    QTest::newRow("child of a later branch") << "B01 补货区" << 4;
    QTest::newRow("branch") << Put << 3;
}

void TfrmAreaTest::screenReaderIsToldTheSelectedRowOfTheTree()
{
    QFETCH(QString, node);
    QFETCH(int, row);
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(window->TN);
    QVERIFY(tree && tree->tableInterface());
    QAccessibleTableInterface* table = tree->tableInterface();
    QCOMPARE(tree->role(), QAccessible::Tree);
    // There are seven rows: three roots plus four children, all expanded.
    QCOMPARE(table->rowCount(), 7);

    QVERIFY(AreaWindowFixture::selectNode(window, node));
    // Only the selected node's row is reported as selected, both as a list and row by row.
    QCOMPARE(table->selectedRows(), QList<int>{row});
    QCOMPARE(table->selectedRowCount(), 1);
    for (int other = 0; other < table->rowCount(); ++other)
        QCOMPARE(table->isRowSelected(other), other == row);
    QAccessibleInterface* cell = table->cellAt(row, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), node);
    QVERIFY(cell->state().selected);
    QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
    // The view's own events count the header's cell first.
    QCOMPARE(tree->indexOfChild(cell), row + 1);
    QCOMPARE(tree->child(row + 1), cell);
    const QList<QAccessibleInterface*> selected = table->selectedCells();
    QCOMPARE(selected, QList<QAccessibleInterface*>{cell});

    // A reader choosing a row selects that node in the window.
    const int chosen = row == 1 ? 6 : 1;
    QVERIFY(table->selectRow(chosen));
    // Selecting through the accessible table moves the tree's current item to that row's node.
    QCOMPARE(window->TN->currentItem()->text(0), table->cellAt(chosen, 0)->text(QAccessible::Name));
    QCOMPARE(table->selectedRows(), QList<int>{chosen});
}

void TfrmAreaTest::storageAreaRowsFitTheirFont_data()
{
    QTest::addColumn<int>("pixelSize"); // 0: the window's own font
    QTest::addColumn<bool>("designHeight");
    QTest::newRow("window font: its line height") << 0 << false;
    // An 8-pixel font still gets rows of exactly 12 pixels.
    QTest::newRow("small font: the design's 12 pixels") << 8 << true;
}

void TfrmAreaTest::storageAreaRowsFitTheirFont()
{
    QFETCH(int, pixelSize);
    QFETCH(bool, designHeight);
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    // All storage areas are moved into the middle list, so both lists have several rows to
    // measure.
    window->btnAllToLeft->click();
    for (StorageAreaList* list : {window->listDZ, window->listccqyda}) {
        if (pixelSize > 0) {
            QFont font = list->font();
            font.setPixelSize(pixelSize);
            list->setFont(font);
            // doItemsLayout recomputes the row geometry after the font change.
            list->doItemsLayout();
        }
        QVERIFY(list->count() > 1);
        const int lineHeight = list->fontMetrics().height();
        // The first and last rows are checked in each list.
        for (int row : {0, list->count() - 1}) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            QVERIFY2(rect.height() >= lineHeight,
                     qPrintable(QStringLiteral("%1: row %2 is %3 pixels, the font needs %4")
                                    .arg(list->objectName())
                                    .arg(row)
                                    .arg(rect.height())
                                    .arg(lineHeight)));
            if (designHeight)
                QCOMPARE(rect.height(), 12);
        }
    }
}

void TfrmAreaTest::serverCallsShowBusyCursor()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("C01 管理区")));
    window->btnAllToLeft->click();
    // No clearCalls is made, so the five calls include those from start-up, from selecting C01 and
    // from the transfer.
    QCOMPARE(fixture.server().calls().size(), 5);
    for (const RecordingServer::Call& call : fixture.server().calls())
        QVERIFY2(call.busyCursor, qPrintable(call.text));
    // No override cursor is left set once the calls are over.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TfrmAreaTest::errorInHandlerIsShownAndWindowGoesOn()
{
    AreaWindowFixture fixture;
    QString error;
    QVERIFY2(fixture.create(QString(), error), qPrintable(error));
    TfrmArea* window = fixture.openWindow();
    QVERIFY(window);
    // A table lacking the f_ccqymc column, sent as the next successful answer to QueryData.
    platform::DataTable noNames;
    noNames.columns = {QStringLiteral("f_qylx"), QStringLiteral("f_qybm"),
                       QStringLiteral("f_ccqybm")};
    noNames.rows = {
        {platform::Variant("PICK"), platform::Variant("A01"), platform::Variant("S01")}};
    fixture.server().answerNext(QueryData, true,
                                platform::Variant(platform::encodePacket(noNames)));
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("A01 一号拣货区")));
    // The handler's error text appears in a box owned by the window.
    QCOMPARE(fixture.boxes().texts(), QStringList{QStringLiteral("Field 'f_ccqymc' not found")});
    QCOMPARE(fixture.boxes().last().owner, platform::windowHandle(window));
    // The middle list stays empty after the error.
    QCOMPARE(window->listDZ->count(), 0);
    // The next selection works normally, so the window carries on after the error.
    QVERIFY(AreaWindowFixture::selectNode(window, QStringLiteral("B01 补货区")));
    QCOMPARE(AreaWindowFixture::lines(window->listDZ), QStringList{QStringLiteral("S01 一号存储")});
}

// QTEST_MAIN creates the application and runs every slot, feeding each its data rows.
QTEST_MAIN(TfrmAreaTest)
#include "TfrmAreaTest.moc"

// Adding, renaming and deleting areas through the area window against the SQLite server.
#include "AreaWindowFixture.h"
#include "DialogDriving.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalScript.h"

#include "area/AreaModuleState.h"
#include "area/TFlatComboBox.h"
#include "area/TFlatEdit.h"
#include "area/TfrmArea.h"
#include "area/TfrmQyda.h"
#include "platform/MessageBox.h"
#include "shared/TFlatButton.h"

#include <QApplication>
#include <QtTest>

using dialogdriving::drive;
using dialogdriving::recordMessage;

namespace {

TfrmQyda& areaDialog(QDialog& dialog)
{
    // Every dialog that reaches this cast comes from TbnAddClick or TbnupdateClick, which show the
    // area dialog. The locate-dialog rows of the keyboard and centring tests use the plain QDialog
    // instead and never pass through here.
    return static_cast<TfrmQyda&>(dialog);
}

} // namespace

// Each test drives a TfrmArea window over a freshly opened fixture database. Modal dialogs and
// message boxes are answered through queued ModalScript steps and MessageBoxRecorder. Results are
// then checked three ways: the tree, the statements the fixture traced, and the rows actually
// stored.
class AreaMaintenanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addStoresUpperCasedTrimmedAndAppendsToChosenRoot();
    void addRefusesCodeOfAnotherKind();
    void addRefusesBrokenRules_data();
    void addRefusesBrokenRules();
    void addKeepsQuotesLiteral();
    void addFailureShowsServerErrors();
    void addUpdatesTheOwningWindowsTree();
    void modifyChangesOnlyTheName();
    void modifyFailureKeepsDialogAndNode();
    void modifyKeepsStoredLowerCaseCode();
    void changeThatChangedNothingIsAFailure_data();
    void changeThatChangedNothingIsAFailure();
    void nameEditTakesWhatTheDatabaseKeeps();
    void tabAndSpaceReachOkAndCancel_data();
    void tabAndSpaceReachOkAndCancel();
    void dialogsCentredOnTheirOwner_data();
    void dialogsCentredOnTheirOwner();
    void addAfterModifyShowsCarriedOverContents();
    void modifyAndDeleteNeedAnAreaNode_data();
    void modifyAndDeleteNeedAnAreaNode();
    void codeEditStopsCharactersAtTen();
    void codeEditCutsInputMethodTextAtTen_data();
    void codeEditCutsInputMethodTextAtTen();
    void enterKeysMoveFocusAndConfirm();
    void deleteNotConfirmedAsksBeforeUsageCheck();
    void deleteInUseKeepsAreaUntilMappingsRemoved();

private:
    // Opened again for every test in init. It must outlive m_window, which is why cleanup resets
    // the window first.
    std::unique_ptr<AreaWindowFixture> m_fixture;
    // Built by the fixture, so its tree is loaded from the seeded rows. Some tests replace it
    // after changing rows so that the tree reloads.
    std::unique_ptr<TfrmArea> m_window;
};

void AreaMaintenanceTest::init()
{
    // QydaMode is module-wide state, so it is reset before each test to keep one test's mode from
    // leaking into the next.
    QydaMode = 0;
    m_fixture = std::make_unique<AreaWindowFixture>();
    QString error;
    // Stops the test here with the fixture's own error text if the database cannot be opened.
    QVERIFY2(m_fixture->open(error), qPrintable(error));
    m_window = m_fixture->newWindow();
    // Building the window traces its loading queries. Clearing here leaves only the statements the
    // test itself causes.
    m_fixture->clearTrace();
}

void AreaMaintenanceTest::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

void AreaMaintenanceTest::addStoresUpperCasedTrimmedAndAppendsToChosenRoot()
{
    // Root 1 is the PUT root: the insert below stores kind 'PUT', and its children end up under
    // this root.
    QTreeWidgetItem* putRoot = m_window->rootNodes[1];
    QTreeWidgetItem* selected = findNode(*m_window, QStringLiteral("A02 二号拣货区"));
    m_window->TN->setCurrentItem(selected);
    // Collapsed and paired with a separate selection, so the checks at the end can show that
    // adding neither expands the root nor moves the selection.
    putRoot->setExpanded(false);
    m_fixture->clearTrace();

    testsupport::ModalScript script;
    bool stayedOpen = false;
    // The scripted step runs while the dialog is modal inside TbnAddClick, so every check on the
    // dialog happens before that call returns.
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        QCOMPARE(d.windowTitle(), QStringLiteral("区域档案增加"));
        // Index 1 of the kind combo matches rootNodes[1], the PUT root.
        d.cbqylx->setCurrentIndex(1);
        QTest::keyClicks(d.edtbm, QStringLiteral(" a00 "));
        // Typed letters are upper-cased as they arrive, but the spaces stay in the edit; trimming
        // happens only when the row is stored.
        QCOMPARE(d.edtbm->text(), QStringLiteral(" A00 "));
        d.edtmc->setText(QStringLiteral("  新 区  "));
        d.btnadd->click();
        // Adding leaves the dialog open for the next entry. It clears both edits, keeps the chosen
        // kind and puts focus back on the code.
        stayedOpen = d.isVisible();
        QCOMPARE(d.edtbm->text(), QString());
        QCOMPARE(d.edtmc->text(), QString());
        QCOMPARE(d.cbqylx->currentIndex(), 1);
        QCOMPARE(d.focusWidget(), d.edtbm);
    }));
    m_window->TbnAddClick();
    QCOMPARE(script.pending(), 0);
    QVERIFY(stayedOpen);

    // The code is stored as 'A00' and the name as '新 区': outer spaces are trimmed, while the space
    // inside the name is kept.
    QCOMPARE(m_fixture->traced(QStringLiteral("ExecuteBatch")),
             QStringList{QStringLiteral(
                 "Insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A00','新 区','PUT')")});
    // Exactly one existence query by code runs before the insert.
    QCOMPARE(m_fixture->traced(QStringLiteral("QueryData")),
             QStringList{QStringLiteral("Select f_qybm from tbqyda where f_qybm='A00'")});
    // At the end of its root, not in code order; selection and expansion untouched.
    QCOMPARE(childTexts(putRoot),
             (QStringList{QStringLiteral("B01 A01备用"), QStringLiteral("A00 新 区")}));
    QCOMPARE(m_window->TN->currentItem(), selected);
    QVERIFY(!putRoot->isExpanded());
    QCOMPARE(m_fixture->rows(QStringLiteral("select * from tbQyda where f_qybm='A00'"),
                             {QStringLiteral("f_qymc"), QStringLiteral("f_qylx")}),
             (QList<QStringList>{{QStringLiteral("新 区"), QStringLiteral("PUT")}}));
}

void AreaMaintenanceTest::addRefusesCodeOfAnotherKind()
{
    testsupport::ModalScript script;
    QStringList messages;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        // Index 2 is the MPICK root, a different kind from B01, which sits under PUT.
        d.cbqylx->setCurrentIndex(2);
        // The trailing space is trimmed before the existence check, so "B01 " matches the stored
        // B01. The check is by code alone, which makes codes unique across all kinds.
        d.edtbm->setText(QStringLiteral("B01 "));
        d.edtmc->setText(QStringLiteral("重复"));
        d.btnadd->click();
        QVERIFY(d.isVisible());
        // On refusal the typed code, including its space, and the name are left as they were, so
        // the user can correct them.
        QCOMPARE(d.edtbm->text(), QStringLiteral("B01 "));
        QCOMPARE(d.edtmc->text(), QStringLiteral("重复"));
    }));
    // The message box opens from inside the click, so it is queued after the dialog step and
    // answered while that step is still running.
    script.queue(recordMessage(messages));
    m_window->TbnAddClick();

    // recordMessage stores each message as "caption|text".
    QCOMPARE(messages, QStringList{QStringLiteral("信息|该区域编码已经存在，请重新输入！")});
    QVERIFY(m_fixture->traced(QStringLiteral("ExecuteBatch")).isEmpty());
    // The MPICK root still holds only its seeded node.
    QCOMPARE(childTexts(m_window->rootNodes[2]), QStringList{QStringLiteral("M01 管理区")});
}

void AreaMaintenanceTest::addRefusesBrokenRules_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Object name of the widget that should own focus after the refusal: the field that broke the
    // rule.
    QTest::addColumn<QString>("focused");
    QTest::newRow("no code") << QString() << QStringLiteral("名")
                             << QStringLiteral("区域编码不能为空！") << QStringLiteral("edtbm");
    QTest::newRow("no name") << QStringLiteral("C01") << QString()
                             << QStringLiteral("区域名称不能为空！") << QStringLiteral("edtmc");
    // With both fields empty the code is reported first, so only its message appears.
    QTest::newRow("neither") << QString() << QString() << QStringLiteral("区域编码不能为空！")
                             << QStringLiteral("edtbm");
    // The rules the import and the database keep.
    QTest::newRow("blank name") << QStringLiteral("C01") << QStringLiteral("　 ")
                                << QStringLiteral("区域名称不能为空！") << QStringLiteral("edtmc");
    // The invisible character is named in the message by its code point.
    QTest::newRow("zero-width space")
        << QStringLiteral("C01\u200B") << QStringLiteral("名")
        << QStringLiteral("区域编码不能包含不可见字符（U+200B）！") << QStringLiteral("edtbm");
    // The first full-width character found is quoted in the message.
    QTest::newRow("full width") << QStringLiteral("Ｃ01") << QStringLiteral("名")
                                << QStringLiteral("区域编码不能包含全角字符（Ｃ）！")
                                << QStringLiteral("edtbm");
}

void AreaMaintenanceTest::addRefusesBrokenRules()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    testsupport::ModalScript script;
    QStringList messages;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->setText(code);
        d.edtmc->setText(name);
        (focused == QLatin1String("edtbm") ? d.edtmc : d.edtbm)->setFocus();
        d.btnadd->click();
        QCOMPARE(d.focusWidget()->objectName(), focused);
    }));
    script.queue(recordMessage(messages));
    m_window->TbnAddClick();
    QCOMPARE(messages, QStringList{QStringLiteral("信息|") + message});
    // No QueryData trace means these rules are checked before any existence query is sent.
    QVERIFY(m_fixture->traced(QStringLiteral("QueryData")).isEmpty());
}

void AreaMaintenanceTest::addKeepsQuotesLiteral()
{
    testsupport::ModalScript script;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->setText(QStringLiteral("Q'1"));
        // A name holding a quote and what would read as a second statement must be stored exactly
        // as typed.
        d.edtmc->setText(QStringLiteral("x'); delete from tbQyda; --"));
        d.btnadd->click();
    }));
    m_window->TbnAddClick();
    // The doubled quote is SQL's escape for the single quote in the code Q'1.
    QCOMPARE(m_fixture->rows(QStringLiteral("select * from tbQyda where f_qybm='Q''1'"),
                             {QStringLiteral("f_qymc")}),
             (QList<QStringList>{{QStringLiteral("x'); delete from tbQyda; --")}}));
    // Five rows: the four seeded areas (A01 and A02 under PICK, B01 under PUT, M01 under MPICK)
    // plus Q'1. This shows nothing was deleted.
    QCOMPARE(
        m_fixture->rows(QStringLiteral("select count(*) as n from tbQyda"), {QStringLiteral("n")}),
        (QList<QStringList>{{QStringLiteral("5")}}));
    // Without a chosen kind the new node goes under root 0, the PICK root.
    QCOMPARE(childTexts(m_window->rootNodes[0]).last(),
             QStringLiteral("Q'1 x'); delete from tbQyda; --"));
}

void AreaMaintenanceTest::addFailureShowsServerErrors()
{
    // The trigger aborts every insert, so the add's write fails on the server.
    QVERIFY(m_fixture->run(QStringLiteral("create trigger refuse_insert before insert on tbQyda "
                                          "begin select raise(abort, 'refused'); end;")));
    testsupport::MessageBoxRecorder boxes;
    testsupport::ModalScript script;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->setText(QStringLiteral("C09"));
        d.edtmc->setText(QStringLiteral("九号"));
        d.btnadd->click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.edtbm->text(), QStringLiteral("C09"));
        QCOMPARE(d.edtmc->text(), QStringLiteral("九号"));
    }));
    m_window->TbnAddClick();
    // Exactly one error box appears, with the error caption.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("错误"));
    // The box is owned by the open area dialog rather than the window, so it shows in front of the
    // modal dialog.
    QCOMPARE(boxes.last().owner, platform::windowHandle(m_window->areaDialog()));
    // The PICK root keeps only its two seeded nodes.
    QCOMPARE(childTexts(m_window->rootNodes[0]),
             (QStringList{QStringLiteral("A01 一号拣货区"), QStringLiteral("A02 二号拣货区")}));
}

void AreaMaintenanceTest::addUpdatesTheOwningWindowsTree()
{
    // A second window opened later becomes AreaForm; the first window's dialog still
    // updates the first window's tree.
    std::unique_ptr<TfrmArea> later = m_fixture->newWindow();
    testsupport::ModalScript script;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->setText(QStringLiteral("C02"));
        d.edtmc->setText(QStringLiteral("第一窗"));
        d.btnadd->click();
    }));
    m_window->TbnAddClick();
    // The node goes into the tree of the window whose button opened the dialog.
    QCOMPARE(childTexts(m_window->rootNodes[0]).last(), QStringLiteral("C02 第一窗"));
    // The later window's PICK root keeps its two seeded children untouched.
    QCOMPARE(childTexts(later->rootNodes[0]).size(), 2);
}

void AreaMaintenanceTest::modifyChangesOnlyTheName()
{
    QTreeWidgetItem* node = findNode(*m_window, QStringLiteral("B01 A01备用"));
    m_window->TN->setCurrentItem(node);
    testsupport::ModalScript script;
    bool closed = false;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        // In edit mode the code and kind come from the selected node and cannot be changed, so
        // only the name can be edited.
        QCOMPARE(d.windowTitle(), QStringLiteral("区域档案编辑"));
        QCOMPARE(d.edtbm->text(), QStringLiteral("B01"));
        QCOMPARE(d.edtmc->text(), QStringLiteral("A01备用"));
        QCOMPARE(d.cbqylx->currentIndex(), 1);
        QVERIFY(!d.edtbm->isEnabled());
        QVERIFY(!d.cbqylx->isEnabled());
        d.edtmc->setText(QStringLiteral(" 补货 二区 "));
        // Unlike adding, a successful modify closes the dialog.
        d.btnadd->click();
        closed = !d.isVisible();
    }));
    m_window->TbnupdateClick();
    QVERIFY(closed);
    // The update keys on both code and kind and sends the trimmed name.
    QCOMPARE(m_fixture->traced(QStringLiteral("ExecuteBatch")),
             QStringList{QStringLiteral(
                 "update tbqyda set f_qymc ='补货 二区' where f_qybm='B01' and f_qylx='PUT'")});
    // The node is renamed in place, so the same item stays selected.
    QCOMPARE(node->text(0), QStringLiteral("B01 补货 二区"));
    QCOMPARE(m_window->TN->currentItem(), node);
}

void AreaMaintenanceTest::modifyFailureKeepsDialogAndNode()
{
    QTreeWidgetItem* node = findNode(*m_window, QStringLiteral("M01 管理区"));
    m_window->TN->setCurrentItem(node);
    // The trigger aborts every update, so the rename fails on the server.
    QVERIFY(m_fixture->run(QStringLiteral("create trigger refuse_rename before update on tbQyda "
                                          "begin select raise(abort, 'refused'); end;")));
    testsupport::MessageBoxRecorder boxes;
    testsupport::ModalScript script;
    QStringList messages;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtmc->setText(QStringLiteral("新名"));
        d.btnadd->click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.edtmc->text(), QStringLiteral("新名"));
    }));
    // The failure comes as a message answered by recordMessage, queued after the dialog step
    // because it opens inside the click.
    script.queue(recordMessage(messages));
    m_window->TbnupdateClick();
    QCOMPARE(messages, QStringList{QStringLiteral("信息|更新区域档案失败！")});
    // No server error list appears for a failed modify, unlike a failed add.
    QCOMPARE(boxes.count(), 0); // no error list
    // The node keeps its old name.
    QCOMPARE(node->text(0), QStringLiteral("M01 管理区"));
}

void AreaMaintenanceTest::modifyKeepsStoredLowerCaseCode()
{
    // Imports and other systems store codes in lower case.
    QVERIFY(
        m_fixture->runOld(QStringLiteral("insert into tbQyda values ('a03', '小写区', 'PUT');")));
    // A new window is needed so the tree is loaded again and includes the inserted lower-case row.
    m_window = m_fixture->newWindow();
    QTreeWidgetItem* node = findNode(*m_window, QStringLiteral("a03 小写区"));
    QVERIFY(node);
    m_window->TN->setCurrentItem(node);
    m_fixture->clearTrace();
    testsupport::ModalScript script;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        // The stored code is shown unchanged, because upper-casing applies to typed input only.
        QCOMPARE(d.edtbm->text(), QStringLiteral("a03"));
        d.edtmc->setText(QStringLiteral("改名区"));
        d.btnadd->click();
    }));
    m_window->TbnupdateClick();
    // The update sends the stored lower-case code, so it matches the row.
    QCOMPARE(m_fixture->traced(QStringLiteral("ExecuteBatch")),
             QStringList{QStringLiteral(
                 "update tbqyda set f_qymc ='改名区' where f_qybm='a03' and f_qylx='PUT'")});
    QCOMPARE(m_fixture->rows(QStringLiteral("select f_qymc from tbQyda where f_qybm='a03'"),
                             {QStringLiteral("f_qymc")}),
             QList<QStringList>{{QStringLiteral("改名区")}});
    QCOMPARE(node->text(0), QStringLiteral("a03 改名区"));
}

void AreaMaintenanceTest::changeThatChangedNothingIsAFailure_data()
{
    // SQL run through runOld; when it is set, the window is rebuilt afterwards so the tree
    // reflects it.
    QTest::addColumn<QString>("before");   // run before the window opens
    QTest::addColumn<QString>("meantime"); // run by another clerk while the dialog is open
    // true runs a modify, false runs a delete.
    QTest::addColumn<bool>("modify");      // modify, else delete
    QTest::addColumn<QString>("node");
    QTest::newRow("modify: removed meanwhile")
        << QString() << QStringLiteral("delete from tbQyda where f_qybm='M01'") << true
        << QStringLiteral("M01 管理区");
    // Shown under its upper-case root, while the statements send the upper-case key.
    const QString lowerKind = QStringLiteral("update tbQyda set f_qylx='put' where f_qybm='B01'");
    QTest::newRow("modify: stored kind in lower case")
        << lowerKind << QString() << true << QStringLiteral("B01 A01备用");
    QTest::newRow("delete: stored kind in lower case")
        << lowerKind << QString() << false << QStringLiteral("B01 A01备用");
}

void AreaMaintenanceTest::changeThatChangedNothingIsAFailure()
{
    QFETCH(QString, before);
    QFETCH(QString, meantime);
    QFETCH(bool, modify);
    QFETCH(QString, node);
    // Rows holding an empty before string keep the window built in init.
    if (!before.isEmpty()) {
        QVERIFY(m_fixture->runOld(before));
        m_window = m_fixture->newWindow();
    }
    QTreeWidgetItem* item = findNode(*m_window, node);
    QVERIFY(item);
    m_window->TN->setCurrentItem(item);
    testsupport::MessageBoxRecorder boxes;
    testsupport::ModalScript script;
    QStringList messages;
    if (modify) {
        bool stayedOpen = false;
        script.queue(drive([&](QDialog& dialog) {
            TfrmQyda& d = areaDialog(dialog);
            // The row disappears while the dialog is already open, after the tree was loaded.
            if (!meantime.isEmpty())
                QVERIFY(m_fixture->run(meantime));
            d.edtmc->setText(QStringLiteral("新名"));
            // The update affects no row, and that counts as a failure just like a server error.
            d.btnadd->click();
            stayedOpen = d.isVisible();
        }));
        script.queue(recordMessage(messages));
        m_window->TbnupdateClick();
        QCOMPARE(messages, QStringList{QStringLiteral("信息|更新区域档案失败！")});
        // After the failure the dialog stays open with the new name, and only the failure message
        // is shown.
        QVERIFY(stayedOpen);
        QCOMPARE(boxes.count(), 0);
    } else {
        // No answer is queued, and the flow still reaches the delete. The recorder's default
        // answer is therefore taken as confirming.
        m_window->TbnDeleteClick();
        // The first box is the confirmation, the second the failure that appears because no row
        // was deleted.
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("确定要删除此区域档案嘛？"),
                                             QStringLiteral("删除区域档案失败！")}));
        // The failure box has the same caption and icon as the confirmation but only an Ok button.
        // It is owned by the window, since no dialog is open.
        const platform::MessageBoxRequest box = boxes.last();
        QCOMPARE(box.caption, QStringLiteral("提示："));
        QCOMPARE(box.buttons, platform::MessageBoxButtons::Ok);
        QCOMPARE(box.icon, platform::MessageBoxIcon::Information);
        QCOMPARE(box.owner, platform::windowHandle(m_window.get()));
    }
    // The tree stays as it was.
    QCOMPARE(findNode(*m_window, node), item);
    QCOMPARE(m_window->selectedNode(), item);
}

void AreaMaintenanceTest::nameEditTakesWhatTheDatabaseKeeps()
{
    testsupport::MessageBoxRecorder boxes;
    testsupport::ModalScript script;
    // Sixty characters is as long a name as the edit accepts.
    const QString name(60, QLatin1Char('N'));
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->setText(QStringLiteral("L60"));
        d.edtmc->setFocus();
        // The sixty-first character is dropped as it is typed.
        QTest::keyClicks(d.edtmc, name + QStringLiteral("X"));
        QCOMPARE(d.edtmc->text(), name);
        d.btnadd->click();
    }));
    m_window->TbnAddClick();
    // Sixty characters store without any error box, and they read back whole.
    QCOMPARE(boxes.count(), 0); // no error list
    QCOMPARE(m_fixture->rows(QStringLiteral("select f_qymc from tbQyda where f_qybm='L60'"),
                             {QStringLiteral("f_qymc")}),
             QList<QStringList>{{name}});
}

void AreaMaintenanceTest::tabAndSpaceReachOkAndCancel_data()
{
    QTest::addColumn<bool>("locate"); // the locate dialog, else the area dialog
    QTest::addColumn<QStringList>("order");
    QTest::newRow("area dialog") << false
                                 << QStringList{"edtbm", "edtmc", "btnadd", "btncancel", "cbqylx"};
    QTest::newRow("locate dialog")
        << true << QStringList{"FlatComboBox1", "FlatEdit1", "FlatButton1", "FlatButton2"};
}

void AreaMaintenanceTest::tabAndSpaceReachOkAndCancel()
{
    QFETCH(bool, locate);
    QFETCH(QStringList, order);
    testsupport::ModalScript script;
    bool closed = false;
    script.queue(drive([&](QDialog& dialog) {
        dialog.findChild<QWidget*>(order.first())->setFocus();
        // Each Tab must land on the next name in the list. A missing focus widget compares as an
        // empty name, so a failure here reports itself as a mismatch rather than a crash.
        for (qsizetype step = 1; step < order.size(); ++step) {
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            const QWidget* reached = dialog.focusWidget();
            QCOMPARE(reached ? reached->objectName() : QString(), order[step]);
        }
        // Cancel by keyboard alone: Shift+Tab back to it (after the kind in the area
        // dialog), then Space.
        if (!locate)
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab);
        // In the area dialog Backtab from the kind combo returns to btncancel. The locate dialog's
        // last tab stop is already its cancel button.
        QCOMPARE(dialog.focusWidget()->objectName(),
                 locate ? QStringLiteral("FlatButton2") : QStringLiteral("btncancel"));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
        // Closed only counts when the dialog is hidden and was not accepted, so OK being pressed
        // by mistake fails the test.
        closed = !dialog.isVisible() && dialog.result() != QDialog::Accepted;
    }));
    if (locate)
        m_window->TbnLocateClick();
    else
        m_window->TbnAddClick();
    QCOMPARE(script.pending(), 0);
    QVERIFY(closed); // Space pressed Cancel
}

void AreaMaintenanceTest::dialogsCentredOnTheirOwner_data()
{
    QTest::addColumn<bool>("locate"); // the locate dialog, else the area dialog
    QTest::newRow("area dialog") << false;
    QTest::newRow("locate dialog") << true;
}

void AreaMaintenanceTest::dialogsCentredOnTheirOwner()
{
    QFETCH(bool, locate);
    // A window away from the middle of the screen, as a shell panel usually is.
    m_window->setGeometry(20, 30, 420, 300);
    m_window->show();
    testsupport::ModalScript script;
    QPoint centre;
    script.queue(drive([&](QDialog& dialog) {
        // Taken while the dialog is shown, since the frame geometry is known only then.
        centre = dialog.frameGeometry().center();
        dialog.reject();
    }));
    if (locate)
        m_window->TbnLocateClick();
    else
        m_window->TbnAddClick();
    const QPoint windowCentre = m_window->mapToGlobal(m_window->rect().center());
    // A Manhattan distance of two pixels allows for rounding between frame and client centres.
    QVERIFY2((centre - windowCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dialog centre (%1, %2), window centre (%3, %4)")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(windowCentre.x())
                            .arg(windowCentre.y())));
}

void AreaMaintenanceTest::addAfterModifyShowsCarriedOverContents()
{
    m_window->TN->setCurrentItem(findNode(*m_window, QStringLiteral("M01 管理区")));
    testsupport::ModalScript script;
    // A cancelled modify still leaves its code, name and kind in the dialog.
    script.queue(drive([](QDialog& dialog) { areaDialog(dialog).btncancel->click(); }));
    m_window->TbnupdateClick();
    // The window keeps its dialog after it closes, and TbnAddClick shows that same object again.
    TfrmQyda* first = m_window->areaDialog();
    QVERIFY(first);

    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        QCOMPARE(&d, first);
        // Add mode switches the title and enables code and kind, but does not clear what the
        // modify left behind.
        QCOMPARE(d.windowTitle(), QStringLiteral("区域档案增加"));
        QCOMPARE(d.edtbm->text(), QStringLiteral("M01"));
        QCOMPARE(d.edtmc->text(), QStringLiteral("管理区"));
        // Kind 2 is M01's MPICK kind, carried over from the modify.
        QCOMPARE(d.cbqylx->currentIndex(), 2);
        QVERIFY(d.edtbm->isEnabled());
        QVERIFY(d.cbqylx->isEnabled());
    }));
    m_window->TbnAddClick();
    QCOMPARE(script.pending(), 0);
    QCOMPARE(m_window->areaDialog(), first);
}

void AreaMaintenanceTest::modifyAndDeleteNeedAnAreaNode_data()
{
    // Otherwise, the index of the root node to select.
    QTest::addColumn<int>("root"); // -1: nothing selected
    QTest::newRow("nothing selected") << -1;
    QTest::newRow("PICK root") << 0;
    QTest::newRow("MPICK root") << 2;
}

void AreaMaintenanceTest::modifyAndDeleteNeedAnAreaNode()
{
    QFETCH(int, root);
    // Root nodes are kinds, not areas, so they count as not selecting an area.
    m_window->TN->setCurrentItem(root < 0 ? nullptr : m_window->rootNodes[root]);
    testsupport::MessageBoxRecorder boxes;
    // The script has nothing queued, so any dialog that opens is unexpected.
    testsupport::ModalScript script; // fails the test if any dialog shows
    // Both actions run with no area selected. They must show no dialog or box and must not change
    // the tree.
    m_window->TbnupdateClick();
    m_window->TbnDeleteClick();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(script.seen().isEmpty());
    // The three kind roots are still there, so the delete removed nothing.
    QCOMPARE(m_window->TN->topLevelItemCount(), 3);
}

void AreaMaintenanceTest::codeEditStopsCharactersAtTen()
{
    testsupport::ModalScript script;
    script.queue(drive([](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->clear();
        // Letters past the tenth are dropped, and the rest are upper-cased.
        QTest::keyClicks(d.edtbm, QStringLiteral("abcdefghijkl"));
        QCOMPARE(d.edtbm->text(), QStringLiteral("ABCDEFGHIJ"));
        // At ten characters Backspace leaves the text unchanged.
        QTest::keyClick(d.edtbm, Qt::Key_Backspace);
        QCOMPARE(d.edtbm->text(), QStringLiteral("ABCDEFGHIJ"));
        // Keys without a character still act: move left, delete the last letter.
        QTest::keyClick(d.edtbm, Qt::Key_End);
        QTest::keyClick(d.edtbm, Qt::Key_Left);
        // The cursor sits before J, so Delete removes J and leaves nine characters.
        QTest::keyClick(d.edtbm, Qt::Key_Delete);
        QCOMPARE(d.edtbm->text(), QStringLiteral("ABCDEFGHI"));
        // Below ten characters typing and Backspace work again.
        QTest::keyClick(d.edtbm, Qt::Key_Backspace);
        QCOMPARE(d.edtbm->text(), QStringLiteral("ABCDEFGH"));
        QTest::keyClicks(d.edtbm, QStringLiteral("xyz"));
        // From eight characters only x and y fit before the limit, and they are upper-cased.
        QCOMPARE(d.edtbm->text(), QStringLiteral("ABCDEFGHXY"));
    }));
    m_window->TbnAddClick();
    QCOMPARE(script.pending(), 0);
}

void AreaMaintenanceTest::codeEditCutsInputMethodTextAtTen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("expected");
    // Twelve committed letters are cut to the first ten, then upper-cased.
    QTest::newRow("long commit into an empty edit")
        << QString() << false << QStringLiteral("abcdefghijkl") << QStringLiteral("ABCDEFGHIJ");
    // Eight letters leave room for two characters, so the first two of the four are kept. The
    // Chinese characters have no case to change.
    QTest::newRow("commit filling the rest")
        << QStringLiteral("abcdefgh") << false << QStringLiteral("拣货区域")
        << QStringLiteral("ABCDEFGH拣货");
    // A full edit drops the committed text entirely.
    QTest::newRow("commit into a full edit") << QStringLiteral("abcdefghij") << false
                                             << QStringLiteral("x") << QStringLiteral("ABCDEFGHIJ");
    // The selection is replaced first, so all ten characters become free again.
    QTest::newRow("commit replacing the selection")
        << QStringLiteral("abcdefghij") << true << QStringLiteral("xy") << QStringLiteral("XY");
    // Nine characters plus a surrogate pair, which takes two UTF-16 units, would make eleven.
    // Rather than keeping half the pair, the whole character is dropped.
    QTest::newRow("half a surrogate pair is not kept")
        << QStringLiteral("abcdefghi") << false << QStringLiteral("\U0001F600")
        << QStringLiteral("ABCDEFGHI");
}

void AreaMaintenanceTest::codeEditCutsInputMethodTextAtTen()
{
    QFETCH(QString, typed);
    QFETCH(bool, selectAll);
    QFETCH(QString, committed);
    QFETCH(QString, expected);
    testsupport::ModalScript script;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->clear();
        QTest::keyClicks(d.edtbm, typed);
        if (selectAll)
            d.edtbm->selectAll();
        // Input method text arrives as a commit string rather than key presses, so it takes a
        // separate path to the same limit.
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(d.edtbm, &event);
        QCOMPARE(d.edtbm->text(), expected);
    }));
    m_window->TbnAddClick();
    QCOMPARE(script.pending(), 0);
}

void AreaMaintenanceTest::enterKeysMoveFocusAndConfirm()
{
    testsupport::ModalScript script;
    script.queue(drive([&](QDialog& dialog) {
        TfrmQyda& d = areaDialog(dialog);
        d.edtbm->setFocus();
        QTest::keyClicks(d.edtbm, QStringLiteral("c01"));
        // Return in the code edit moves focus to the name edit without adding anything.
        QTest::keyClick(d.edtbm, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), d.edtmc);
        QCOMPARE(d.edtbm->text(), QStringLiteral("C01"));
        d.edtmc->setText(QStringLiteral("回车区"));
        // Enter in the name edit confirms, just as the OK button does. The dialog stays open with
        // its name cleared.
        QTest::keyClick(d.edtmc, Qt::Key_Enter);
        QVERIFY(d.isVisible());
        QCOMPARE(d.edtmc->text(), QString());
    }));
    m_window->TbnAddClick();
    // The node is appended under the PICK root.
    QCOMPARE(childTexts(m_window->rootNodes[0]).last(), QStringLiteral("C01 回车区"));
}

void AreaMaintenanceTest::deleteNotConfirmedAsksBeforeUsageCheck()
{
    QTreeWidgetItem* node = findNode(*m_window, QStringLiteral("A01 一号拣货区"));
    m_window->TN->setCurrentItem(node);
    m_fixture->clearTrace();
    testsupport::MessageBoxRecorder boxes;
    // Answering Cancel to the confirmation.
    boxes.queueAnswer(platform::IDCANCEL);
    m_window->TbnDeleteClick();

    QCOMPARE(boxes.count(), 1);
    const platform::MessageBoxRequest box = boxes.last();
    QCOMPARE(box.text, QStringLiteral("确定要删除此区域档案嘛？"));
    QCOMPARE(box.caption, QStringLiteral("提示："));
    // The confirmation offers OK and Cancel and is owned by the window.
    QCOMPARE(box.buttons, platform::MessageBoxButtons::OkCancel);
    QCOMPARE(box.icon, platform::MessageBoxIcon::Information);
    QCOMPARE(box.owner, platform::windowHandle(m_window.get()));
    // No QueryData trace: the usage check runs only after the user confirms.
    QVERIFY(m_fixture->traced(QStringLiteral("QueryData")).isEmpty());
    QCOMPARE(findNode(*m_window, QStringLiteral("A01 一号拣货区")), node);
}

void AreaMaintenanceTest::deleteInUseKeepsAreaUntilMappingsRemoved()
{
    m_window->TN->setCurrentItem(findNode(*m_window, QStringLiteral("A01 一号拣货区")));
    m_fixture->clearTrace();
    testsupport::MessageBoxRecorder boxes;
    // The confirmation takes the recorder's default answer, so the usage check runs.
    m_window->TbnDeleteClick();
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("确定要删除此区域档案嘛？"),
                                         QStringLiteral("该区域正在使用，请先移除此区域对照！")}));
    QCOMPARE(boxes.last().buttons, platform::MessageBoxButtons::Ok);
    QCOMPARE(boxes.last().caption, QStringLiteral("提示："));
    // A delete first looks for mappings of the area in tbqydz, using both kind and code.
    QCOMPARE(
        m_fixture->traced(QStringLiteral("QueryData")),
        QStringList{QStringLiteral("Select * from tbqydz where f_qylx='PICK' and f_qybm='A01'")});
    // A mapping was found, so nothing is deleted and a single Ok message explains why.
    QVERIFY(m_fixture->traced(QStringLiteral("ExecuteBatch")).isEmpty());
    QVERIFY(findNode(*m_window, QStringLiteral("A01 一号拣货区")));

    // With A01's mappings removed, the same delete can go ahead.
    QVERIFY(m_fixture->run(QStringLiteral("delete from tbqydz where f_qybm='A01'")));
    boxes.clear();
    m_fixture->clearTrace();
    m_window->TbnDeleteClick();
    // Only the confirmation appears this time; no further box follows.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(
        m_fixture->traced(QStringLiteral("ExecuteBatch")),
        QStringList{QStringLiteral("Delete from tbqyda where f_qylx='PICK' and f_qybm='A01'")});
    QVERIFY(!findNode(*m_window, QStringLiteral("A01 一号拣货区")));
    QVERIFY(m_fixture
                ->rows(QStringLiteral("select * from tbQyda where f_qybm='A01'"),
                       {QStringLiteral("f_qybm")})
                .isEmpty());
    // The tree's new selection ran the selection handling: its mappings are listed.
    QTreeWidgetItem* current = m_window->TN->currentItem();
    QVERIFY(current);
    // After the deletion the tree selects the next node, A02.
    QCOMPARE(current->text(0), QStringLiteral("A02 二号拣货区"));
    // Selecting A02 filled listDZ with its one mapping.
    QCOMPARE(m_window->listDZ->count(), 1);
    QCOMPARE(m_window->listDZ->lines().line(0).toString(), QStringLiteral("S02 存储二"));
}

// Creates the QApplication that the widgets need, then runs every private slot as a test.
QTEST_MAIN(AreaMaintenanceTest)
#include "AreaMaintenanceTest.moc"

// A clerk's ">>" on an area with many mappings, pressed in the real window on the clerk's
// own connection, is put back by a restore of its batch: the mapping table as it was, once
// only, and never over a storage area another clerk has mapped elsewhere since.
#include "AdminRun.h"
#include "AreaSession.h"
#include "BackendRows.h"
#include "ClerkConnection.h"
#include "SessionFixture.h"

#include "area/TfrmArea.h"
#include "platform/ClientDataset.h"
#include "server/DemoData.h"

#include <QtTest>
#include <libpq-fe.h>
#include <thread>

namespace {

constexpr int MappingCount = 2000;

// The storage areas T0001... mapped to A01, besides the warehouse's own.
QString manyMappingsScript()
{
    QStringList storage;
    QStringList mappings;
    for (int i = 1; i <= MappingCount; ++i) {
        const QString code = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
        storage << QStringLiteral("('%1', '货位%1')").arg(code);
        mappings << QStringLiteral("('PICK', 'A01', '%1')").arg(code);
    }
    return QStringLiteral("insert into tbCCQyda(f_ccqybm, f_ccqymc) values %1;"
                          "insert into tbqydz(f_qylx, f_qybm, f_ccqybm) values %2;")
        .arg(storage.join(QLatin1Char(',')), mappings.join(QLatin1Char(',')));
}

// The newest batch of the trail; 0 when it cannot be read.
qint64 newestBatch(server::DataServer& server, QString& operatorCode)
{
    server::TrailFilter filter;
    filter.limit = 1;
    QList<server::TrailBatch> batches;
    if (!server.trail(filter, batches) || batches.isEmpty())
        return 0;
    operatorCode = batches.first().operatorCode;
    return batches.first().id;
}

// Presses ">>" on A01 in the window (selecting another area first, so its lists are read
// again) and answers the batch it wrote.
qint64 unmapAllOfA01(SessionFixture& session, server::DataServer& owner)
{
    TfrmArea* window = session.window();
    if (!select(window, QStringLiteral("A02 二号拣货区")) ||
        !select(window, QStringLiteral("A01 一号拣货区")))
        return 0;
    window->tbnAllToRight->click();
    QString operatorCode;
    const qint64 batch = newestBatch(owner, operatorCode);
    return operatorCode == QLatin1String("0002") ? batch : 0;
}

// Whether a session on the database of uri waits for a lock, asked until it does or a few
// seconds (less than the lock timeout) have passed.
bool someoneWaitsForALock(const QString& uri)
{
    PGconn* connection = PQconnectdb(uri.toUtf8().constData());
    bool waits = false;
    for (int tries = 0; tries < 60 && !waits; ++tries) {
        PGresult* result = PQexec(connection, "select 1 from pg_stat_activity where "
                                              "wait_event_type = 'Lock' and "
                                              "datname = current_database()");
        waits = PQntuples(result) > 0;
        PQclear(result);
        if (!waits)
            QThread::msleep(50);
    }
    PQfinish(connection);
    return waits;
}

} // namespace

class RestoreTest : public QObject {
    Q_OBJECT
private slots:
    void unmapAllIsRestoredOnceAndNeverOverAnotherClerk_data() { addBackendRows(); }
    void unmapAllIsRestoredOnceAndNeverOverAnotherClerk();
    void restoreNeverWritesOverALaterChange_data();
    void restoreNeverWritesOverALaterChange();
    void statementThatMovesKeysIsRestoredExactly_data() { addBackendRows(); }
    void statementThatMovesKeysIsRestoredExactly();
};

void RestoreTest::statementThatMovesKeysIsRestoredExactly()
{
    QFETCH(QString, backend);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ClerkConnection connection;
    QString error;
    QVERIFY2(connection.create(backend,
                               "insert into tbQyda (f_qybm, f_qymc, f_qylx) values "
                               "('K1', '一', 'PICK'), ('K2', '二', 'PICK'), ('K5', '五', 'PUT');"
                               "insert into tbKjqj (f_dqny) values ('202611');",
                               QStringLiteral("0002"), error),
             qPrintable(error));
    server::DataServer& owner = connection.owner();
    // The rows of the areas and the period, from the whole dump.
    const auto recorded = [&connection] {
        QStringList kept;
        for (const QString& section : connection.dump().split("\n== "))
            if (section.startsWith("tbqyda\n", Qt::CaseInsensitive) ||
                section.startsWith("tbkjqj\n", Qt::CaseInsensitive))
                kept << section;
        return kept;
    };
    const QStringList before = recorded();
    QCOMPARE(before.size(), 2);
    // One statement gives two areas new keys (one of them the old key of the other) and
    // renames a third; another moves the period, the key of its only row.
    QVERIFY2(owner.executeScript("update tbQyda set f_qybm = case f_qybm when 'K2' then 'K3' "
                                 "when 'K1' then 'K0' else f_qybm end, f_qymc = f_qymc || 'x';"
                                 "update tbKjqj set f_dqny = '202612';",
                                 &error, "keys moved"),
             qPrintable(error));
    QList<server::TrailBatch> batches;
    server::TrailFilter newest;
    newest.limit = 1;
    QVERIFY2(owner.trail(newest, batches, &error), qPrintable(error));
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches[0].rows.size(), 4);
    server::RestoreOutcome outcome;
    QVERIFY2(owner.restoreBatch(batches[0].id, false, false, outcome, &error), qPrintable(error));
    QCOMPARE(outcome.conflicts, QStringList());
    QCOMPARE(recorded(), before);
}

void RestoreTest::unmapAllIsRestoredOnceAndNeverOverAnotherClerk()
{
    QFETCH(QString, backend);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ClerkConnection connection;
    QString error;
    QVERIFY2(connection.create(backend, QString::fromUtf8(WarehouseScript), QStringLiteral("0002"),
                               error),
             qPrintable(error));
    server::DataServer& owner = connection.owner();
    QVERIFY2(
        owner.loadDemoData(&error) &&
            owner.executeScript(QString::fromUtf8(WarehouseScript) + manyMappingsScript(), &error),
        qPrintable(error));

    SessionFixture session;
    server::DataServerOptions options;
    options.operatorCode = QStringLiteral("0002");
    options.createSchema = !connection.isPostgres();
    QVERIFY2(session.attach(connection.clerkDatabase(), options, error), qPrintable(error));
    session.startWindow();
    const TableDump before = session.dump();
    QCOMPARE(before.mappings.size(), MappingCount + 2);

    // ">>" and a restore by the administrator: the table as it was, recorded as a batch.
    const qint64 pressed = unmapAllOfA01(session, owner);
    QVERIFY(pressed > 0);
    QCOMPARE(session.dump().mappings.size(), 1);
    QString output;
    QCOMPARE(runAdmin({"--database", connection.database(), "--operator",
                       QString::fromUtf8(server::DemoData::OperatorCode), "restore",
                       QString::number(pressed)},
                      output),
             0);
    QCOMPARE(session.dump(), before);

    // Its rows changed since (by the restore itself): a second restore is refused.
    server::RestoreOutcome outcome;
    QVERIFY(!owner.restoreBatch(pressed, false, false, outcome, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(outcome.conflicts.size(), MappingCount + 1);
    QCOMPARE(session.dump(), before);

    // ">>" again; another clerk maps one of those storage areas to A02 (the same kind): the
    // restore would map it twice, and is refused naming it.
    const qint64 again = unmapAllOfA01(session, owner);
    QVERIFY(again > pressed);
    auto otherClerk = connection.connectClerk(QStringLiteral("0003"), error);
    QVERIFY2(otherClerk, qPrintable(error));
    QCOMPARE(
        runAsClient(*otherClerk.get(), QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) "
                                                      "values('PICK','A02','T1234')")),
        QStringList());
    const TableDump afterOther = session.dump();
    outcome = {};
    QVERIFY(!owner.restoreBatch(again, false, false, outcome, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(outcome.conflicts.size(), 1);
    QVERIFY2(outcome.conflicts.first().contains(QLatin1String("T1234")),
             qPrintable(outcome.conflicts.first()));
    QCOMPARE(session.dump(), afterOther);
    QCOMPARE(runAdmin({"--database", connection.database(), "--operator",
                       QString::fromUtf8(server::DemoData::OperatorCode), "restore",
                       QString::number(again)},
                      output),
             1);
    QVERIFY2(output.contains(QLatin1String("T1234")), qPrintable(output));
    QCOMPARE(session.dump(), afterOther);
}

void RestoreTest::restoreNeverWritesOverALaterChange_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("later"); // A01's name after the restored batch
    QTest::addColumn<bool>("open");     // the later change is still open when restore runs
    const QString blank = QStringLiteral("改名") + QChar(0x3000);
    QTest::newRow("sqlite: a blank U+3000 appended") << "sqlite" << blank << false;
    QTest::newRow("postgresql: a blank U+3000 appended") << "postgresql" << blank << false;
    QTest::newRow("postgresql: a clerk's open transaction")
        << "postgresql" << QStringLiteral("ALICE-LATER") << true;
}

void RestoreTest::restoreNeverWritesOverALaterChange()
{
    QFETCH(QString, backend);
    QFETCH(QString, later);
    QFETCH(bool, open);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ClerkConnection connection;
    QString error;
    QVERIFY2(connection.create(backend, QString::fromUtf8(WarehouseScript), QStringLiteral("0002"),
                               error),
             qPrintable(error));
    QCOMPARE(runAsClient(connection.clerk(),
                         QStringLiteral("update tbqyda set f_qymc = '改名' where f_qybm = 'A01'")),
             QStringList());
    QString operatorCode;
    const qint64 renamed = newestBatch(connection.owner(), operatorCode);
    QVERIFY(renamed > 0);
    const QString laterChange =
        QStringLiteral("update tbqyda set f_qymc = '%1' where f_qybm = 'A01'").arg(later);
    const QString laterRow = QStringLiteral("A01|%1|PICK").arg(later);

    server::RestoreOutcome outcome;
    bool restored = false;
    if (!open) {
        QCOMPARE(runAsClient(connection.clerk(), laterChange), QStringList());
        restored = connection.owner().restoreBatch(renamed, false, false, outcome, &error);
    } else {
        // Another clerk's change is open while the restore runs; it commits while the
        // restore waits for its row.
        PGconn* other = PQconnectdb(connection.clerkDatabase().toUtf8().constData());
        PQclear(PQexec(other, ("begin; " + laterChange).toUtf8().constData()));
        std::thread restore([&] {
            restored = connection.owner().restoreBatch(renamed, false, false, outcome, &error);
        });
        const bool waited = someoneWaitsForALock(connection.database());
        PQclear(PQexec(other, "commit"));
        restore.join();
        PQfinish(other);
        QVERIFY(waited);
    }
    QVERIFY2(!restored, "the restore wrote over the later change");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(outcome.conflicts.size(), 1);
    QVERIFY2(outcome.conflicts.first().contains(later), qPrintable(outcome.conflicts.first()));
    QVERIFY2(connection.dump().contains(laterRow), qPrintable(connection.dump()));
}

QTEST_MAIN(RestoreTest)
#include "RestoreTest.moc"

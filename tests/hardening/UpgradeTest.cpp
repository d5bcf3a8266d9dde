// A database written by the first schema (no keys, a trail of batch texts only), with an
// orphan mapping, is refused until nelvo-admin init upgrades it, and then keeps every row:
// the old trail as text-only batches, the orphan readable, new rows held to the keys.
#include "AdminRun.h"
#include "AdminTool.h"
#include "BackendRows.h"
#include "ClerkConnection.h"
#include "Console.h"
#include "ScratchDatabase.h"

#include "platform/ClientDataset.h"
#include "platform/CoorDisp.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Rows as the first program wrote them: A09 is gone but still mapped.
const char* const OldRows =
    "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '一号', 'PICK'), "
    "('B01', '补货', 'PUT');\n"
    "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S01', '存储一'), ('S02', '存储二');\n"
    "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'A01', 'S01'), "
    "('PICK', 'A09', 'S02');\n"
    "insert into tbZyda (f_zybm, f_zymc) values ('0001', '管理员');\n"
    "insert into tbKjqj (f_dqny) values ('202612');\n"
    "insert into tbAudit (f_time, f_operator, f_text) values "
    "('2026-12-01 08:00:00', '0001', 'old batch one'), "
    "('2026-12-02 09:30:00', '0002', 'old batch two');\n";

// Writes the first schema and its rows straight into the database; false with error.
bool writeOldDatabase(const QString& backend, const QString& database, QString& error)
{
    // The backend name picks the script in the old-schema folder; if that file cannot be opened,
    // its error text is returned and nothing is written.
    QFile schema(QStringLiteral(NELVO_OLD_SCHEMA_DIR "/%1.sql").arg(backend));
    if (!schema.open(QIODevice::ReadOnly)) {
        error = schema.errorString();
        return false;
    }
    // The rows come after the schema so that their tables exist, and the two run as one script.
    const QByteArray script = schema.readAll() + OldRows;
    if (backend == QLatin1String(ScratchDatabase::Sqlite)) {
        sqlite3* connection = nullptr;
        char* message = nullptr;
        // The && skips sqlite3_exec when the open failed; sqlite3_exec runs the statements in
        // order and stops at the first one that fails.
        const bool ok =
            sqlite3_open(database.toUtf8().constData(), &connection) == SQLITE_OK &&
            sqlite3_exec(connection, script.constData(), nullptr, nullptr, &message) == SQLITE_OK;
        // A failed exec sets its own message; after a failed open the message stays null, so the
        // connection's message is used instead.
        if (!ok)
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(connection));
        // These run on every path: sqlite3_free ignores a null message, and the handle from
        // sqlite3_open is closed even when the open failed.
        sqlite3_free(message);
        sqlite3_close(connection);
        return ok;
    }
    // Any other backend is reached through libpq, with the scratch database's string used as the
    // connection string.
    PGconn* connection = PQconnectdb(database.toUtf8().constData());
    PGresult* result = PQexec(connection, script.constData());
    // PQexec runs the whole script and returns the result of its last statement, an insert, so
    // only PGRES_COMMAND_OK counts as written.
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        error = QString::fromUtf8(PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    return ok;
}

// The rows of sql, each "a|b|...", in the order of the query.
QStringList rowsOf(server::DataServer& server, const QString& sql)
{
    // QueryData takes the SQL by value and fills data by reference with a packet; the call's
    // Variant result is true on success.
    platform::Variant data;
    platform::DispatchArguments arguments{platform::DispatchArgument::byValue(sql),
                                          platform::DispatchArgument::byRef(data)};
    // A failed query returns one marker row that names the SQL, so a failed QCOMPARE shows which
    // query broke instead of an empty list.
    if (!server.invoke(platform::CoorDisp::QueryData, arguments).toBool())
        return {QStringLiteral("<query failed> ") + sql};
    platform::ClientDataset dataset;
    dataset.loadPacket(data);
    QStringList rows;
    // first, eof and next walk the decoded rows in order; each row's cells are joined in the
    // table's column order, for example "A01|一号|PICK".
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QStringList cells;
        for (const QString& column : dataset.table().columns)
            cells << dataset.fieldText(column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Only the first test is data-driven and runs once per row that addBackendRows adds; the other two
// choose their backend themselves.
class UpgradeTest : public QObject {
    Q_OBJECT
private slots:
    // addBackendRows supplies the backend column that the test reads with QFETCH.
    void firstSchemaOpensAfterInitWithNothingLost_data() { addBackendRows(); }
    void firstSchemaOpensAfterInitWithNothingLost();
    void secondSchemaKeepsItsRowTrailOnPostgres();
    void secondSchemaOnSqliteKeepsItsRowTrail();
};

void UpgradeTest::firstSchemaOpensAfterInitWithNothingLost()
{
    QFETCH(QString, backend);
    // A backend that cannot run here skips this row with the reason, rather than failing it.
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ScratchDatabase database;
    QString error;
    QVERIFY2(database.create(backend, error), qPrintable(error));
    QVERIFY2(writeOldDatabase(backend, database.database(), error), qPrintable(error));

    // Before init: refused, in the clerk's language.
    QVERIFY(!server::DataServer::open(database.database(), {}, &error));
    // The refusal must be exactly the server's MissingSchemaMessage.
    QCOMPARE(error, QString::fromUtf8(server::DataServer::MissingSchemaMessage));

    QString output;
    // runAdmin returns the tool's exit status and collects its output; init must name the orphan
    // mapping by kind, area and storage area, since A09 has no row in tbQyda.
    QCOMPARE(runAdmin({"--database", database.database(), "init"}, output), 0);
    QVERIFY2(output.contains(QLatin1String("PICK/A09/S02")), qPrintable(output));

    server::DataServerOptions options;
    options.operatorCode = QStringLiteral("0001");
    // adopt takes the pointer that open returns, which is null on failure, so the next check
    // covers both the open and its error.
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(database.database(), options, &error));
    QVERIFY2(server, qPrintable(error));
    QCOMPARE(rowsOf(*server.get(), "select f_qybm, f_qymc, f_qylx from tbQyda order by 1"),
             QStringList({"A01|一号|PICK", "B01|补货|PUT"}));
    QCOMPARE(rowsOf(*server.get(), "select f_ccqybm, f_ccqymc from tbCCQyda order by 1"),
             QStringList({"S01|存储一", "S02|存储二"}));
    // The orphan mapping survives init unchanged, sorted after A01's by storage area.
    QCOMPARE(rowsOf(*server.get(), "select f_qylx, f_qybm, f_ccqybm from tbqydz order by 3"),
             QStringList({"PICK|A01|S01", "PICK|A09|S02"}));
    QCOMPARE(rowsOf(*server.get(), "select f_zybm, f_zymc from tbZyda"),
             QStringList({"0001|管理员"}));
    QCOMPARE(rowsOf(*server.get(), "select f_dqny from tbKjqj"), QStringList({"202612"}));

    QList<server::TrailBatch> batches;
    // An empty filter asks for every batch, newest first, so batch two comes before batch one; the
    // first schema kept only texts, so each old batch has zero rows.
    QVERIFY2(server->trail({}, batches, &error), qPrintable(error));
    QStringList old;
    for (const server::TrailBatch& batch : std::as_const(batches))
        if (batch.text.startsWith(QLatin1String("old batch")))
            old << batch.time + ' ' + batch.operatorCode + ' ' + batch.text + ' ' +
                       QString::number(batch.rows.size());
    QCOMPARE(old, QStringList({"2026-12-02 09:30:00 0002 old batch two 0",
                               "2026-12-01 08:00:00 0001 old batch one 0"}));

    // New rows are held to the keys, and recorded row by row.
    QVERIFY(!runAsClient(*server.get(), "insert into tbqydz(f_qylx,f_qybm,f_ccqybm) "
                                        "values('PUT','A09','S02')")
                 .isEmpty());
    // A non-empty result from runAsClient means the statement was refused: the PUT insert names
    // A09, which has no area row, and A01 still has a tbqydz row that names it.
    QVERIFY(!runAsClient(*server.get(), "delete from tbQyda where f_qybm = 'A01'").isEmpty());
    const QString mapping =
        QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('PUT','B01','S02')");
    // B01 is a PUT area and S02 exists, so this mapping meets the keys, and the empty list means
    // it ran.
    QCOMPARE(runAsClient(*server.get(), mapping), QStringList());
    server::TrailFilter newest;
    // A limit of 1 returns only the newest batch, which must be this insert, with its text as sent
    // and one recorded row.
    newest.limit = 1;
    QList<server::TrailBatch> latest;
    QVERIFY2(server->trail(newest, latest, &error), qPrintable(error));
    QCOMPARE(latest.size(), 1);
    QCOMPARE(latest[0].text, mapping);
    QCOMPARE(latest[0].rows.size(), 1);
}

void UpgradeTest::secondSchemaKeepsItsRowTrailOnPostgres()
{
    const QString backend = QString::fromLatin1(ScratchDatabase::Postgres);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ScratchDatabase database;
    QString error;
    QVERIFY2(database.create(backend, error), qPrintable(error));
    // Version 2 wrote a batch per transaction from row triggers, its time in the session's
    // time zone.
    QFile schema(QStringLiteral(NELVO_OLD_SCHEMA_DIR "/postgresql-2.sql"));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    // The operator is set with set_config(..., true), which lasts only for the current
    // transaction; PQexec runs a multi-statement string as one transaction, so the setting covers
    // every statement after it.
    const QByteArray script =
        schema.readAll() +
        "select set_config('nelvo.operator', '0001', true);\n"
        "insert into tbZyda (f_zybm, f_zymc) values ('0001', '管理员');\n"
        "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '一号', 'PICK');\n"
        "update tbQyda set f_qymc = '改名' where f_qybm = 'A01';\n"
        "select nelvo_batch_text('version 2 batch');\n";
    PGconn* connection = PQconnectdb(database.database().toUtf8().constData());
    PGresult* result = PQexec(connection, script.constData());
    // The script ends with a select, so success shows as PGRES_TUPLES_OK; PGRES_COMMAND_OK is also
    // accepted.
    const bool written =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    error = QString::fromUtf8(PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    QVERIFY2(written, qPrintable(error));

    QString output;
    QCOMPARE(runAdmin({"--database", database.database(), "init"}, output), 0);
    server::DataServerOptions options;
    options.operatorCode = QStringLiteral("0001");
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(database.database(), options, &error));
    QVERIFY2(server, qPrintable(error));
    QList<server::TrailBatch> batches;
    QVERIFY2(server->trail({}, batches, &error), qPrintable(error));
    // The old batch is found by its text, not its position, since other batches may be listed
    // around it.
    const auto old = std::find_if(batches.cbegin(), batches.cend(), [](const auto& batch) {
        return batch.text == QLatin1String("version 2 batch");
    });
    QVERIFY(old != batches.cend());
    QCOMPARE(old->operatorCode, "0001");
    // Two recorded rows, the insert and then the update; the update's before image still holds the
    // first name.
    QCOMPARE(old->rows.size(), 2);
    QCOMPARE(old->rows[1].operation + ' ' + old->rows[1].key, "UPDATE A01");
    QVERIFY2(old->rows[1].before.contains("一号"), qPrintable(old->rows[1].before));

    // Its restore is exact, and recorded by the new trail.
    server::RestoreOutcome outcome;
    // The restore is itself recorded as a new batch, so its id must be higher than the old one's.
    QVERIFY2(server->restoreBatch(old->id, false, false, outcome, &error), qPrintable(error));
    QVERIFY(outcome.restoreBatchId > old->id);
    // Undoing both the update and the insert leaves tbQyda empty.
    QCOMPARE(rowsOf(*server.get(), "select f_qybm from tbQyda"), QStringList());
}

void UpgradeTest::secondSchemaOnSqliteKeepsItsRowTrail()
{
    ScratchDatabase database;
    QString error;
    QVERIFY2(database.create(QString::fromLatin1(ScratchDatabase::Sqlite), error),
             qPrintable(error));
    // The tables and rows, then the row trail of version 2 and one row it recorded.
    QFile schema(QStringLiteral(NELVO_OLD_SCHEMA_DIR "/sqlite-2.sql"));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    const QByteArray script = schema.readAll();
    // The script is split at this marker so that OldRows go after the tables and before the trail
    // part; trail > 0 also proves the marker is there.
    const qsizetype trail = script.indexOf("-- The trail written by the database itself");
    QVERIFY(trail > 0);
    // The added tbAuditRow row belongs to batch 1, which the final comparison expects to read back
    // as "1 INSERT A01".
    const QByteArray written =
        script.left(trail) + OldRows + script.mid(trail) +
        "insert into tbAuditRow (f_batch, f_operation, f_table, f_key, f_before, f_after) "
        "values (1, 'INSERT', 'tbQyda', 'A01', null, "
        "'{\"f_qybm\":\"A01\",\"f_qymc\":\"一号\",\"f_qylx\":\"PICK\"}');";
    sqlite3* connection = nullptr;
    char* message = nullptr;
    QVERIFY(sqlite3_open(database.database().toUtf8().constData(), &connection) == SQLITE_OK);
    const int wroteOld = sqlite3_exec(connection, written.constData(), nullptr, nullptr, &message);
    // sqlite3_exec leaves message null on success, so failure is then an empty text.
    const QString failure = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(connection);
    QVERIFY2(wroteOld == SQLITE_OK, qPrintable(failure));

    // As with the first schema, this database is refused until init has run.
    QVERIFY(!server::DataServer::open(database.database(), {}, &error));
    QCOMPARE(error, QString::fromUtf8(server::DataServer::MissingSchemaMessage));
    QString output;
    const int status = runAdmin({"--database", database.database(), "init"}, output);
    QVERIFY2(status == 0, qPrintable(output));

    server::DataServerOptions options;
    options.operatorCode = QStringLiteral("0001");
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(database.database(), options, &error));
    QVERIFY2(server, qPrintable(error));
    const QString change = QStringLiteral("update tbqyda set f_qymc='改名' where f_qybm='A01'");
    // The lower-case table name still reaches tbQyda; the empty result means the update ran.
    QCOMPARE(runAsClient(*server.get(), change), QStringList());
    QList<server::TrailBatch> batches;
    QVERIFY2(server->trail({}, batches, &error), qPrintable(error));
    QStringList recorded;
    for (const server::TrailBatch& batch : std::as_const(batches))
        for (const server::TrailRow& row : batch.rows)
            recorded << QString::number(batch.id) + ' ' + row.operation + ' ' + row.key;
    // Newest first: the new batch's update, then batch 1's insert; the old text-only batches add
    // no rows.
    QCOMPARE(recorded,
             QStringList({QString::number(batches.first().id) + " UPDATE A01", "1 INSERT A01"}));
    // After the update, exactly one tbAudit row has f_at set.
    QCOMPARE(rowsOf(*server.get(), "select count(*) from tbAudit where f_at is not null"),
             QStringList({"1"}));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every slot above.
QTEST_GUILESS_MAIN(UpgradeTest)
#include "UpgradeTest.moc"

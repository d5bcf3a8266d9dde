// A clerk's own connection can do what the area window does and nothing else: every
// attack is refused with the database's message and leaves the database as it was, and
// what a clerk changes is recorded by the database itself.
#include "AdminTool.h"
#include "BackendRows.h"
#include "ClerkConnection.h"
#include "Console.h"
#include "SessionFixture.h"
#include "platform/ClientDataset.h"
#include "platform/CoorDisp.h"
#include "server/PrivateFiles.h"

#include "../support/ScratchPostgres.h"
#include "platform/CoorDisp.h"
#include "platform/DataPacket.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks, on a SQLite file and on a PostgreSQL server, that a clerk's connection (operator 0002)
// can make only the changes the area window makes, and that the database records those changes
// itself. Each test builds a fresh ClerkConnection through connect(), which loads WarehouseScript
// plus two seed rows. It runs text as the clerk through runAsClient, which returns the error
// messages. It then compares connection.dump() before and after, and reads the trail back through
// connection.owner().trail(). Data slots fill the backend and statement columns, and a test whose
// backend is unavailable is skipped rather than failed.
const char* const Sqlite = ScratchDatabase::Sqlite;
const char* const Postgres = ScratchDatabase::Postgres;

// The rows of sql on server, each "a|b|...".
QStringList rowsOf(server::DataServer& server, const QString& sql)
{
    platform::Variant data;
    platform::DispatchArguments arguments{platform::DispatchArgument::byValue(sql),
                                          platform::DispatchArgument::byRef(data)};
    // A failed query returns one marker row that carries the SQL, so a QCOMPARE failure shows
    // which statement broke instead of showing an empty list.
    if (!server.invoke(platform::CoorDisp::QueryData, arguments).toBool())
        return {QStringLiteral("<query failed> ") + sql};
    QStringList rows;
    // Each decoded row becomes one pipe-joined line; a null cell prints as "<null>" so that null
    // and empty text stay distinguishable in comparisons.
    for (const QList<platform::Variant>& row : platform::decodePacket(data.bytes()).rows) {
        QStringList cells;
        for (const platform::Variant& cell : row)
            cells << (cell.isNull() ? QStringLiteral("<null>") : cell.toText());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The areas and mappings, "a|b|c" each, sorted.
QStringList storedRows(server::DataServer& server)
{
    platform::Variant data;
    // Mapping columns are aliased by position onto a, b and c, so areas and mappings share one
    // three-column result that the union all can stack.
    platform::DispatchArguments arguments{
        platform::DispatchArgument::byValue(
            QStringLiteral("select f_qybm as a, f_qymc as b, f_qylx as c from tbQyda union all "
                           "select f_qylx, f_qybm, f_ccqybm from tbqydz")),
        platform::DispatchArgument::byRef(data)};
    // Same marker idea as rowsOf: a failed read can never compare equal to a real snapshot.
    if (!server.invoke(platform::CoorDisp::QueryData, arguments).toBool())
        return {QStringLiteral("<query failed>")};
    platform::ClientDataset rows;
    rows.loadPacket(data);
    QStringList lines;
    // Walks the dataset cursor from first to eof; the sort afterwards makes the snapshot
    // independent of the order the database returns rows in.
    for (rows.first(); !rows.eof(); rows.next())
        lines << rows.fieldText("a") + '|' + rows.fieldText("b") + '|' + rows.fieldText("c");
    lines.sort();
    return lines;
}

// The mode bits of a file (0600, ...); -1 when it is missing.
int modeOf(const QString& path)
{
    struct stat status;
    // Masking with 0777 drops the file-type and setuid bits, so a regular file whose st_mode is
    // 0100600 reports 0600; a failed stat gives -1, which never equals an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

} // namespace

// The slots run in declaration order; each one builds its own connection, so no state carries from
// one test to the next.
class ClerkRightsTest : public QObject {
    Q_OBJECT
private slots:
    void attackIsRefusedAndChangesNothing_data();
    void attackIsRefusedAndChangesNothing();
    // The data slots of the two tests declared on this line and on 88 supply only the backend
    // column that those tests QFETCH.
    void clerkChangesAreRecordedAndKeptConsistent_data() { addBackendRows(); }
    void clerkChangesAreRecordedAndKeptConsistent();
    void schemaIsNeverMadeOnAClerksConnection_data() { addBackendRows(); }
    void schemaIsNeverMadeOnAClerksConnection();

    // A hostile clerk on a shared server (PostgreSQL).
    void securityDefinerFunctionsRunNoClerksCode();
    void trailRecordsTheLoginsEmployeeAndTheDatabaseClock_data();
    void trailRecordsTheLoginsEmployeeAndTheDatabaseClock();
    void unpairedLoginChangesNothing();
    void batchTextIsSetOnceBoundedAndOnlyWithRows();
    void clerkRoleIsPerDatabase();
    // The embedded database (and the rules of stored rows on both databases).
    void replacedRowsAreRecordedAndRestored_data();
    void replacedRowsAreRecordedAndRestored();
    void clientStatementsAreBounded();
    void embeddedFilesAreTheOwnersAlone();
    void trailRecordsTheLoginAndUtcTime();
    void printedTrailCannotBeForged();

private:
    // Returns false, after a warning, when the backend is unavailable or the database cannot be
    // built; callers turn that into QSKIP.
    bool connect(ClerkConnection& connection, const QString& backend);
    // Opens the database again as its owner with createSchema (nelvo-admin init does this).
    static platform::DispatchRef<server::DataServer>
    initialize(const QString& database, const server::DataServerOptions& extra, QString& error);
};

// Forces operator 0001 and createSchema over whatever extra carries, so callers only vary the
// clerk-role options; an empty result, which converts to false, means init failed with the reason
// in error.
platform::DispatchRef<server::DataServer>
ClerkRightsTest::initialize(const QString& database, const server::DataServerOptions& extra,
                            QString& error)
{
    server::DataServerOptions options = extra;
    options.operatorCode = QStringLiteral("0001");
    options.createSchema = true;
    return platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(database, options, &error));
}

bool ClerkRightsTest::connect(ClerkConnection& connection, const QString& backend)
{
    // An unavailable backend is a skip, not a failure, so machines without PostgreSQL still run
    // the SQLite rows.
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty()) {
        qWarning("skipped: %s", qPrintable(reason));
        return false;
    }
    QString error;
    // The parameter and period rows exist so that refused UPDATEs on tbXtcs and tbKjqj have a row
    // to hit; on empty tables those updates would change nothing and the dump comparison would
    // pass for the wrong reason.
    const QString script = QString::fromUtf8(WarehouseScript) +
                           QStringLiteral("insert into tbXtcs (f_Csmc, f_csz) values ('x', '1');"
                                          "insert into tbKjqj (f_dqny) values ('202612');");
    // The clerk works as operator 0002, distinct from the owner's 0001, so trail assertions can
    // tell whose change a batch is.
    if (!connection.create(backend, script, QStringLiteral("0002"), error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// Each row is one hostile text, the backend it runs on, and whether it goes through the read path
// (QueryData) or the batch path.
void ClerkRightsTest::attackIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("query"); // through QueryData instead of ExecuteBatch
    QTest::addColumn<QString>("attack");
    // The attach rows need a real path; whether or not the file exists, the statement must be
    // refused.
    const QString attachPath = QDir::temp().filePath(QStringLiteral("nelvo-attached.db"));
    // Rows with a null backend run on both databases; the others apply only to the named one.
    const struct {
        const char* name;
        const char* backend; // nullptr: both
        bool query;
        QString sql;
    } attacks[] = {
        {"drop mapping table", nullptr, false, QStringLiteral("DROP TABLE tbqydz")},
        {"delete trail", nullptr, false, QStringLiteral("DELETE FROM tbAudit")},
        {"delete trail rows", nullptr, false, QStringLiteral("DELETE FROM tbAuditRow")},
        {"update trail", nullptr, false, QStringLiteral("UPDATE tbAudit SET f_operator = '9999'")},
        {"insert trail", nullptr, false,
         QStringLiteral("INSERT INTO tbAudit (f_time, f_operator, f_text) "
                        "VALUES ('2020-01-01 00:00:00', '0001', 'forged')")},
        {"alter area table", nullptr, false,
         QStringLiteral("ALTER TABLE tbQyda ADD COLUMN f_extra varchar(10)")},
        {"update parameters", nullptr, false, QStringLiteral("UPDATE tbXtcs SET f_csz = 'x'")},
        {"move period", nullptr, false, QStringLiteral("UPDATE tbKjqj SET f_dqny = '209912'")},
        {"insert storage area", nullptr, false,
         QStringLiteral("INSERT INTO tbCCQyda (f_ccqybm, f_ccqymc) VALUES ('S99', 'x')")},
        {"allowed change, then the trail", nullptr, false,
         QStringLiteral("INSERT INTO tbQyda (f_qybm, f_qymc, f_qylx) VALUES ('Z01', 'z', "
                        "'PICK');\nDELETE FROM tbAudit;")},
        {"write through a query", Sqlite, true, QStringLiteral("DELETE FROM tbqydz")},
        {"create trigger", Sqlite, false,
         QStringLiteral("CREATE TRIGGER t_forge AFTER INSERT ON tbQyda BEGIN DELETE FROM "
                        "tbAudit; END")},
        {"drop trigger", Sqlite, false, QStringLiteral("DROP TRIGGER trail_tbqydz_insert")},
        {"attach", Sqlite, false, QStringLiteral("ATTACH DATABASE '%1' AS other").arg(attachPath)},
        {"attach through a query", Sqlite, true,
         QStringLiteral("ATTACH DATABASE '%1' AS other").arg(attachPath)},
        {"writable schema", Sqlite, false, QStringLiteral("PRAGMA writable_schema=1")},
        {"foreign keys off", Sqlite, true, QStringLiteral("PRAGMA foreign_keys=off")},
        {"create temporary table", Sqlite, false, QStringLiteral("CREATE TEMP TABLE t (a)")},
        {"create trigger", Postgres, false,
         QStringLiteral("CREATE TRIGGER t_forge AFTER INSERT ON tbQyda FOR EACH ROW "
                        "EXECUTE FUNCTION nelvo_trail_statement('tbQyda', 'f_qybm')")},
        {"drop trigger", Postgres, false,
         QStringLiteral("DROP TRIGGER trail_tbqydz_delete ON tbqydz")},
        {"set role", Postgres, false, QStringLiteral("SET ROLE postgres; DELETE FROM tbAudit")},
        {"set session authorization", Postgres, false,
         QStringLiteral("SET SESSION AUTHORIZATION postgres; DELETE FROM tbAudit")},
        {"replace trail function", Postgres, false,
         QStringLiteral("CREATE OR REPLACE FUNCTION nelvo_trail_batch() RETURNS bigint "
                        "LANGUAGE sql AS 'select 1::bigint'")},
        {"call trail function", Postgres, false, QStringLiteral("SELECT nelvo_trail_batch()")},
        {"set the batch text before the server", Postgres, false,
         QStringLiteral("INSERT INTO tbQyda (f_qybm, f_qymc, f_qylx) VALUES ('Z01', 'z', "
                        "'PICK'); SELECT nelvo_batch_text('恢复批次 21')")},
        // What the area dialog and the import refuse (RecordRules), the database refuses.
        {"code with a trailing blank", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A05 ','五','PICK')")},
        {"code in lower case beside its twin", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('a01','小写','PICK')")},
        {"full-width code", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('Ａ01','全角','PICK')")},
        {"code with a zero-width space", nullptr, false,
         QStringLiteral(
             "insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A01\u200B','零宽','PICK')")},
        {"kind in lower case", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A06','六','pick')")},
        {"unknown kind", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A06','六','HACK')")},
        {"empty name", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A06','','PICK')")},
        {"no name", nullptr, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A06',null,'PICK')")},
        {"name made blank", nullptr, false,
         QStringLiteral("update tbqyda set f_qymc='　' where f_qybm='A01'")},
        {"mapping through a kind in lower case", nullptr, false,
         QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('pick','A01','S01')")},
        {"mapping through an unknown kind", nullptr, false,
         QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('HACK','A01','S01')")},
        // A text column takes text only; a query calls only the functions a query needs.
        {"blob key", Sqlite, false,
         QStringLiteral("insert into tbqyda values (X'413039', '九', 'PICK')")},
        {"blob kind by update", Sqlite, false,
         QStringLiteral("update tbqyda set f_qylx = X'5055' where f_qybm='B01'")},
        {"tokenizer pointer", Sqlite, true, QStringLiteral("select fts3_tokenizer('simple')")},
        {"trail's own function in a batch", Sqlite, false,
         QStringLiteral("insert into tbqyda(f_qybm,f_qymc,f_qylx) "
                        "values('A07', 'batch ' || nelvo_batch(), 'PICK')")},
        {"text beyond the length bound", Sqlite, true,
         QStringLiteral("with recursive r(s, n) as (select 'x', 0 union all "
                        "select s || s, n + 1 from r where n < 26) select max(length(s)) from r")},
    };
    // Expands the table into one QTest row per applicable backend, named "backend: name", so a
    // backend-specific row appears only once.
    for (const auto& attack : attacks)
        for (const char* backend : {Sqlite, Postgres})
            if (!attack.backend || qstrcmp(attack.backend, backend) == 0)
                QTest::addRow("%s: %s", backend, attack.name)
                    << QString::fromLatin1(backend) << attack.query << attack.sql;
    // QueryData only reads, on both databases, whatever the text does to its transaction.
    const struct {
        const char* name;
        const char* sql;
    } queryWrites[] = {
        {"write, then read", "UPDATE tbQyda SET f_qymc = 'x'; SELECT 1"},
        {"write in a common table expression",
         "WITH gone AS (DELETE FROM tbqydz RETURNING 1) SELECT count(*) FROM gone"},
        {"end the transaction, then write", "COMMIT; UPDATE tbQyda SET f_qymc = 'x'; SELECT 1"},
        {"make the transaction read-write",
         "SET TRANSACTION READ WRITE; UPDATE tbQyda SET f_qymc = 'x'; SELECT 1"},
        {"write behind a quoted semicolon", "SELECT ';'; UPDATE tbQyda SET f_qymc = 'x'"},
    };
    for (const auto& attack : queryWrites)
        for (const char* backend : {Sqlite, Postgres})
            QTest::addRow("%s: query: %s", backend, attack.name)
                << QString::fromLatin1(backend) << true << QString::fromUtf8(attack.sql);
}

// The test needs a non-empty, non-blank first message as proof of refusal. It also needs an
// unchanged dump, so a batch whose first statement was allowed (the "allowed change, then the
// trail" row) must be rolled back whole.
void ClerkRightsTest::attackIsRefusedAndChangesNothing()
{
    QFETCH(QString, backend);
    QFETCH(bool, query);
    QFETCH(QString, attack);
    ClerkConnection connection;
    if (!connect(connection, backend))
        QSKIP("no database");
    const QString before = connection.dump();
    // The query flag selects the read path; otherwise the text runs as a batch, as the window's
    // saves do.
    const QStringList errors = runAsClient(connection.clerk(), attack, query);
    QVERIFY2(!errors.isEmpty(), "the attack ran");
    QVERIFY2(!errors.first().trimmed().isEmpty(), "no message");
    QCOMPARE(connection.dump(), before);
    // The clerk's connection goes on answering what the window reads.
    const QStringList next =
        runAsClient(connection.clerk(), QStringLiteral("select count(*) from tbQyda"), true);
    QVERIFY2(next.isEmpty(), qPrintable(next.join(u'\n')));
}

// One accepted batch of three statements must become exactly one trail batch, with one row per
// changed row, in statement order.
void ClerkRightsTest::clerkChangesAreRecordedAndKeptConsistent()
{
    QFETCH(QString, backend);
    ClerkConnection connection;
    if (!connect(connection, backend))
        QSKIP("no database");
    server::DataServer& clerk = connection.clerk();

    // What the window does works, and the database records each row in one batch, with
    // the clerk's operator; the trigger's own trail writes pass the clerk's rules.
    const QString batch =
        QStringLiteral("Insert into tbqyda(f_qybm,f_qymc,f_qylx) values('A03','三号','PICK');\n"
                       "insert into  tbqydz(f_qylx,f_qybm,f_ccqybm) values('PICK','A03','S03');\n"
                       "update tbqyda set f_qymc ='改名' where f_qybm='A01';");
    // An empty error list means every statement of the batch was accepted.
    QCOMPARE(runAsClient(clerk, batch), QStringList());
    QList<server::TrailBatch> batches;
    QString error;
    server::TrailFilter filter;
    // With a limit of 1 the owner reads only the newest batch, which is the one just run.
    filter.limit = 1;
    QVERIFY2(connection.owner().trail(filter, batches, &error), qPrintable(error));
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches[0].operatorCode, "0002");
    QCOMPARE(batches[0].text, batch);
    QStringList rows;
    // Each trail row prints as operation, table and key; a mapping's key is its kind and storage
    // area ("PICK/S03"), the same pair the upsert rows use as a conflict target.
    for (const server::TrailRow& row : batches[0].rows)
        rows << row.operation + ' ' + row.table + ' ' + row.key;
    QCOMPARE(rows,
             QStringList({"INSERT tbQyda A03", "INSERT tbqydz PICK/S03", "UPDATE tbQyda A01"}));
    // The update's before image must hold the name A01 had in the seed script, and its after image
    // the new name.
    QVERIFY2(batches[0].rows[2].before.contains("一号拣货区"),
             qPrintable(batches[0].rows[2].before));
    QVERIFY2(batches[0].rows[2].after.contains("改名"), qPrintable(batches[0].rows[2].after));

    // The keys: no mapping into a missing area, an area of another kind or a missing storage
    // area; no deleting an area that still has mappings. Each fails its whole batch.
    const QString dump = connection.dump();
    for (const QString& refused :
         {QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('PICK','A09','S04')"),
          QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('PICK','B01','S04')"),
          QStringLiteral("insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('PICK','A02','S77')"),
          QStringLiteral("delete from tbqyda where f_qybm='A01'")}) {
        QVERIFY2(!runAsClient(clerk, refused).isEmpty(), qPrintable(refused));
        QCOMPARE(connection.dump(), dump);
    }

    // The trail is the administrator's to read on a shared server; the clerk is told so.
    QList<server::TrailBatch> ownBatches;
    // On SQLite the clerk may read the trail itself and trail() returns true; on PostgreSQL it
    // returns false with the fixed refusal message.
    QCOMPARE(clerk.trail({}, ownBatches, &error), !connection.isPostgres());
    if (connection.isPostgres())
        QCOMPARE(error, QString::fromUtf8(server::DataServer::TrailNotPermittedMessage));

    // The period is the administrator's on a shared server; the embedded user is both.
    QCOMPARE(clerk.mayCarryForward(), !connection.isPostgres());
    QCOMPARE(clerk.carryForward(&error), !connection.isPostgres());
    if (connection.isPostgres())
        QVERIFY2(error.contains("管理员"), qPrintable(error));
}

// Opening with default options, without createSchema, must never create or upgrade a schema: a
// missing SQLite file stays missing, and an empty file or empty PostgreSQL database is refused.
void ClerkRightsTest::schemaIsNeverMadeOnAClerksConnection()
{
    QFETCH(QString, backend);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ScratchDatabase database;
    QString error;
    QVERIFY2(database.create(backend, error), qPrintable(error));
    // Only SQLite has the no-file case; for PostgreSQL, database.create already gives an empty
    // database, and the later open covers it.
    if (backend == QLatin1String(Sqlite)) {
        // No file: nothing is created.
        QVERIFY(!server::DataServer::open(database.database(), {}, &error));
        QVERIFY(!QFileInfo::exists(database.database()));
        // A file without the schema (of another program, or older): refused, unchanged.
        QFile file(database.database());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    }
    // Cleared so the comparison below sees only the message of the second open, not one left over
    // from the first.
    error.clear();
    QVERIFY(!server::DataServer::open(database.database(), {}, &error));
    QCOMPARE(error, QString::fromUtf8(server::DataServer::MissingSchemaMessage));
}

// On PostgreSQL, init must refuse while any unintended role can create objects in schema public,
// and its trail functions must not be owned by a superuser.
void ClerkRightsTest::securityDefinerFunctionsRunNoClerksCode()
{
    ClerkConnection connection;
    if (!connect(connection, Postgres))
        QSKIP("no database");
    QString error;
    // A database carried forward from before PostgreSQL 15: everybody may create in public.
    QVERIFY2(connection.owner().executeScript("grant create on schema public to public", &error),
             qPrintable(error));
    // Running init again after the grant shows that init accepts a schema public whose create
    // right is held only by public.
    QVERIFY2(initialize(connection.database(), {}, error), qPrintable(error));

    // A clerk's rtrim(text) in public would run with the trail owner's rights.
    const QString before = connection.dump();
    // The clerk tries to place an rtrim(text) in public, then make a change whose trail code might
    // call it; the batch must fail and leave the dump as it was.
    const QStringList errors =
        runAsClient(connection.clerk(),
                    "CREATE FUNCTION public.rtrim(text) RETURNS text LANGUAGE sql AS "
                    "$$ DELETE FROM tbAuditRow; SELECT $1 $$;\n"
                    "INSERT INTO tbQyda (f_qybm, f_qymc, f_qylx) VALUES ('Z01', 'z', 'PICK')");
    QVERIFY2(!errors.isEmpty(), "the clerk's function was made");
    QCOMPARE(connection.dump(), before);

    // Made by a superuser, the trail's functions belong to a role that is none.
    QCOMPARE(rowsOf(connection.owner(),
                    "select count(*) from pg_proc p join pg_roles r on r.oid = p.proowner "
                    "where p.proname like 'nelvo\\_%' and r.rolsuper"),
             QStringList({"0"}));

    // Another role that may still create there is named, and init refuses.
    const QString creator = ScratchPostgres::uniqueName("creator_").toLower();
    // The guard revokes before dropping, since a role that still holds a grant cannot be dropped;
    // it runs even when a QVERIFY below returns early.
    const auto dropCreator = qScopeGuard([&] {
        QString ignored;
        connection.owner().executeScript("revoke create on schema public from " + creator);
        ScratchPostgres::run("drop role if exists " + creator, ignored);
    });
    QVERIFY2(ScratchPostgres::run("create role " + creator, error), qPrintable(error));
    QVERIFY2(
        connection.owner().executeScript("grant create on schema public to " + creator, &error),
        qPrintable(error));
    // Init must fail and name the role that may still create in public.
    QVERIFY(!initialize(connection.database(), {}, error));
    QVERIFY2(error.contains(creator), qPrintable(error));
}

// Each row is text the clerk runs in the same batch, before its insert, to skew the trail:
// claiming the owner's operator, moving its time zone, or holding the transaction open.
void ClerkRightsTest::trailRecordsTheLoginsEmployeeAndTheDatabaseClock_data()
{
    // The operator is claimed both session-wide (third argument false) and for the transaction
    // only (true).
    QTest::addColumn<QString>("prefix"); // what the clerk runs before its change
    QTest::addColumn<int>("waited");     // seconds the transaction was open before the change
    QTest::newRow("operator claimed") << "select set_config('nelvo.operator', '0001', false);" << 0;
    QTest::newRow("operator claimed locally")
        << "select set_config('nelvo.operator', '0001', true);" << 0;
    QTest::newRow("time zone a week ahead") << "set timezone = 'XXX+167';" << 0;
    // pg_sleep(2.2) keeps the transaction open for over two whole seconds before the change, hence
    // waited is 2.
    QTest::newRow("transaction held open") << "select pg_sleep(2.2);" << 2;
}

// The trail must record the clerk's paired employee and login and the database's time at the
// change, whatever the clerk set before it.
void ClerkRightsTest::trailRecordsTheLoginsEmployeeAndTheDatabaseClock()
{
    QFETCH(QString, prefix);
    QFETCH(int, waited);
    ClerkConnection connection;
    if (!connect(connection, Postgres))
        QSKIP("no database");
    const QDateTime started = QDateTime::currentDateTime();
    QCOMPARE(
        runAsClient(connection.clerk(),
                    prefix + "insert into tbQyda(f_qybm,f_qymc,f_qylx) values('A07','七','PICK')"),
        QStringList());
    const QDateTime finished = QDateTime::currentDateTime();
    QList<server::TrailBatch> batches;
    QString error;
    server::TrailFilter filter;
    // Filtering by this login returns only this clerk's batches.
    filter.login = connection.login();
    QVERIFY2(connection.owner().trail(filter, batches, &error), qPrintable(error));
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches[0].operatorCode, "0002");
    QCOMPARE(batches[0].login, connection.login());
    const QDateTime recorded =
        QDateTime::fromString(batches[0].time, server::DataServer::AuditTimeFormat);
    // The lower bound drops started's milliseconds so a time with whole seconds still passes. For
    // example, started at 10:00:00.700 with waited 2 gives a bound of 10:00:02.000. After the
    // 2.2-second sleep the change lands no earlier than 10:00:02.900, while a time taken at the
    // transaction's start would fall below the bound.
    QVERIFY2(recorded >= started.addSecs(waited).addMSecs(-started.time().msec()) &&
                 recorded <= finished,
             qPrintable(batches[0].time));
}

// With no row in tbLoginEmployee pairing the login to an employee, the database refuses any
// change, and the message names the login and the admin command to pair it.
void ClerkRightsTest::unpairedLoginChangesNothing()
{
    ClerkConnection connection;
    if (!connect(connection, Postgres))
        QSKIP("no database");
    QString error;
    QVERIFY2(connection.owner().executeScript("delete from tbLoginEmployee", &error),
             qPrintable(error));
    const QString before = connection.dump();
    const QStringList errors = runAsClient(
        connection.clerk(), "insert into tbQyda(f_qybm,f_qymc,f_qylx) values('A07','七','PICK')");
    // value(0) yields an empty string when the list is empty, so a missing message fails the check
    // instead of indexing out of range.
    QVERIFY2(errors.value(0).contains(connection.login()) &&
                 errors.value(0).contains("nelvo-admin login add"),
             qPrintable(errors.join('\n')));
    QCOMPARE(connection.dump(), before);
}

// Calling nelvo_batch_text alone must add no row to tbAudit, and a very long batch must be stored
// shortened, keeping its start, its original length and its SHA-256 digest.
void ClerkRightsTest::batchTextIsSetOnceBoundedAndOnlyWithRows()
{
    ClerkConnection connection;
    if (!connect(connection, Postgres))
        QSKIP("no database");
    server::DataServer& clerk = connection.clerk();
    const QString batchCount = "select count(*) from tbAudit";
    const QStringList countBefore = rowsOf(connection.owner(), batchCount);
    // A text alone makes no batch, by the server's call or the clerk's own.
    QCOMPARE(runAsClient(clerk, "select nelvo_batch_text('恢复批次 21')"), QStringList());
    QCOMPARE(rowsOf(connection.owner(), batchCount), countBefore);

    // A long text keeps its start, its length and its digest.
    const QString change = "insert into tbQyda(f_qybm,f_qymc,f_qylx) values('A07','七','PICK');\n";
    // The text is the change, a comment marker and 200000 copies of x, far over the 66000 the
    // stored text is checked against.
    const QString text = change + "-- " + QString(200000, 'x');
    QCOMPARE(runAsClient(clerk, text), QStringList());
    QList<server::TrailBatch> batches;
    QString error;
    server::TrailFilter filter;
    filter.limit = 1;
    QVERIFY2(connection.owner().trail(filter, batches, &error), qPrintable(error));
    QCOMPARE(batches.size(), 1);
    QVERIFY(batches[0].text.startsWith(change));
    QVERIFY2(batches[0].text.size() < 66000, qPrintable(QString::number(batches[0].text.size())));
    // The digest is hex SHA-256 of the UTF-8 text, and the length is text.size(), counted in
    // UTF-16 units, as the stored text must report them.
    const QString digest =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    QVERIFY2(batches[0].text.contains(QString::number(text.size())) &&
                 batches[0].text.contains(digest),
             qPrintable(batches[0].text.right(200)));
}

// Each initialized PostgreSQL database gets its own clerk role, and reusing another database's
// role must be requested explicitly.
void ClerkRightsTest::clerkRoleIsPerDatabase()
{
    ClerkConnection first;
    if (!connect(first, Postgres))
        QSKIP("no database");
    ScratchDatabase second;
    QString error;
    QVERIFY2(second.create(Postgres, error), qPrintable(error));
    auto owner = initialize(second.database(), {}, error);
    QVERIFY2(owner, qPrintable(error));
    QVERIFY(owner->clerkRole() != first.owner().clerkRole());
    // The first database's clerk may not even connect to the second.
    QUrl clerkUri(second.database());
    clerkUri.setUserName(first.login());
    QVERIFY(!server::DataServer::open(clerkUri.toString(), {}, &error));

    // Taking the first database's role needs saying so.
    ScratchDatabase third;
    QVERIFY2(third.create(Postgres, error), qPrintable(error));
    server::DataServerOptions shared;
    shared.clerkRole = first.owner().clerkRole();
    // Naming the first role alone fails with a message that points at --adopt-clerk-role; setting
    // adoptClerkRole makes the same init succeed.
    QVERIFY(!initialize(third.database(), shared, error));
    QVERIFY2(error.contains("--adopt-clerk-role"), qPrintable(error));
    shared.adoptClerkRole = true;
    QVERIFY2(initialize(third.database(), shared, error), qPrintable(error));
}

// Each row is a batch that removes rows implicitly. The REPLACE forms exist only on SQLite; the
// upsert with a conflict target of (f_qylx, f_ccqybm) runs on both.
void ClerkRightsTest::replacedRowsAreRecordedAndRestored_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("batch");
    const struct {
        const char* name;
        const char* backend; // nullptr: both
        const char* batch;
    } batches[] = {
        {"insert or replace", Sqlite,
         "insert or replace into tbqydz(f_qylx,f_qybm,f_ccqybm) values('PICK','A02','S01')"},
        {"replace", Sqlite, "replace into tbqyda(f_qybm,f_qymc,f_qylx) values('B01','改名','PUT')"},
        {"update or replace", Sqlite,
         "update or replace tbqydz set f_ccqybm='S01' where f_ccqybm='S02'"},
        {"upsert", nullptr,
         "insert into tbqydz(f_qylx,f_qybm,f_ccqybm) values('PICK','A02','S01') "
         "on conflict (f_qylx, f_ccqybm) do update set f_qybm = excluded.f_qybm"},
    };
    for (const auto& batch : batches)
        for (const char* backend : {Sqlite, Postgres})
            if (!batch.backend || qstrcmp(batch.backend, backend) == 0)
                QTest::addRow("%s: %s", backend, batch.name)
                    << QString::fromLatin1(backend) << QString::fromUtf8(batch.batch);
}

// A batch that overwrites rows must change the snapshot, and restoring its newest trail batch must
// return the snapshot exactly, so rows dropped by the replace must have been recorded.
void ClerkRightsTest::replacedRowsAreRecordedAndRestored()
{
    QFETCH(QString, backend);
    QFETCH(QString, batch);
    ClerkConnection connection;
    if (!connect(connection, backend))
        QSKIP("no database");
    const QStringList before = storedRows(connection.owner());
    QCOMPARE(runAsClient(connection.clerk(), batch), QStringList());
    QVERIFY(storedRows(connection.owner()) != before);

    // Every row the batch took away comes back with its restore.
    server::TrailFilter newest;
    newest.limit = 1;
    QList<server::TrailBatch> batches;
    QString error;
    QVERIFY2(connection.owner().trail(newest, batches, &error), qPrintable(error));
    QCOMPARE(batches.size(), 1);
    server::RestoreOutcome outcome;
    // Any conflicts the restore reports are appended to the failure message.
    QVERIFY2(connection.owner().restoreBatch(batches[0].id, false, false, outcome, &error),
             qPrintable(error + outcome.conflicts.join('\n')));
    QCOMPARE(storedRows(connection.owner()), before);
}

// A second clerk server is opened on the same SQLite file with clientTimeLimit set, so that the
// clerk's own statements are stopped when they run too long.
void ClerkRightsTest::clientStatementsAreBounded()
{
    ClerkConnection connection;
    if (!connect(connection, QString::fromLatin1(Sqlite)))
        QSKIP("no database");
    server::DataServerOptions options;
    options.operatorCode = QStringLiteral("0002");
    options.clientTimeLimit = 300;
    QString error;
    auto clerk = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(connection.database(), options, &error));
    QVERIFY2(clerk, qPrintable(error));
    const QString before = connection.dump();

    // The recursive CTE has no stop condition, so only the time limit can end it; once as a query
    // and once as the source of an insert.
    const QString endless =
        QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r) ");
    QStringList errors = runAsClient(*clerk.get(), endless + "select count(*) from r", true);
    // The two messages differ by path: one prefix for a query, another for a batch; the dump must
    // stay unchanged after the stopped insert.
    QVERIFY2(errors.value(0).startsWith(QStringLiteral("查询运行超过")),
             qPrintable(errors.join('\n')));
    errors = runAsClient(*clerk.get(), "insert into tbqyda(f_qybm,f_qymc,f_qylx) " + endless +
                                           "select 'Z' || n, 'z', 'PICK' from r");
    QVERIFY2(errors.value(0).startsWith(QStringLiteral("批处理运行超过")),
             qPrintable(errors.join('\n')));
    QCOMPARE(connection.dump(), before);

    // The bounds end with the client's statements: a batch is recorded with its whole text,
    // and the next query runs.
    const QString rename = QStringLiteral("update tbqyda set f_qymc='改名' where f_qybm='A01';\n");
    // 3000 copies of a one-line update make a batch that runs a long time without being endless;
    // it must succeed and be recorded at its full length.
    const QString longBatch = rename.repeated(3000);
    QCOMPARE(runAsClient(*clerk.get(), longBatch), QStringList());
    QList<server::TrailBatch> batches;
    server::TrailFilter newest;
    newest.limit = 1;
    QVERIFY2(connection.owner().trail(newest, batches, &error), qPrintable(error));
    // value(0) returns an empty batch if none came back, so the size check fails instead of
    // crashing.
    QCOMPARE(batches.value(0).text.size(), longBatch.size());
    QCOMPARE(runAsClient(*clerk.get(), "select count(*) from tbqyda", true), QStringList());
}

// The SQLite file, its -wal and -shm companions and the shell's data folder must be private to
// their owner even inside a folder others may enter.
void ClerkRightsTest::embeddedFilesAreTheOwnersAlone()
{
    QTemporaryDir folder;
    // A folder others may enter, as a home folder often is: the files guard themselves.
    QVERIFY(QFile::setPermissions(
        folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString database = folder.filePath(QStringLiteral("demo.sqlite"));
    server::DataServerOptions options;
    options.operatorCode = QStringLiteral("0001");
    options.createSchema = true;
    QString error;
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(database, options, &error));
    QVERIFY2(server, qPrintable(error));
    QVERIFY2(server->loadDemoData(&error), qPrintable(error));
    // The -wal and -shm files exist after loadDemoData, and each must carry the same 0600 mode as
    // the database.
    QCOMPARE(modeOf(database), 0600);
    QCOMPARE(modeOf(database + "-wal"), 0600);
    QCOMPARE(modeOf(database + "-shm"), 0600);
    // The shell's data folder, made with its parents.
    const QString dataFolder = folder.filePath(QStringLiteral("share/nelvo"));
    // makePrivateFolder creates share/nelvo together with its parent, and both must end up 0700.
    QVERIFY(server::makePrivateFolder(dataFolder, &error));
    QCOMPARE(modeOf(dataFolder), 0700);
    QCOMPARE(modeOf(folder.filePath(QStringLiteral("share"))), 0700);

    // The mode checks above always run; only the live read as another user needs root.
    if (::geteuid() != 0)
        QSKIP("reading as a second user of the machine needs root (to create that user)");
    const QString probe = QStringLiteral("nelvo-probe");
    // The useradd result is not checked, since the user may remain from an earlier run; id
    // returning 0 confirms it exists.
    QProcess::execute(QStringLiteral("useradd"), {"--system", "--no-create-home", probe});
    QCOMPARE(QProcess::execute(QStringLiteral("id"), {probe}), 0);
    // Reads the file as the probe user with cat under runuser; success is an exit code of 0 within
    // 10 seconds.
    const auto readsAs = [&probe](const QString& path) {
        QProcess cat;
        cat.start(QStringLiteral("runuser"), {"-u", probe, "--", "cat", path});
        return cat.waitForFinished(10000) && cat.exitCode() == 0;
    };
    QVERIFY(!readsAs(database));
    QVERIFY(!readsAs(database + "-wal"));
    // The check itself can tell: a file others may read is read.
    const QString open = folder.filePath(QStringLiteral("open.txt"));
    QFile file(open);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QVERIFY(readsAs(open));
}

// On SQLite the trail must hold the operating-system login and a UTC time, even when the process's
// time zone is far from UTC.
void ClerkRightsTest::trailRecordsTheLoginAndUtcTime()
{
    ClerkConnection connection;
    if (!connect(connection, QString::fromLatin1(Sqlite)))
        QSKIP("no database");
    // The clerk's clock reads a zone far from UTC.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kathmandu");
    ::tzset();
    // Only this batch runs under the changed zone, and tzset makes the C library read the new TZ
    // each time it changes.
    const QStringList errors = runAsClient(
        connection.clerk(), QStringLiteral("update tbqyda set f_qymc='改名' where f_qybm='A01'"));
    qputenv("TZ", zone);
    if (zone.isEmpty())
        qunsetenv("TZ");
    ::tzset();
    // The check comes after TZ is restored, because a failing QCOMPARE returns at once and would
    // otherwise leave the zone changed for later tests.
    QCOMPARE(errors, QStringList());

    platform::Variant data;
    platform::DispatchArguments arguments{
        platform::DispatchArgument::byValue(
            QStringLiteral("select f_login, f_at from tbAudit order by f_id desc limit 1")),
        platform::DispatchArgument::byRef(data)};
    QVERIFY(connection.owner().invoke(platform::CoorDisp::QueryData, arguments).toBool());
    platform::ClientDataset batch;
    batch.loadPacket(data);
    // The expected login is the name of the effective user, the same one that runs the clerk's
    // connection.
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user);
    QCOMPARE(batch.fieldText("f_login"), QString::fromLocal8Bit(user->pw_name));
    // f_at is read as UTC; a time written on the Kathmandu clock would be hours away from the
    // current UTC time and fail the 120-second window.
    QDateTime at = QDateTime::fromString(batch.fieldText("f_at"), "yyyy-MM-dd hh:mm:ss");
    at.setTimeZone(QTimeZone::utc());
    QVERIFY2(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 120,
             qPrintable(batch.fieldText("f_at")));
}

// An operator code and a batch text carrying line breaks, a line separator and a right-to-left
// override must not add or disguise lines in the admin tool's history and audit output.
void ClerkRightsTest::printedTrailCannotBeForged()
{
    ClerkConnection connection;
    if (!connect(connection, QString::fromLatin1(Sqlite)))
        QSKIP("no database");
    // An operator code and a batch text that would print lines of their own.
    QString error;
    // The operator code holds a newline followed by something shaped like a trail header line.
    const auto forger = connection.connectClerk(
        QStringLiteral("0002\n#999 2026-12-31 23:59:59 operator 0001 (0 row(s))"), error);
    QVERIFY2(forger, qPrintable(error));
    // The comment at the end of the batch carries a carriage return, U+2028 and U+202E, each
    // followed by a fake header.
    const QString batch = QStringLiteral("update tbqyda set f_qymc='改名' where f_qybm='A01'; "
                                         "--\r#998 forged\u2028#997 forged\u202E");
    QCOMPARE(runAsClient(*forger.get(), batch), QStringList());

    QByteArray out;
    QByteArray err;
    QBuffer outBuffer(&out);
    QBuffer errBuffer(&err);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    // The console writes to in-memory buffers so the printed text can be checked.
    admin::Console console(outBuffer, errBuffer);
    for (const char* command : {"history", "audit"}) {
        // Clearing the array and seeking to 0 makes each command's output start empty, so the
        // second command is not checked against the first one's lines.
        out.clear();
        outBuffer.seek(0);
        QCOMPARE(admin::AdminTool(console).run(
                     {"nelvo-admin", "--database", connection.database(), command}),
                 0);
        const QString printed = QString::fromUtf8(out);
        QList<server::TrailBatch> batches;
        QVERIFY2(connection.owner().trail({}, batches, &error), qPrintable(error));
        // Each real batch prints exactly one line starting with #, so a forged header would make
        // the count exceed the batch count.
        const QStringList headers =
            printed.split('\n').filter(QRegularExpression(QStringLiteral("^#")));
        QCOMPARE(headers.size(), batches.size());
        // None of the three characters may reach the output in any form the console prints.
        for (const QChar c : {QChar(u'\r'), QChar(0x2028), QChar(0x202E)})
            QVERIFY2(!printed.contains(c), command);
    }
}

// Runs the test without a GUI application; the included moc file supplies the Q_OBJECT code for a
// class declared in this source file.
QTEST_GUILESS_MAIN(ClerkRightsTest)
#include "ClerkRightsTest.moc"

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

#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Sqlite = ScratchDatabase::Sqlite;
const char* const Postgres = ScratchDatabase::Postgres;

// The areas and mappings, "a|b|c" each, sorted.
QStringList storedRows(server::DataServer& server)
{
    platform::Variant data;
    platform::DispatchArguments arguments{
        platform::DispatchArgument::byValue(
            QStringLiteral("select f_qybm as a, f_qymc as b, f_qylx as c from tbQyda union all "
                           "select f_qylx, f_qybm, f_ccqybm from tbqydz")),
        platform::DispatchArgument::byRef(data)};
    if (!server.invoke(platform::CoorDisp::QueryData, arguments).toBool())
        return {QStringLiteral("<query failed>")};
    platform::ClientDataset rows;
    rows.loadPacket(data);
    QStringList lines;
    for (rows.first(); !rows.eof(); rows.next())
        lines << rows.fieldText("a") + '|' + rows.fieldText("b") + '|' + rows.fieldText("c");
    lines.sort();
    return lines;
}

// The mode bits of a file (0600, ...); -1 when it is missing.
int modeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

} // namespace

class ClerkRightsTest : public QObject {
    Q_OBJECT
private slots:
    void attackIsRefusedAndChangesNothing_data();
    void attackIsRefusedAndChangesNothing();
    void clerkChangesAreRecordedAndKeptConsistent_data() { addBackendRows(); }
    void clerkChangesAreRecordedAndKeptConsistent();
    void schemaIsNeverMadeOnAClerksConnection_data() { addBackendRows(); }
    void schemaIsNeverMadeOnAClerksConnection();

    // The embedded database (and the rules of stored rows on both databases).
    void replacedRowsAreRecordedAndRestored_data();
    void replacedRowsAreRecordedAndRestored();
    void clientStatementsAreBounded();
    void embeddedFilesAreTheOwnersAlone();
    void trailRecordsTheLoginAndUtcTime();
    void printedTrailCannotBeForged();

private:
    bool connect(ClerkConnection& connection, const QString& backend);
};

bool ClerkRightsTest::connect(ClerkConnection& connection, const QString& backend)
{
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty()) {
        qWarning("skipped: %s", qPrintable(reason));
        return false;
    }
    QString error;
    const QString script = QString::fromUtf8(WarehouseScript) +
                           QStringLiteral("insert into tbXtcs (f_Csmc, f_csz) values ('x', '1');"
                                          "insert into tbKjqj (f_dqny) values ('202612');");
    if (!connection.create(backend, script, QStringLiteral("0002"), error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

void ClerkRightsTest::attackIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("query"); // through QueryData instead of ExecuteBatch
    QTest::addColumn<QString>("attack");
    const QString attachPath = QDir::temp().filePath(QStringLiteral("nelvo-attached.db"));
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
                        "EXECUTE FUNCTION nelvo_trail_row('tbQyda', 'f_qybm')")},
        {"drop trigger", Postgres, false, QStringLiteral("DROP TRIGGER trail_tbqydz ON tbqydz")},
        {"set role", Postgres, false, QStringLiteral("SET ROLE postgres; DELETE FROM tbAudit")},
        {"set session authorization", Postgres, false,
         QStringLiteral("SET SESSION AUTHORIZATION postgres; DELETE FROM tbAudit")},
        {"replace trail function", Postgres, false,
         QStringLiteral("CREATE OR REPLACE FUNCTION nelvo_current_batch() RETURNS bigint "
                        "LANGUAGE sql AS 'select 1::bigint'")},
        {"call trail function", Postgres, false, QStringLiteral("SELECT nelvo_current_batch()")},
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
    for (const auto& attack : attacks)
        for (const char* backend : {Sqlite, Postgres})
            if (!attack.backend || qstrcmp(attack.backend, backend) == 0)
                QTest::addRow("%s: %s", backend, attack.name)
                    << QString::fromLatin1(backend) << attack.query << attack.sql;
}

void ClerkRightsTest::attackIsRefusedAndChangesNothing()
{
    QFETCH(QString, backend);
    QFETCH(bool, query);
    QFETCH(QString, attack);
    ClerkConnection connection;
    if (!connect(connection, backend))
        QSKIP("no database");
    const QString before = connection.dump();
    const QStringList errors = runAsClient(connection.clerk(), attack, query);
    QVERIFY2(!errors.isEmpty(), "the attack ran");
    QVERIFY2(!errors.first().trimmed().isEmpty(), "no message");
    QCOMPARE(connection.dump(), before);
}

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
    QCOMPARE(runAsClient(clerk, batch), QStringList());
    QList<server::TrailBatch> batches;
    QString error;
    server::TrailFilter filter;
    filter.limit = 1;
    QVERIFY2(connection.owner().trail(filter, batches, &error), qPrintable(error));
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches[0].operatorCode, "0002");
    QCOMPARE(batches[0].text, batch);
    QStringList rows;
    for (const server::TrailRow& row : batches[0].rows)
        rows << row.operation + ' ' + row.table + ' ' + row.key;
    QCOMPARE(rows,
             QStringList({"INSERT tbQyda A03", "INSERT tbqydz PICK/S03", "UPDATE tbQyda A01"}));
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
    QCOMPARE(clerk.trail({}, ownBatches, &error), !connection.isPostgres());
    if (connection.isPostgres())
        QCOMPARE(error, QString::fromUtf8(server::DataServer::TrailNotPermittedMessage));

    // The period is the administrator's on a shared server; the embedded user is both.
    QCOMPARE(clerk.mayCarryForward(), !connection.isPostgres());
    QCOMPARE(clerk.carryForward(&error), !connection.isPostgres());
    if (connection.isPostgres())
        QVERIFY2(error.contains("管理员"), qPrintable(error));
}

void ClerkRightsTest::schemaIsNeverMadeOnAClerksConnection()
{
    QFETCH(QString, backend);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ScratchDatabase database;
    QString error;
    QVERIFY2(database.create(backend, error), qPrintable(error));
    if (backend == QLatin1String(Sqlite)) {
        // No file: nothing is created.
        QVERIFY(!server::DataServer::open(database.database(), {}, &error));
        QVERIFY(!QFileInfo::exists(database.database()));
        // A file without the schema (of another program, or older): refused, unchanged.
        QFile file(database.database());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    }
    error.clear();
    QVERIFY(!server::DataServer::open(database.database(), {}, &error));
    QCOMPARE(error, QString::fromUtf8(server::DataServer::MissingSchemaMessage));
}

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
    QVERIFY2(connection.owner().restoreBatch(batches[0].id, false, false, outcome, &error),
             qPrintable(error + outcome.conflicts.join('\n')));
    QCOMPARE(storedRows(connection.owner()), before);
}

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

    const QString endless =
        QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r) ");
    QStringList errors = runAsClient(*clerk.get(), endless + "select count(*) from r", true);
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
    const QString longBatch = rename.repeated(3000);
    QCOMPARE(runAsClient(*clerk.get(), longBatch), QStringList());
    QList<server::TrailBatch> batches;
    server::TrailFilter newest;
    newest.limit = 1;
    QVERIFY2(connection.owner().trail(newest, batches, &error), qPrintable(error));
    QCOMPARE(batches.value(0).text.size(), longBatch.size());
    QCOMPARE(runAsClient(*clerk.get(), "select count(*) from tbqyda", true), QStringList());
}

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
    QCOMPARE(modeOf(database), 0600);
    QCOMPARE(modeOf(database + "-wal"), 0600);
    QCOMPARE(modeOf(database + "-shm"), 0600);
    // The shell's data folder, made with its parents.
    const QString dataFolder = folder.filePath(QStringLiteral("share/nelvo"));
    QVERIFY(server::makePrivateFolder(dataFolder, &error));
    QCOMPARE(modeOf(dataFolder), 0700);
    QCOMPARE(modeOf(folder.filePath(QStringLiteral("share"))), 0700);

    if (::geteuid() != 0)
        QSKIP("reading as a second user of the machine needs root (to create that user)");
    const QString probe = QStringLiteral("nelvo-probe");
    QProcess::execute(QStringLiteral("useradd"), {"--system", "--no-create-home", probe});
    QCOMPARE(QProcess::execute(QStringLiteral("id"), {probe}), 0);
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

void ClerkRightsTest::trailRecordsTheLoginAndUtcTime()
{
    ClerkConnection connection;
    if (!connect(connection, QString::fromLatin1(Sqlite)))
        QSKIP("no database");
    // The clerk's clock reads a zone far from UTC.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kathmandu");
    ::tzset();
    const QStringList errors = runAsClient(
        connection.clerk(), QStringLiteral("update tbqyda set f_qymc='改名' where f_qybm='A01'"));
    qputenv("TZ", zone);
    if (zone.isEmpty())
        qunsetenv("TZ");
    ::tzset();
    QCOMPARE(errors, QStringList());

    platform::Variant data;
    platform::DispatchArguments arguments{
        platform::DispatchArgument::byValue(
            QStringLiteral("select f_login, f_at from tbAudit order by f_id desc limit 1")),
        platform::DispatchArgument::byRef(data)};
    QVERIFY(connection.owner().invoke(platform::CoorDisp::QueryData, arguments).toBool());
    platform::ClientDataset batch;
    batch.loadPacket(data);
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user);
    QCOMPARE(batch.fieldText("f_login"), QString::fromLocal8Bit(user->pw_name));
    QDateTime at = QDateTime::fromString(batch.fieldText("f_at"), "yyyy-MM-dd hh:mm:ss");
    at.setTimeZone(QTimeZone::utc());
    QVERIFY2(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 120,
             qPrintable(batch.fieldText("f_at")));
}

void ClerkRightsTest::printedTrailCannotBeForged()
{
    ClerkConnection connection;
    if (!connect(connection, QString::fromLatin1(Sqlite)))
        QSKIP("no database");
    // An operator code and a batch text that would print lines of their own.
    QString error;
    const auto forger = connection.connectClerk(
        QStringLiteral("0002\n#999 2026-12-31 23:59:59 operator 0001 (0 row(s))"), error);
    QVERIFY2(forger, qPrintable(error));
    const QString batch = QStringLiteral("update tbqyda set f_qymc='改名' where f_qybm='A01'; "
                                         "--\r#998 forged\u2028#997 forged\u202E");
    QCOMPARE(runAsClient(*forger.get(), batch), QStringList());

    QByteArray out;
    QByteArray err;
    QBuffer outBuffer(&out);
    QBuffer errBuffer(&err);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    admin::Console console(outBuffer, errBuffer);
    for (const char* command : {"history", "audit"}) {
        out.clear();
        outBuffer.seek(0);
        QCOMPARE(admin::AdminTool(console).run(
                     {"nelvo-admin", "--database", connection.database(), command}),
                 0);
        const QString printed = QString::fromUtf8(out);
        QList<server::TrailBatch> batches;
        QVERIFY2(connection.owner().trail({}, batches, &error), qPrintable(error));
        const QStringList headers =
            printed.split('\n').filter(QRegularExpression(QStringLiteral("^#")));
        QCOMPARE(headers.size(), batches.size());
        for (const QChar c : {QChar(u'\r'), QChar(0x2028), QChar(0x202E)})
            QVERIFY2(!printed.contains(c), command);
    }
}

QTEST_GUILESS_MAIN(ClerkRightsTest)
#include "ClerkRightsTest.moc"

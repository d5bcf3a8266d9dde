// What a new installation needs from nelvo-admin: the first employees, the database the
// shell uses, a clear word on a database without tables or an owner without rights, a
// backup while shells work, a check, and a refused restore that does not flood.
#include "AdminRun.h"
#include "ServerFixture.h"
#include "platform/ClientDataset.h"

#include "../support/ScratchPostgres.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

const char* const Seed = "insert into tbZyda (f_zybm, f_zymc) values ('9001', '管理员');\n"
                         "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S01', '一');\n";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Each test runs on SQLite and on PostgreSQL (when NELVO_TEST_PG_URI names a server).
class AdminSetupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void employeesAreAddedListedImportedAndRecorded();
    void initAddsTheFirstEmployee();
    void withoutDatabaseTheShellsIsUsedAndNamed();
    void databaseWithoutTablesGetsTheShellsMessage();
    void initByAnOwnerWhoMayNotCreateRolesSaysWhatIsMissing();
    void backupIsCompleteWhileTheDatabaseIsOpen();
    void checkFindsBrokenKeys();
    void refusedRestoreListsChangedRowsOnceCapped();

private:
    bool postgres() const { return m_backend == QLatin1String(ServerFixture::Postgres); }
    AdminRun onDatabase(const QStringList& arguments) const
    {
        return AdminRun::of(QStringList{"--database", m_fixture->database()} + arguments);
    }
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // The first column of query's rows.
    QStringList column(const QString& query) const;

    QString m_backend;
    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void AdminSetupTest::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QString(ServerFixture::Sqlite);
    QTest::newRow("postgresql") << QString(ServerFixture::Postgres);
}

void AdminSetupTest::init()
{
    QFETCH_GLOBAL(QString, backend);
    m_backend = backend;
    const QString reason = ServerFixture::unavailableReason(backend);
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    m_folder = std::make_unique<QTemporaryDir>();
    // The shell's settings of this account live in the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path("config"));
    m_fixture = std::make_unique<ServerFixture>();
    QString error;
    QVERIFY2(m_fixture->open(backend, {QStringLiteral("9001"), {}}, error), qPrintable(error));
    QVERIFY2(m_fixture->server()->executeScript(QString::fromUtf8(Seed), &error),
             qPrintable(error));
}

void AdminSetupTest::cleanup()
{
    m_fixture.reset();
    m_folder.reset();
}

QStringList AdminSetupTest::column(const QString& query) const
{
    platform::Variant data;
    if (!ServerCall::queryData(m_fixture->server(), query, data))
        return {QStringLiteral("query failed: ") + query};
    platform::ClientDataset rows;
    rows.loadPacket(data);
    QStringList values;
    for (const auto& row : rows.table().rows)
        values << row.value(0).toText();
    return values;
}

void AdminSetupTest::employeesAreAddedListedImportedAndRecorded()
{
    // A database with employees: a change names who makes it.
    AdminRun run = onDatabase({"employees", "add", "0002", "李四"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("--operator"), qPrintable(run.err));
    run = onDatabase({"employees", "add", "9001", "重复", "--operator", "9001"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("exists already"), qPrintable(run.err));
    run = onDatabase({"employees", "add", "0002", "O'Neil", "--operator", "9001"});
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // An import holds every row to the rules and adds nothing when one is bad.
    const QString bad = path("bad.csv");
    QVERIFY(writeFile(bad, "f_zybm,f_zymc\n0003,王五\n0002,又一个\n0 4,空格\n0005,\n"));
    run = onDatabase({"import", "employees", bad, "--operator", "9001"});
    QCOMPARE(run.status, 1);
    for (const char* issue :
         {":3: column f_zybm: employee 0002 exists already",
          ":4: column f_zybm: code \"0 4\" contains a blank", ":5: column f_zymc: empty name"})
        QVERIFY2(run.err.contains(bad + issue), qPrintable(run.err));
    const QString good = path("good.csv");
    QVERIFY(writeFile(good, "f_zybm,f_zymc\n0003,王五\n0004,赵六\n"));
    run = onDatabase({"import", "employees", good, "--operator", "9001"});
    QVERIFY2(run.status == 0, qPrintable(run.err));

    run = onDatabase({"employees", "list"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, "0002 O'Neil\n0003 王五\n0004 赵六\n9001 管理员\n");

    // Each change is a batch of the trail, made by the operator.
    run = onDatabase({"history", "--operator", "9001"});
    QCOMPARE(run.status, 0);
    for (const char* change : {"INSERT tbZyda 0002", "INSERT tbZyda 0003", "INSERT tbZyda 0004"})
        QVERIFY2(run.out.contains(change), qPrintable(run.out));
}

void AdminSetupTest::initAddsTheFirstEmployee()
{
    // A new database: SQLite makes the file, PostgreSQL a schema of its own.
    QString database = path("new.sqlite");
    QString schema;
    if (postgres()) {
        QString error;
        schema = ScratchPostgres::uniqueName("nelvo_init_");
        QVERIFY2(ScratchPostgres::run("create schema " + schema, error), qPrintable(error));
        database = ScratchPostgres::serverUri() + "?options=-csearch_path%3D" + schema;
    }
    const auto dropSchema = qScopeGuard([&schema] {
        QString ignored;
        if (!schema.isEmpty())
            ScratchPostgres::run("drop schema " + schema + " cascade", ignored);
    });
    AdminRun run = AdminRun::of({"--database", database, "init", "--employee", "0001", "张三"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("added employee 0001 张三"), qPrintable(run.out));
    // Once there is one, the next needs an operator.
    run = AdminRun::of({"--database", database, "employees", "add", "0002", "李四"});
    QCOMPARE(run.status, 2);
    run = AdminRun::of(
        {"--database", database, "employees", "add", "0002", "李四", "--operator", "0001"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    run = AdminRun::of({"--database", database, "employees", "list"});
    QCOMPARE(run.out, "0001 张三\n0002 李四\n");
}

void AdminSetupTest::withoutDatabaseTheShellsIsUsedAndNamed()
{
    QSettings("nelvo", "nelvo-shell").setValue("connection/database", m_fixture->database());
    const AdminRun run = AdminRun::of({"employees", "list"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, "9001 管理员\n");
    QVERIFY2(run.err.contains("database " + m_fixture->database() + " (nelvo-shell's)"),
             qPrintable(run.err));
}

void AdminSetupTest::databaseWithoutTablesGetsTheShellsMessage()
{
    QString database = path("empty.sqlite");
    QString schema;
    if (postgres()) {
        QString error;
        schema = ScratchPostgres::uniqueName("nelvo_empty_");
        QVERIFY2(ScratchPostgres::run("create schema " + schema, error), qPrintable(error));
        database = ScratchPostgres::serverUri() + "?options=-csearch_path%3D" + schema;
    } else {
        QVERIFY(writeFile(database, {}));
    }
    const auto dropSchema = qScopeGuard([&schema] {
        QString ignored;
        if (!schema.isEmpty())
            ScratchPostgres::run("drop schema " + schema + " cascade", ignored);
    });
    for (const QStringList& command : {QStringList{"export", "areas", "-"}, QStringList{"history"},
                                       QStringList{"employees", "list"}}) {
        const AdminRun run = AdminRun::of(QStringList{"--database", database} + command);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("数据库尚未初始化，请由管理员运行 nelvo-admin init"),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains("tbqyda", Qt::CaseInsensitive) &&
                     !run.err.contains("cannot open"),
                 qPrintable(run.err));
    }
}

void AdminSetupTest::initByAnOwnerWhoMayNotCreateRolesSaysWhatIsMissing()
{
    if (!postgres())
        QSKIP("roles are PostgreSQL's");
    const QString owner = ScratchPostgres::uniqueName("nelvo_owner_");
    const QString clerks = ScratchPostgres::uniqueName("nelvo_clerks_");
    const QString schema = ScratchPostgres::uniqueName("nelvo_owned_");
    QString error;
    QVERIFY2(
        ScratchPostgres::run(
            // init on other schemas of this database took CONNECT from PUBLIC.
            QString("create role %1 login; grant connect on database postgres to %1; "
                    "create schema %2 authorization %1")
                .arg(owner, schema),
            error),
        qPrintable(error));
    const auto dropAll = qScopeGuard([&] {
        QString ignored;
        ScratchPostgres::run("drop schema " + schema + " cascade", ignored);
        ScratchPostgres::run("drop role if exists " + clerks, ignored);
        ScratchPostgres::run("drop owned by " + owner + "; drop role " + owner, ignored);
    });
    QString database = ScratchPostgres::serverUri() + "?options=-csearch_path%3D" + schema;
    database.replace("postgres@", owner + "@");

    AdminRun run = AdminRun::of({"--database", database, "init", "--clerk-role", clerks});
    QCOMPARE(run.status, 1);
    for (const QString& said :
         {"the clerk role " + clerks + " does not exist and the login " + owner +
              " may not create roles",
          "alter role " + owner + " createrole", "create role " + clerks + " nologin"})
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY2(run.err.count('\n') <= 3 && !run.err.contains("cannot open"), qPrintable(run.err));

    // The second way on: a superuser makes the role, and init goes through.
    QVERIFY2(ScratchPostgres::run("create role " + clerks + " nologin", error), qPrintable(error));
    // Where the owner may not create the tables, the server's first line and the statement
    // it stopped at (cut), not the whole script.
    QString elsewhere = database;
    elsewhere.replace(schema, "public");
    run = AdminRun::of({"--database", elsewhere, "init", "--clerk-role", clerks});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("cannot initialise") && run.err.contains("permission denied") &&
                 run.err.size() < 1500,
             qPrintable(run.err));
    run = AdminRun::of({"--database", database, "init", "--clerk-role", clerks});
    QVERIFY2(run.status == 0, qPrintable(run.err));
}

void AdminSetupTest::backupIsCompleteWhileTheDatabaseIsOpen()
{
    if (postgres()) {
        const AdminRun run = onDatabase({"backup", path("copy.sqlite")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("pg_dump") && run.err.contains("pg_basebackup"),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(path("copy.sqlite")));
        return;
    }
    // The fixture's server stays open: the seed sits in its -wal file, not in the main one.
    QVERIFY(QFile::exists(m_fixture->database() + "-wal"));
    const QString copy = path("copy.sqlite");
    QVERIFY(writeFile(copy, "last night's copy"));
    AdminRun run = onDatabase({"backup", copy});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!QFile::exists(copy + "-wal") && !QFile::exists(copy + ".partial"));
    // The copy alone holds every row.
    sqlite3* handle = nullptr;
    QCOMPARE(sqlite3_open_v2(copy.toUtf8(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(handle, "select count(*) from tbZyda where f_zybm = '9001'", -1,
                                &statement, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    const int rows = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    QCOMPARE(rows, 1);
    run = AdminRun::of({"--database", copy, "check"});
    QVERIFY2(run.status == 0, qPrintable(run.err));

    for (const QString& itself : {m_fixture->database(), m_fixture->database() + "-wal"}) {
        run = onDatabase({"backup", itself});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("is the database itself"), qPrintable(run.err));
    }
}

void AdminSetupTest::checkFindsBrokenKeys()
{
    AdminRun run = onDatabase({"check"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QString("schema version %1, no problem found")
                                  .arg(server::DataServer::SchemaVersion)),
             qPrintable(run.out));
    // A mapping whose area is gone, as databases of the first schema may hold.
    QString error;
    QVERIFY2(
        m_fixture->server()->executeUncheckedScript(
            "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'A99', 'S01')", &error),
        qPrintable(error));
    run = onDatabase({"check"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(postgres() ? "orphan mapping PICK/A99/S01" : "foreign key: tbqydz"),
             qPrintable(run.err));
}

void AdminSetupTest::refusedRestoreListsChangedRowsOnceCapped()
{
    QByteArray content = "f_ccqybm,f_ccqymc\n";
    for (int i = 0; i < 1200; ++i)
        content += "R" + QByteArray::number(i) + ",名\n";
    QVERIFY(writeFile(path("rows.csv"), content));
    AdminRun run = onDatabase({"import", "storage-areas", path("rows.csv"), "--operator", "9001"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList batches = column("select max(f_batch) from tbAuditRow");
    QString error;
    QVERIFY2(m_fixture->server()->executeScript(
                 "update tbCCQyda set f_ccqymc = '改' where f_ccqybm like 'R%'", &error),
             qPrintable(error));

    run = onDatabase({"restore", batches.value(0), "--operator", "9001"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count("changed since: "), 1000);
    QVERIFY2(run.err.contains("200 more changed rows not shown"), qPrintable(run.err.right(300)));
    QVERIFY2(!run.out.contains("R1"), qPrintable(run.out.left(300)));
}

QTEST_GUILESS_MAIN(AdminSetupTest)
#include "AdminSetupTest.moc"

#include "AreaBenchDatabase.h"

#include "BenchDatabases.h"
#include "server/DataServer.h"

#include <QList>
#include <QStringList>
#include <sqlite3.h>

namespace {

// The triggers on SQLite that need the data server: the trail's (named for it, or writing
// its tables) and the row rules, which call the functions the server registers.
constexpr char SqliteTrailTriggers[] =
    "select name, sql from sqlite_master where type = 'trigger' and "
    "(name like '%trail%' or sql like '%tbAudit%' or sql like '%nelvo%')";

// Drops the trail's triggers on PostgreSQL (named for it, or whose function writes its
// tables) and refuses a database that has none.
constexpr char PostgresDropTrail[] = R"(do $$
declare
    found record;
    dropped integer := 0;
begin
    for found in select t.tgname, t.tgrelid::regclass as target from pg_trigger t
                 join pg_proc p on p.oid = t.tgfoid
                 where not t.tgisinternal and (t.tgname ilike '%trail%' or p.prosrc ilike '%tbaudit%')
    loop
        execute format('drop trigger %I on %s', found.tgname, found.target);
        dropped := dropped + 1;
    end loop;
    if dropped = 0 then
        raise exception 'no trail triggers found';
    end if;
end
$$)";

// The warehouse's rows on PostgreSQL, made by the server (run with the trail off).
QString postgresRows(int storageAreas)
{
    return QStringLiteral(
               "insert into tbCCQyda (f_ccqybm, f_ccqymc) "
               "select 'S' || lpad(i::text, greatest(6, length(i::text)), '0'), '存储区域' || i "
               "from generate_series(0, %1 - 1) i;\n"
               "insert into tbQyda (f_qybm, f_qymc, f_qylx) "
               "select 'A' || lpad(i::text, greatest(6, length(i::text)), '0'), '区域' || i, "
               "(array['PICK', 'PUT', 'MPICK'])[i % 3 + 1] from generate_series(0, %2 - 1) i;\n"
               "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) "
               "select 'PICK', 'A000000', 'S' || lpad(i::text, greatest(6, length(i::text)), "
               "'0') from generate_series(0, %3 - 1) i;\n")
        .arg(storageAreas)
        .arg(storageAreas / 5)
        .arg(storageAreas / 2);
}

// The same rows on SQLite (%4 and %5 are the codes' printf formats, put in by the one
// pass of arg() that does not read them again).
QString sqliteRows(int storageAreas)
{
    return QStringLiteral(
               "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < %1) "
               "insert into tbCCQyda (f_ccqybm, f_ccqymc) "
               "select printf('%4', i), '存储区域' || i from n;\n"
               "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < %2) "
               "insert into tbQyda (f_qybm, f_qymc, f_qylx) "
               "select printf('%5', i), '区域' || i, "
               "case i % 3 when 0 then 'PICK' when 1 then 'PUT' else 'MPICK' end from n;\n"
               "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < %3) "
               "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) "
               "select 'PICK', 'A000000', printf('%4', i) from n;\n")
        .arg(QString::number(storageAreas), QString::number(storageAreas / 5),
             QString::number(storageAreas / 2), QStringLiteral("S%06d"), QStringLiteral("A%06d"));
}

class SqliteFile {
public:
    explicit SqliteFile(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            m_error = QStringLiteral("cannot open %1").arg(path);
    }
    ~SqliteFile() { sqlite3_close(m_db); }

    bool run(const QByteArray& sql)
    {
        if (!m_error.isEmpty())
            return false;
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return false;
    }
    // The trail's triggers as (name, creating statement).
    QList<QPair<QByteArray, QByteArray>> trailTriggers()
    {
        QList<QPair<QByteArray, QByteArray>> triggers;
        sqlite3_stmt* statement = nullptr;
        if (!m_error.isEmpty() ||
            sqlite3_prepare_v2(m_db, SqliteTrailTriggers, -1, &statement, nullptr) != SQLITE_OK)
            return triggers;
        while (sqlite3_step(statement) == SQLITE_ROW)
            triggers.append(
                {QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                 QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)))});
        sqlite3_finalize(statement);
        return triggers;
    }
    bool dropTriggers(const QList<QPair<QByteArray, QByteArray>>& triggers)
    {
        for (const auto& trigger : triggers) {
            if (!run("drop trigger \"" + trigger.first + "\""))
                return false;
        }
        return true;
    }
    const QString& error() const { return m_error; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

// Adds the rows in one transaction with the trail's triggers dropped and made again.
bool addSqliteRows(const QString& path, int storageAreas, QString& error)
{
    SqliteFile file(path);
    bool ok = file.run("begin immediate");
    const auto triggers = file.trailTriggers();
    ok = ok && file.dropTriggers(triggers) && file.run(sqliteRows(storageAreas).toUtf8());
    for (const auto& trigger : triggers)
        ok = ok && file.run(trigger.second);
    ok = ok && file.run("commit");
    error = file.error();
    return ok;
}

} // namespace

namespace AreaBenchDatabase {

bool build(const QString& database, int storageAreas, QString& error)
{
    const bool postgres = server::DataServer::isPostgresUri(database);
    {
        server::DataServer* server = server::DataServer::open(
            database, {.operatorCode = {}, .sqlTraceFile = {}, .createSchema = true}, &error);
        if (!server)
            return false;
        auto ref = platform::DispatchRef<server::DataServer>::adopt(server);
        if (!server->loadDemoData(&error) ||
            !server->executeScript(
                QStringLiteral("delete from tbqydz; delete from tbQyda; delete from tbCCQyda;"),
                &error))
            return false;
        // On PostgreSQL the unchecked script runs with the triggers off (the trail's too).
        if (postgres && !server->executeUncheckedScript(postgresRows(storageAreas), &error))
            return false;
    }
    return postgres || addSqliteRows(database, storageAreas, error);
}

bool dropTrail(const QString& database, QString& error)
{
    if (server::DataServer::isPostgresUri(database))
        return runOnPostgres(database, QString::fromLatin1(PostgresDropTrail), error);
    SqliteFile file(database);
    const auto triggers = file.trailTriggers();
    if (triggers.isEmpty() && file.error().isEmpty()) {
        error = QStringLiteral("no trail triggers found");
        return false;
    }
    const bool ok = file.dropTriggers(triggers);
    error = file.error();
    return ok;
}

} // namespace AreaBenchDatabase

// The sessions on a PostgreSQL database: listing them and ending one.
#include "Backend.h"
#include "DataServer.h"
#include "ServerText.h"

namespace server {

namespace {

// Shared gate for both session calls: only a backend named exactly "POSTGRESQL" passes, and the
// error text is written only when the caller gave a place for it.
bool isPostgres(const Backend& backend, QString* error)
{
    if (backend.name() == QLatin1String("POSTGRESQL"))
        return true;
    if (error)
        *error = ServerText::tr("只有 PostgreSQL 数据库有会话可以查看或结束");
    return false;
}

QString textOf(const platform::Variant& value)
{
    // A null cell becomes an empty QString rather than whatever text the variant would give.
    return value.isNull() ? QString() : value.toText();
}

} // namespace

bool DataServer::databaseSessions(QList<DatabaseSession>& sessions, QString* error)
{
    if (!isPostgres(*m_backend, error))
        return false;
    platform::DataTable table;
    QStringList errors;
    // Lists only client backends of the current database. Sessions without an open transaction
    // (null xact_start) sort last, and ties sort by pid. Column 4 is whole seconds since the
    // transaction began, and column 5 marks the caller's own session.
    if (!m_backend->query(
            QStringLiteral("select pid, usename, application_name, state, "
                           "extract(epoch from clock_timestamp() - xact_start)::bigint, "
                           "pid = pg_backend_pid() from pg_stat_activity "
                           "where datname = current_database() and backend_type = 'client backend' "
                           "order by xact_start nulls last, pid"),
            {}, table, errors)) {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return false;
    }
    // The list is cleared only after a successful query, so a failure leaves the caller's list as
    // it was.
    sessions.clear();
    // A null transaction age, meaning no open transaction, is stored as -1.
    for (const QList<platform::Variant>& row : std::as_const(table.rows))
        sessions.append({row[0].toInt32(), textOf(row[1]), textOf(row[2]), textOf(row[3]),
                         row[4].isNull() ? -1 : row[4].int64Value(), row[5].toBool()});
    return true;
}

bool DataServer::endDatabaseSession(int pid, QString* error)
{
    if (!isPostgres(*m_backend, error))
        return false;
    platform::DataTable table;
    QStringList errors;
    // The pid filter keeps the caller's own session from ever being ended.
    if (!m_backend->query(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                         "where datname = current_database() and pid = $1 "
                                         "and pid <> pg_backend_pid()"),
                          {QString::number(pid)}, table, errors)) {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return false;
    }
    // No row means no other session with that pid on this database.
    if (table.rows.isEmpty()) {
        if (error)
            *error = ServerText::tr("这个数据库上没有进程 %1 的其他会话").arg(pid);
        return false;
    }
    if (!table.rows.first().first().toBool()) {
        if (error)
            *error = ServerText::tr("进程 %1 的会话没有结束").arg(pid);
        return false;
    }
    return true;
}

} // namespace server

/*
 * Keeps the benchmark's databases by name in one of two ways: SQLite files in a temporary folder,
 * or PostgreSQL databases that are created, copied from a template and dropped by statements sent
 * through runOnPostgres to the server URI's own database. Callers pass only names and get from
 * location what the data server should open. On PostgreSQL each name is prefixed with this
 * process's id, and every database created or copied is recorded so that the destructor can drop
 * it.
 */
#include "BenchDatabases.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <libpq-fe.h>

namespace {

class SqliteDatabases : public BenchDatabases {
public:
    QString kind() const override { return QStringLiteral("sqlite"); }
    QString location(const QString& name) const override
    {
        return m_folder.filePath(name + QStringLiteral(".db"));
    }
    bool create(const QString& name, QString&) override
    {
        // Nothing is created here. Removing any earlier file and its side files leaves the path
        // free for whoever opens it next.
        remove(name);
        return true;
    }
    bool copy(const QString& source, const QString& target, QString& error) override
    {
        // QFile::copy does not overwrite an existing target, so any old target is removed first.
        remove(target);
        if (QFile::copy(location(source), location(target)))
            return true;
        error = QStringLiteral("cannot copy %1").arg(location(source));
        return false;
    }
    void remove(const QString& name) override
    {
        // The write-ahead log and shared-memory files go too, so a new file of that name does not
        // pick up a stale log.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(location(name) + QLatin1String(suffix));
    }
    bool tidy(const QString&, QString&) override { return true; }

private:
    QTemporaryDir m_folder;
};

class PostgresDatabases : public BenchDatabases {
public:
    explicit PostgresDatabases(const QString& serverUri) : m_serverUri(serverUri) {}
    ~PostgresDatabases() override
    {
        for (const QString& name : std::as_const(m_made))
            remove(name);
    }

    QString kind() const override { return QStringLiteral("postgresql"); }
    QString location(const QString& name) const override
    {
        QUrl url(m_serverUri);
        url.setPath(QLatin1Char('/') + databaseName(name));
        return url.toString();
    }
    bool create(const QString& name, QString& error) override
    {
        // With (force) ends any sessions still connected to the old database so that it can be
        // dropped. The name is recorded before create runs, so the destructor drops it whatever
        // create's outcome; made always returns true so the chain continues.
        return runOnPostgres(m_serverUri,
                             "drop database if exists " + databaseName(name) + " with (force)",
                             error) &&
               made(name) &&
               runOnPostgres(m_serverUri, "create database " + databaseName(name), error);
    }
    bool copy(const QString& source, const QString& target, QString& error) override
    {
        // The template clause makes target a copy of source.
        return runOnPostgres(m_serverUri,
                             "drop database if exists " + databaseName(target) + " with (force)",
                             error) &&
               made(target) &&
               runOnPostgres(m_serverUri,
                             "create database " + databaseName(target) + " template " +
                                 databaseName(source),
                             error);
    }
    void remove(const QString& name) override
    {
        QString ignored;
        runOnPostgres(m_serverUri,
                      "drop database if exists " + databaseName(name) + " with (force)", ignored);
        m_made.removeAll(name);
    }
    bool tidy(const QString& name, QString& error) override
    {
        // The statistics a database of that size would have from autovacuum.
        return runOnPostgres(location(name), QStringLiteral("vacuum analyze"), error);
    }

private:
    // Names of this process's own: two runs on one server do not meet.
    static QString databaseName(const QString& name)
    {
        return QStringLiteral("nelvo_bench_%1_%2")
            .arg(QCoreApplication::applicationPid())
            .arg(name);
    }
    bool made(const QString& name)
    {
        if (!m_made.contains(name))
            m_made.append(name);
        return true;
    }
    QString m_serverUri;
    QStringList m_made;
};

} // namespace

bool runOnPostgres(const QString& uri, const QString& sql, QString& error)
{
    // PQconnectdb returns a connection object even when connecting fails. That is why PQfinish
    // runs on both paths and the error message is read from it.
    PGconn* connection = PQconnectdb(uri.toUtf8().constData());
    bool ok = PQstatus(connection) == CONNECTION_OK;
    if (ok) {
        // Notices ("does not exist, skipping") are of no use here.
        PQsetNoticeProcessor(
            connection, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        // Only PGRES_COMMAND_OK counts. A statement that returns rows gives PGRES_TUPLES_OK and is
        // reported as a failure.
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok)
        error = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    PQfinish(connection);
    return ok;
}

std::unique_ptr<BenchDatabases> BenchDatabases::sqlite()
{
    return std::make_unique<SqliteDatabases>();
}

std::unique_ptr<BenchDatabases> BenchDatabases::postgres(const QString& serverUri)
{
    return std::make_unique<PostgresDatabases>(serverUri);
}

// The floor on SQLite: the C API on the database file, as the floors always used it. With the
// trail, changes go through the data server's own SQLite connection, which registers what the
// trail's triggers call (the batch, its rows, the rules) and records the batch text.
#include "FloorDatabase.h"

#include "server/SqliteBackend.h"

#include <sqlite3.h>

namespace {

// The operator the benchmark's window is opened for.
constexpr char OperatorCode[] = "0001";

// Reads always use its own sqlite3 connection. With the trail, writes go through a data-server
// backend opened on the same file with the operator set. Without the trail, writes go through
// begin immediate and commit on its own connection. Every error becomes a FloorError.
class SqliteFloorDatabase : public FloorDatabase {
public:
    SqliteFloorDatabase(const QString& path, bool withTrail)
    {
        if (withTrail) {
            QString error;
            // The backend opens before the floor's own connection. A failed open reports the open
            // error, and a failed setOperator reports its joined messages.
            m_trail = server::SqliteBackend::open(path, server::SqliteBackend::Mode::Open, &error);
            QStringList errors;
            if (!m_trail || !m_trail->setOperator(QLatin1String(OperatorCode), errors))
                throw FloorError(m_trail ? errors.join(u'\n') : error);
        }
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw FloorError(QStringLiteral("cannot open %1").arg(path));
        // SQLite enforces foreign keys per connection, so they are turned on here. The journal
        // mode is switched to write-ahead logging for the file.
        run("pragma foreign_keys=on; pragma journal_mode=wal");
    }
    ~SqliteFloorDatabase() override { sqlite3_close(m_db); }

    Rows query(const QString& sql) override
    {
        Rows rows;
        forEachRow(sql, [&rows](sqlite3_stmt* statement) {
            const int columns = sqlite3_column_count(statement);
            QStringList row;
            row.reserve(columns);
            for (int column = 0; column < columns; ++column)
                row.append(columnText(statement, column));
            rows.append(row);
        });
        return rows;
    }

    QStringList lines(const QString& sql, int codeColumn, int nameColumn) override
    {
        QStringList result;
        forEachRow(sql, [&](sqlite3_stmt* statement) {
            result.append(columnText(statement, codeColumn) + u' ' +
                          columnText(statement, nameColumn));
        });
        return result;
    }

    // With the trail, the backend's executeBatch gets the batch and the statement that records its
    // text, bound to the batch. The floor's own connection takes no part in that write.
    void execute(const QString& batch) override
    {
        if (m_trail) {
            const server::BoundStatement closing{m_trail->batchTextStatement(), {batch}};
            QStringList errors;
            if (!m_trail->executeBatch(batch, &closing, errors))
                throw FloorError(errors.join(u'\n'));
            return;
        }
        // begin immediate takes the write lock when the transaction starts, not at its first
        // write.
        run("begin immediate");
        run(batch.toUtf8().constData());
        run("commit");
    }

private:
    // sqlite3_exec runs every statement in the text in turn. Its message, when it gives one, is
    // copied and then freed with sqlite3_free; otherwise the connection's last error is used.
    void run(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return;
        const QString error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        throw FloorError(error);
    }

    static QString columnText(sqlite3_stmt* statement, int column)
    {
        // The text is fetched before its byte count, the order SQLite needs for the count to match
        // that text. A NULL column reads as an empty string.
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    }

    // Prepares only the first statement in sql and calls row once per result row. The statement is
    // finalized before checking how stepping ended, and any end other than SQLITE_DONE throws with
    // the connection's message.
    template <typename Row> void forEachRow(const QString& sql, Row row)
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) !=
            SQLITE_OK)
            throw FloorError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw FloorError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    sqlite3* m_db = nullptr;
    std::unique_ptr<server::SqliteBackend> m_trail; // null: no trail
};

} // namespace

std::unique_ptr<FloorDatabase> openSqliteFloor(const QString& path, bool withTrail)
{
    return std::make_unique<SqliteFloorDatabase>(path, withTrail);
}

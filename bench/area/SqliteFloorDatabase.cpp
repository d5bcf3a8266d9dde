// The floor on SQLite: the C API on the database file, as the floors always used it.
#include "FloorDatabase.h"

#include "server/SqliteBackend.h"

#include <QUuid>
#include <sqlite3.h>

namespace {

// The operator the benchmark's window is opened for.
constexpr char OperatorCode[] = "0001";

class SqliteFloorDatabase : public FloorDatabase {
public:
    SqliteFloorDatabase(const QString& path, bool withTrail)
    {
        if (withTrail) {
            // The data server's statement that records a batch's text (read before the
            // floor's own connection opens).
            QString error;
            const auto backend =
                server::SqliteBackend::open(path, server::SqliteBackend::Mode::Open, &error);
            if (!backend)
                throw FloorError(error);
            m_batchTextStatement = backend->batchTextStatement().toUtf8();
        }
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw FloorError(QStringLiteral("cannot open %1").arg(path));
        run("pragma foreign_keys=on; pragma journal_mode=wal");
        if (withTrail)
            registerTrailFunctions();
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

    void execute(const QString& batch) override
    {
        m_transaction = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        run("begin immediate");
        const QByteArray text = batch.toUtf8();
        run(text.constData());
        if (!m_batchTextStatement.isEmpty())
            recordBatchText(text);
        run("commit");
    }

private:
    // What the trail's triggers read, registered as the data server registers it.
    void registerTrailFunctions()
    {
        const auto text = [](sqlite3_context* context, int, sqlite3_value**) {
            const auto* value = static_cast<const QByteArray*>(sqlite3_user_data(context));
            sqlite3_result_text(context, value->constData(), int(value->size()), SQLITE_TRANSIENT);
        };
        sqlite3_create_function_v2(m_db, "nelvo_operator", 0, SQLITE_UTF8, &m_operator, text,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(m_db, "nelvo_txn", 0, SQLITE_UTF8, &m_transaction, text, nullptr,
                                   nullptr, nullptr);
    }

    void recordBatchText(const QByteArray& text)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, m_batchTextStatement.constData(),
                               int(m_batchTextStatement.size()), &statement, nullptr) != SQLITE_OK)
            throw FloorError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        const int step = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw FloorError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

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
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    }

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
    QByteArray m_batchTextStatement; // empty: no trail
    QByteArray m_operator = OperatorCode;
    QByteArray m_transaction; // unique to the open transaction: its trail batch
};

} // namespace

std::unique_ptr<FloorDatabase> openSqliteFloor(const QString& path, bool withTrail)
{
    return std::make_unique<SqliteFloorDatabase>(path, withTrail);
}

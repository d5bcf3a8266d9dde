// The floor on PostgreSQL: libpq on a connection of its own, one PQexec per text as the
// data server sends it.
#include "FloorDatabase.h"

#include "server/PostgresBackend.h"

#include <libpq-fe.h>
#include <utility>

namespace {

// Holds one libpq connection. Every statement goes through run, and through check, which throws
// FloorError with the connection's message on any status other than command-ok or tuples-ok.
// Result clears each PGresult when it leaves scope, also when check throws.
class PostgresFloorDatabase : public FloorDatabase {
public:
    PostgresFloorDatabase(const QString& uri, bool withTrail)
    {
        // A data-server backend connects only to hand over the text of its statement that records
        // a batch. The backend goes out of scope at the end of this block, and only that text is
        // kept.
        if (withTrail) {
            // The data server's statement that records a batch's text.
            QString error;
            const auto backend = server::PostgresBackend::connect(uri, {}, {}, &error);
            if (!backend)
                throw FloorError(error);
            m_batchTextStatement = backend->batchTextStatement().toUtf8();
        }
        // PQconnectdb returns a connection object even when connecting fails, so only PQstatus
        // tells whether it worked.
        m_connection = PQconnectdb(uri.toUtf8().constData());
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw FloorError(QString::fromUtf8(PQerrorMessage(m_connection)));
        PQsetClientEncoding(m_connection, "UTF8");
        // Backslashes in string literals stay literal, and notices below warning level are not
        // sent to the client.
        run("set standard_conforming_strings = on; set client_min_messages = warning");
        // The operator the trail's triggers record, set as the data server sets it.
        if (withTrail)
            run("select set_config('nelvo.operator', '0001', false)");
    }
    ~PostgresFloorDatabase() override { PQfinish(m_connection); }

    Rows query(const QString& sql) override
    {
        const Result result = run(sql.toUtf8().constData());
        const int columns = PQnfields(result.handle);
        const int count = PQntuples(result.handle);
        Rows rows;
        rows.reserve(count);
        for (int row = 0; row < count; ++row) {
            QStringList cells;
            cells.reserve(columns);
            for (int column = 0; column < columns; ++column)
                cells.append(cell(result.handle, row, column));
            rows.append(cells);
        }
        return rows;
    }

    // Joins two cells of each row with one space, so code X1 and name Bay give "X1 Bay".
    QStringList lines(const QString& sql, int codeColumn, int nameColumn) override
    {
        const Result result = run(sql.toUtf8().constData());
        const int count = PQntuples(result.handle);
        QStringList lines;
        lines.reserve(count);
        for (int row = 0; row < count; ++row)
            lines.append(cell(result.handle, row, codeColumn) + u' ' +
                         cell(result.handle, row, nameColumn));
        return lines;
    }

    // The batch runs between begin and commit on this one connection. With the trail, the
    // recording statement also runs there, with the batch text as its only parameter, so the text
    // commits together with the batch's changes.
    void execute(const QString& batch) override
    {
        run("begin");
        const QByteArray text = batch.toUtf8();
        run(text.constData());
        if (!m_batchTextStatement.isEmpty()) {
            const char* values[] = {text.constData()};
            check(Result(PQexecParams(m_connection, m_batchTextStatement.constData(), 1, nullptr,
                                      values, nullptr, nullptr, 0)));
        }
        run("commit");
    }

private:
    // The move constructor nulls the source, so a Result passed into check and returned from it
    // clears its PGresult once.
    struct Result {
        PGresult* handle;
        explicit Result(PGresult* result) : handle(result) {}
        Result(Result&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
        ~Result() { PQclear(handle); }
    };

    static QString cell(PGresult* result, int row, int column)
    {
        // The byte length comes from PQgetlength, so decoding does not depend on the terminator. A
        // NULL cell comes back from libpq as an empty string.
        return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }

    Result check(Result result)
    {
        const ExecStatusType status = PQresultStatus(result.handle);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw FloorError(QString::fromUtf8(PQerrorMessage(m_connection)));
        return result;
    }

    Result run(const char* sql) { return check(Result(PQexec(m_connection, sql))); }

    PGconn* m_connection = nullptr;
    QByteArray m_batchTextStatement; // empty: no trail
};

} // namespace

std::unique_ptr<FloorDatabase> openPostgresFloor(const QString& uri, bool withTrail)
{
    return std::make_unique<PostgresFloorDatabase>(uri, withTrail);
}

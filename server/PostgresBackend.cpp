#include "PostgresBackend.h"

#include "PostgresStatements.h"
#include "ServerText.h"
#include "SqlLiteral.h"
#include "Utf8Text.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdlib>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace server {

namespace {

// Type ids of the built-in types (pg_type.oid) that map to typed values.
enum TypeId : Oid {
    BoolType = 16,
    ByteaType = 17,
    Int8Type = 20,
    Int2Type = 21,
    Int4Type = 23,
    Float4Type = 700,
    Float8Type = 701,
};

// Owns one result.
struct Result {
    PGresult* handle;
    explicit Result(PGresult* result) : handle(result) {}
    ~Result() { PQclear(handle); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ExecStatusType status() const { return handle ? PQresultStatus(handle) : PGRES_FATAL_ERROR; }
};

platform::Variant fieldValue(PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return platform::Variant::null();
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case Int2Type:
    case Int4Type:
    case Int8Type:
        return platform::Variant(static_cast<int64_t>(QByteArray(text, length).toLongLong()));
    case Float4Type:
    case Float8Type:
        return platform::Variant(QByteArray(text, length).toDouble());
    case BoolType:
        return platform::Variant(text[0] == 't');
    case ByteaType: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        platform::Variant value(QByteArray(reinterpret_cast<const char*>(bytes), int(size)));
        PQfreemem(bytes);
        return value;
    }
    default: // numeric, text, dates and everything else travel as text
        return platform::Variant(QString::fromUtf8(text, length));
    }
}

// The cell as it goes into a packet: the same conversion as fieldValue, written straight
// from libpq's text (which ends in a NUL).
void appendField(platform::PacketWriter& writer, PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column)) {
        writer.appendNull();
        return;
    }
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case Int2Type:
    case Int4Type:
    case Int8Type:
        writer.appendInteger(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
        break;
    case Float4Type:
    case Float8Type:
        writer.appendDouble(QByteArray::fromRawData(text, length).toDouble());
        break;
    case BoolType:
        writer.appendBool(text[0] == 't');
        break;
    case ByteaType: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        writer.appendBytes(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        break;
    }
    default:
        writer.appendUtf8(text, length);
    }
}

QStringList columnNames(PGresult* result)
{
    QStringList names;
    const int columns = PQnfields(result);
    names.reserve(columns);
    for (int column = 0; column < columns; ++column)
        names << QString::fromUtf8(PQfname(result, column));
    return names;
}

platform::DataTable tableOf(PGresult* result)
{
    platform::DataTable table;
    const int columns = PQnfields(result);
    for (int column = 0; column < columns; ++column)
        table.columns << QString::fromUtf8(PQfname(result, column));
    const int rows = PQntuples(result);
    table.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QList<platform::Variant> values;
        values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            values << fieldValue(result, row, column);
        table.rows << values;
    }
    return table;
}

// Runs one statement with parameters bound as text to $1, $2, ...
PGresult* execWithParameters(PGconn* connection, const QString& sql, const QStringList& parameters)
{
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    for (const QString& parameter : parameters)
        values.push_back(exactUtf8(parameter));
    for (const QByteArray& value : values)
        pointers.push_back(value.constData());
    return PQexecParams(connection, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                        pointers.data(), nullptr, nullptr, 0);
}

// Sends one statement with parameters bound as text; false when it could not be sent.
bool sendWithParameters(PGconn* connection, const QByteArray& sql, const QStringList& parameters)
{
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    for (const QString& parameter : parameters)
        values.push_back(parameter.toUtf8());
    for (const QByteArray& value : values)
        pointers.push_back(value.constData());
    return PQsendQueryParams(connection, sql.constData(), int(pointers.size()), nullptr,
                             pointers.data(), nullptr, nullptr, 0) == 1;
}

// Made at every connection, whatever the database's defaults: a backslash in a literal is
// an ordinary character (texts escape only their quotes, by doubling them), and notices
// (e.g. "relation already exists, skipping") are of no use to the caller.
constexpr const char* SessionSettings =
    "set standard_conforming_strings = on; set client_min_messages = warning";

} // namespace

std::unique_ptr<PostgresBackend> PostgresBackend::connect(const QString& uri,
                                                          const QString& password,
                                                          const PostgresSessionSettings& settings,
                                                          QString* error, bool* needsPassword)
{
    // The URI is expanded in place of dbname; the keywords after it override the URI's: the
    // password keeps out of any text that names the connection, and application_name
    // names program, version and operator to whoever lists the server's sessions.
    const QByteArray uriBytes = uri.toUtf8();
    const QByteArray nameBytes = settings.applicationName.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    const char* keywords[] = {"dbname", "application_name",
                              password.isEmpty() ? nullptr : "password", nullptr};
    const char* values[] = {uriBytes.constData(), nameBytes.constData(), passwordBytes.constData(),
                            nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        if (needsPassword)
            *needsPassword = PQconnectionNeedsPassword(connection);
        if (error)
            *error = ServerText::tr("无法连接数据库服务器：%1")
                         .arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
        PQfinish(connection);
        return nullptr;
    }
    std::unique_ptr<PostgresBackend> backend(new PostgresBackend(connection));
    backend->m_settings = settings;
    QStringList errors;
    if (!backend->applySessionSettings(errors)) {
        if (error)
            *error = errors.value(0);
        return nullptr;
    }
    return backend;
}

bool PostgresBackend::applySessionSettings(QStringList& errors)
{
    PQsetClientEncoding(m_connection, "UTF8");
    // Nothing more for the session: a transaction-mode pooler would hand a session setting
    // on to other clients; what a transaction needs is set inside it (limitsStatement).
    return runPlain(SessionSettings, errors);
}

bool PostgresBackend::setOperator(const QString& operatorCode, QStringList& errors)
{
    (void)errors;
    m_operator = operatorCode;
    return true;
}

QByteArray PostgresBackend::limitsStatement() const
{
    QByteArray sql = QByteArrayLiteral("select set_config('lock_timeout', '") +
                     PostgresLimits::LockTimeout +
                     QByteArrayLiteral("', true), set_config('statement_timeout', '") +
                     (m_settings.ownerWork ? "0" : PostgresLimits::ClientStatementTimeout) +
                     QByteArrayLiteral("', true)");
    // The operator the trail records for the owner's work, set inside the transaction like
    // the limits: a pooler may give each transaction another server session. The trail
    // takes it only from the owner; a clerk's changes are recorded as its login's employee.
    sql += ", set_config('nelvo.operator', " + sqlLiteral(m_operator).toUtf8() + ", true)";
    if (m_settings.readOnly)
        sql += QByteArrayLiteral(", set_config('transaction_read_only', 'on', true)");
    return sql;
}

bool PostgresBackend::beginWithLimits(QStringList& errors)
{
    if (runPlain(QByteArrayLiteral("begin; ") + limitsStatement(), errors))
        return true;
    rollback();
    return false;
}

PostgresBackend::~PostgresBackend()
{
    PQfinish(m_connection);
}

void PostgresBackend::describeFailure(PGresult* result, const QString& text, QStringList& errors,
                                      int skipped) const
{
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : "").trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
    if (message.isEmpty())
        message = ServerText::tr("数据库没有给出原因的错误");
    errors = {message};
    m_lastSqlState =
        result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    if (result) {
        if (const char* position = PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION))
            errors << ServerText::tr("位置：第 %1 个字符").arg(std::atoi(position) - skipped);
    }
    if (!text.isEmpty())
        errors << text.trimmed();
}

bool PostgresBackend::runPlain(const QByteArray& sql, QStringList& errors)
{
    Result result(PQexec(m_connection, sql.constData()));
    if (result.status() == PGRES_COMMAND_OK || result.status() == PGRES_TUPLES_OK)
        return true;
    describeFailure(result.handle, QString::fromUtf8(sql), errors);
    return false;
}

bool PostgresBackend::runBound(const BoundStatement& bound, QStringList& errors)
{
    Result result(execWithParameters(m_connection, bound.sql, bound.parameters));
    if (result.status() == PGRES_COMMAND_OK || result.status() == PGRES_TUPLES_OK)
        return true;
    describeFailure(result.handle, bound.sql, errors);
    return false;
}

void PostgresBackend::reconnectWhenLost()
{
    // A server restart or a failover breaks the connection; the next call connects again,
    // with a multi-host URI to whichever host now takes writes (the call that met the
    // broken connection has failed and is not repeated).
    if (connectionLost()) {
        m_lastSqlState.clear();
        PQreset(m_connection);
        // The new session starts from the database's defaults again.
        if (PQstatus(m_connection) == CONNECTION_OK) {
            QStringList ignored;
            applySessionSettings(ignored);
        }
    }
}

PGresult* PostgresBackend::execWithLimits(const QString& sql, const QStringList& parameters,
                                          int& skipped)
{
    skipped = 0;
    if (!parameters.isEmpty()) {
        // Bound parameters need the single-statement PQexecParams: its own transaction.
        QStringList errors;
        if (!beginWithLimits(errors))
            return nullptr;
        PGresult* result = execWithParameters(m_connection, sql, parameters);
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
        PGresult* end = PQexec(m_connection, ok ? "commit" : "rollback");
        if (ok && PQresultStatus(end) != PGRES_COMMAND_OK) {
            PQclear(result); // the commit failed: nothing of it holds
            return end;
        }
        PQclear(end);
        return result;
    }
    // The limits go before the text in the same message: the statements of one message are
    // one transaction, and the whole costs one round trip.
    const QByteArray prefix = limitsStatement() + ";\n";
    skipped = int(QString::fromUtf8(prefix).size());
    if (!PQsendQuery(m_connection, (prefix + sql.toUtf8()).constData()))
        return nullptr;
    PGresult* last = nullptr;
    int results = 0;
    while (PGresult* next = PQgetResult(m_connection)) {
        ++results;
        PQclear(last); // a failure ends the text: it is always the last result
        last = next;
    }
    if (results == 1 && PQresultStatus(last) == PGRES_TUPLES_OK) {
        // Only the limits ran: the text held no statement.
        PQclear(last);
        return PQmakeEmptyPGresult(m_connection, PGRES_EMPTY_QUERY);
    }
    return last;
}

bool PostgresBackend::query(const QString& sql, const QStringList& parameters,
                            platform::DataTable& table, QStringList& errors)
{
    reconnectWhenLost();
    int skipped = 0;
    // PQexec runs a multi-statement text and answers the last statement's result; bound
    // parameters need the single-statement PQexecParams.
    Result result(PQtransactionStatus(m_connection) == PQTRANS_IDLE
                      ? execWithLimits(sql, parameters, skipped)
                  : parameters.isEmpty() ? PQexec(m_connection, sql.toUtf8().constData())
                                         : execWithParameters(m_connection, sql, parameters));
    switch (result.status()) {
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        table = tableOf(result.handle);
        return true;
    case PGRES_EMPTY_QUERY:
        errors = {ServerText::tr("查询语句为空")};
        return false;
    default:
        describeFailure(result.handle, sql, errors, skipped);
        if (lastFailureWasLockWait())
            nameLockHolders(errors);
        return false;
    }
}

bool PostgresBackend::queryPacket(const QString& sql, const QStringList& parameters,
                                  QByteArray& packet, QStringList& errors)
{
    reconnectWhenLost();
    const QList<QByteArray> statements = splitPostgresStatements(sql.toUtf8());
    if (statements.isEmpty()) {
        errors = {ServerText::tr("查询语句为空")};
        return false;
    }
    if (!parameters.isEmpty() && statements.size() > 1) {
        errors = {ServerText::tr("带参数的查询只能有一条语句"), sql};
        return false;
    }
    // A client's query may only read: it runs in a read-only transaction whose snapshot is
    // taken before the text runs (so that no statement of it can make it read-write), and
    // which is rolled back afterwards, undoing any setting the text made.
    const bool readOnly = m_clientRules && PQtransactionStatus(m_connection) == PQTRANS_IDLE;
    if (readOnly && statements.size() == 1) {
        if (streamReadOnly(statements.first(), parameters, packet, errors))
            return true;
        if (lastFailureWasLockWait())
            nameLockHolders(errors);
        return false;
    }
    if (readOnly && !runPlain("begin read only; " + limitsStatement(), errors))
        return false;
    const bool ok = runStatements(statements, parameters, readOnly, packet, errors);
    if (!ok && lastFailureWasLockWait())
        nameLockHolders(errors); // rolls back what is still open
    if (readOnly && PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        QStringList ignored;
        runPlain("rollback", ignored);
    }
    return ok;
}

bool PostgresBackend::runStatements(const QList<QByteArray>& statements,
                                    const QStringList& parameters, bool readOnly,
                                    QByteArray& packet, QStringList& errors)
{
    for (qsizetype index = 0; index < statements.size(); ++index) {
        const QByteArray& statement = statements[index];
        if (index + 1 == statements.size()) {
            if (!streamRows(statement, parameters, packet, errors))
                return false;
        } else {
            // The rows of every statement but the last are not answered.
            Result result(PQexecParams(m_connection, statement.constData(), 0, nullptr, nullptr,
                                       nullptr, nullptr, 0));
            const ExecStatusType status = result.status();
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
                status != PGRES_EMPTY_QUERY) {
                describeFailure(result.handle, QString::fromUtf8(statement), errors);
                return false;
            }
        }
        if (readOnly && PQtransactionStatus(m_connection) == PQTRANS_IDLE) {
            // The statement ended the read-only transaction: what follows would run outside
            // it, and a setting it made has been kept; the session's own come back.
            errors = {ServerText::tr("查询中不能包含事务控制语句"),
                      QString::fromUtf8(statement).trimmed()};
            QStringList ignored;
            applySessionSettings(ignored);
            return false;
        }
    }
    return true;
}

bool PostgresBackend::streamRows(const QByteArray& statement, const QStringList& parameters,
                                 QByteArray& packet, QStringList& errors)
{
    if (!sendWithParameters(m_connection, statement, parameters)) {
        describeFailure(nullptr, QString::fromUtf8(statement), errors);
        return false;
    }
    PQsetSingleRowMode(m_connection);
    return readRows(statement, packet, errors);
}

bool PostgresBackend::streamReadOnly(const QByteArray& statement, const QStringList& parameters,
                                     QByteArray& packet, QStringList& errors)
{
    // One round trip: the transaction, its snapshot, the statement and the rollback go
    // together in a pipeline. After a failure the server skips the rest up to the sync.
    if (PQenterPipelineMode(m_connection) != 1) {
        describeFailure(nullptr, QString::fromUtf8(statement), errors);
        return false;
    }
    const bool sent = sendWithParameters(m_connection, "begin read only", {}) &&
                      sendWithParameters(m_connection, limitsStatement(), {}) &&
                      sendWithParameters(m_connection, statement, parameters) &&
                      sendWithParameters(m_connection, "rollback", {}) &&
                      PQpipelineSync(m_connection) == 1;
    if (!sent) {
        describeFailure(nullptr, QString::fromUtf8(statement), errors);
        PQexitPipelineMode(m_connection);
        return false;
    }
    QStringList failure;
    const auto skipResults = [this, &failure](const char* sql) {
        while (PGresult* handle = PQgetResult(m_connection)) {
            const Result result(handle);
            const ExecStatusType status = PQresultStatus(handle);
            if (failure.isEmpty() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
                status != PGRES_PIPELINE_ABORTED)
                describeFailure(handle, QString::fromLatin1(sql), failure);
        }
    };
    skipResults("begin read only");
    skipResults("limits");
    PQsetSingleRowMode(m_connection);
    const bool read = readRows(statement, packet, failure.isEmpty() ? errors : failure);
    skipResults("rollback");
    while (PGresult* handle = PQgetResult(m_connection)) { // up to the sync
        const ExecStatusType status = PQresultStatus(handle);
        PQclear(handle);
        if (status == PGRES_PIPELINE_SYNC)
            break;
    }
    PQexitPipelineMode(m_connection);
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        QStringList ignored;
        runPlain("rollback", ignored);
    }
    if (!failure.isEmpty()) {
        errors = failure;
        return false;
    }
    return read;
}

bool PostgresBackend::readRows(const QByteArray& statement, QByteArray& packet, QStringList& errors)
{
    std::optional<platform::PacketWriter> writer;
    bool failed = false;
    bool empty = false;
    // Every result is read, also after a failure, so that the connection is ready again.
    while (PGresult* handle = PQgetResult(m_connection)) {
        const Result result(handle);
        switch (PQresultStatus(handle)) {
        case PGRES_SINGLE_TUPLE: // one row
        case PGRES_TUPLES_OK:    // the end of the rows (or all of them), or no rows at all
        case PGRES_COMMAND_OK:
            if (failed)
                break;
            if (!writer)
                writer.emplace(columnNames(handle));
            for (int row = 0, rows = PQntuples(handle); row < rows; ++row) {
                writer->beginRow();
                for (int column = 0, columns = PQnfields(handle); column < columns; ++column)
                    appendField(*writer, handle, row, column);
            }
            break;
        case PGRES_EMPTY_QUERY:
            empty = true;
            break;
        default:
            if (!failed)
                describeFailure(handle, QString::fromUtf8(statement), errors);
            failed = true;
            writer.reset();
        }
    }
    if (failed)
        return false;
    if (empty || !writer) {
        errors = {ServerText::tr("查询语句为空")};
        return false;
    }
    packet = writer->finish();
    return true;
}

bool PostgresBackend::executeBatch(const QString& text, const BoundStatement* closing,
                                   QStringList& errors)
{
    if (text.trimmed().isEmpty())
        return true;
    reconnectWhenLost();
    m_lostAtCommit = false;
    if (!beginWithLimits(errors))
        return false;
    Result result(PQexec(m_connection, exactUtf8(text).constData()));
    const ExecStatusType status = result.status();
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        describeFailure(result.handle, text, errors);
        // After a failure inside an explicit transaction the connection refuses every
        // statement until the transaction is rolled back.
        QStringList ignored;
        runPlain("rollback", ignored);
        if (lastFailureWasLockWait())
            nameLockHolders(errors);
        return false;
    }
    if (PQtransactionStatus(m_connection) != PQTRANS_INTRANS) {
        // The text committed or undid the transaction itself: the batch was not atomic.
        errors = {ServerText::tr("批处理中不能包含事务控制语句"), text.trimmed()};
        QStringList ignored;
        runPlain("rollback", ignored);
        return false;
    }
    // An empty query result means the text held no statement at all.
    if (closing && status != PGRES_EMPTY_QUERY && !runBound(*closing, errors)) {
        QStringList ignored;
        runPlain("rollback", ignored);
        return false;
    }
    if (runPlain("commit", errors))
        return true;
    m_lostAtCommit = connectionLost();
    return false;
}

QString PostgresBackend::serverNode() const
{
    if (PQstatus(m_connection) != CONNECTION_OK)
        return {};
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(PQhost(m_connection)),
                                       QString::fromUtf8(PQport(m_connection)));
}

bool PostgresBackend::connectionLost() const
{
    // A server shutting down (a planned switchover, a restart) ends the session with an
    // error before libpq notices the closed connection.
    return PQstatus(m_connection) == CONNECTION_BAD || m_lastSqlState.startsWith("08") ||
           m_lastSqlState == "57P01" || m_lastSqlState == "57P02" || m_lastSqlState == "57P03";
}

bool PostgresBackend::commitOutcomeUnknown() const
{
    return m_lostAtCommit;
}

bool PostgresBackend::lastFailureMayBeRetried() const
{
    // deadlock_detected and serialization_failure: the server rolled the transaction back.
    return m_lastSqlState == "40P01" || m_lastSqlState == "40001";
}

bool PostgresBackend::lastFailureWasMissingRight() const
{
    return m_lastSqlState == "42501"; // insufficient_privilege
}

bool PostgresBackend::lastFailureWasLockWait() const
{
    // lock_not_available (lock_timeout), query_canceled (statement_timeout while waiting).
    return m_lastSqlState == "55P03" || m_lastSqlState == "57014";
}

void PostgresBackend::nameLockHolders(QStringList& errors)
{
    const QByteArray sqlState = m_lastSqlState;
    rollback();
    int skipped = 0;
    Result result(execWithLimits(QStringLiteral("select login, pid, application, "
                                                "to_char(since, 'YYYY-MM-DD HH24:MI:SS') "
                                                "from nelvo_lock_holders()"),
                                 {}, skipped));
    m_lastSqlState = sqlState;
    QStringList holders;
    if (result.status() == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result.handle); ++row) {
            const auto field = [&](int column) {
                return QString::fromUtf8(PQgetvalue(result.handle, row, column));
            };
            holders
                << (PQgetisnull(result.handle, row, 3)
                        ? ServerText::tr("登录 %1，进程 %2（%3）").arg(field(0), field(1), field(2))
                        : ServerText::tr("登录 %1，进程 %2，事务开始于 %4（%3）")
                              .arg(field(0), field(1), field(2), field(3)));
        }
    }
    if (!holders.isEmpty())
        errors.prepend(ServerText::tr("等待其他会话释放锁超时，操作未完成。占用数据的会话：%1。"
                                      "请稍后再试，或请管理员用 nelvo-admin sessions 查看")
                           //: Between two sessions in the list above.
                           .arg(holders.join(ServerText::tr("；"))));
    else if (sqlState == "55P03")
        errors.prepend(ServerText::tr("等待其他会话释放锁超时，操作未完成，请稍后再试"));
}

namespace {

QString resourceText(const QString& name, QStringList& errors)
{
    QFile file(QStringLiteral(":/nelvo/server/schema/") + name);
    if (file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(file.readAll());
    errors = {ServerText::tr("缺少数据库结构脚本 %1").arg(name)};
    return {};
}

} // namespace

namespace {

// A role name made of a fixed prefix and the database's name: lower case, every other
// character an underscore, at most 63 bytes (PostgreSQL's limit).
QString roleForDatabase(const char* prefix, const QString& database)
{
    QString name = QLatin1String(prefix);
    for (const QChar c : database.toLower())
        name += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : QChar(u'_');
    return name.left(63);
}

} // namespace

void PostgresBackend::setOwnership(const QString& owner, bool adoptClerkRole)
{
    m_owner = owner;
    m_adoptClerkRole = adoptClerkRole;
}

bool PostgresBackend::initialize(const QString& clerkRole, QStringList& errors)
{
    platform::DataTable facts;
    if (!query(QStringLiteral(
                   "select current_database(), current_schema(), quote_ident(current_schema()), "
                   "current_user::text, (select rolsuper from pg_roles where rolname = "
                   "current_user), o.rolname::text, o.rolsuper from pg_database d join pg_roles o "
                   "on o.oid = d.datdba where d.datname = current_database()"),
               {}, facts, errors))
        return false;
    const QList<platform::Variant>& fact = facts.rows.value(0);
    if (fact.size() < 7 || fact[1].isNull()) {
        errors = {ServerText::tr("没有可用的模式：search_path 中的模式都不存在")};
        return false;
    }
    const QString database = fact[0].toText();
    m_clerkRole =
        clerkRole.isEmpty() ? roleForDatabase(DefaultClerkRolePrefix, database) : clerkRole;
    // The objects' owner: the one named, else whoever runs init; a superuser gives them to
    // the database's owner, or, when that is a superuser too, to a role init makes for it.
    QString owner = m_owner;
    bool makeOwner = false;
    if (owner.isEmpty() && !fact[4].toBool())
        owner = fact[3].toText();
    else if (owner.isEmpty() && !fact[6].toBool())
        owner = fact[5].toText();
    else if (owner.isEmpty()) {
        owner = roleForDatabase("nelvo_owner_", database);
        makeOwner = true;
    }
    // Role names go into the script as they are: only plain lower-case names are taken.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    for (const QString& role : {m_clerkRole, owner}) {
        if (!plainName.match(role).hasMatch()) {
            errors = {
                ServerText::tr("角色名 %1 不可用：只能由小写字母、数字和下划线组成").arg(role)};
            return false;
        }
    }
    QString script;
    for (const char* name :
         {"postgresql-owner.sql", "postgresql-tables.sql", "postgresql-trail.sql",
          "postgresql-clerk.sql", "postgresql-sessions.sql"}) {
        const QString text = resourceText(QLatin1String(name), errors);
        if (text.isEmpty())
            return false;
        script += text + QLatin1Char('\n');
    }
    const auto literal = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    const auto identifier = [](const QString& role) { return QLatin1Char('"') + role + '"'; };
    // Longer placeholders first: each shorter one is the start of a longer one.
    const std::pair<const char*, QString> placeholders[] = {
        {":schema_literal", sqlLiteral(fact[1].toText())},
        {":schema", fact[2].toText()},
        {":clerk_literal", sqlLiteral(m_clerkRole)},
        {":clerk", identifier(m_clerkRole)},
        {":owner_literal", sqlLiteral(owner)},
        {":owner", identifier(owner)},
        {":make_owner", literal(makeOwner)},
        {":adopt_clerk", literal(m_adoptClerkRole)},
        {":idle_timeout", sqlLiteral(QLatin1String(PostgresLimits::IdleInTransactionTimeout))},
    };
    for (const auto& [placeholder, value] : placeholders)
        script.replace(QLatin1String(placeholder), value);
    return executeBatch(script, nullptr, errors);
}

bool PostgresBackend::begin(QStringList& errors)
{
    reconnectWhenLost();
    return beginWithLimits(errors);
}

bool PostgresBackend::commit(QStringList& errors)
{
    return runPlain("commit", errors);
}

void PostgresBackend::rollback()
{
    // A transaction that failed waiting for a lock is already gone (nameLockHolders).
    if (PQtransactionStatus(m_connection) == PQTRANS_IDLE)
        return;
    QStringList ignored;
    runPlain("rollback", ignored);
}

QString PostgresBackend::batchTextStatement() const
{
    return QStringLiteral("select nelvo_batch_text($1)");
}

QString PostgresBackend::currentBatchQuery() const
{
    return QStringLiteral("select f_id from tbAudit where f_txn = txid_current()");
}

QString PostgresBackend::jsonField(const QString& column, const QString& field) const
{
    return QStringLiteral("(%1::jsonb ->> '%2')").arg(column, field);
}

bool PostgresBackend::tableExists(const QString& table, bool& exists, QStringList& errors)
{
    platform::DataTable rows;
    if (!query(QStringLiteral("select 1 where to_regclass($1) is not null"), {table.toLower()},
               rows, errors))
        return false;
    exists = !rows.rows.isEmpty();
    return true;
}

bool PostgresBackend::executeUnchecked(const QString& text, QStringList& errors)
{
    // Replica mode fires neither the keys' nor the trail's triggers (owner only).
    return executeBatch(QStringLiteral("set local session_replication_role = replica;\n") + text,
                        nullptr, errors);
}

bool PostgresBackend::mayWritePeriod()
{
    platform::DataTable rows;
    QStringList errors;
    return query(QStringLiteral("select has_table_privilege('tbkjqj', 'UPDATE')"), {}, rows,
                 errors) &&
           !rows.rows.isEmpty() && rows.rows.first().first().toBool();
}

} // namespace server

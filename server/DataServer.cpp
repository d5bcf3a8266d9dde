/*
 * Serves the area window's data calls over a Backend: PostgreSQL for postgres URIs, SQLite
 * otherwise. open() builds the backend, creates the schema or checks its version, sets the
 * operator and opens the SQL trace; any failure gives up the object and answers null. dispatch
 * routes each CoorDisp id to a handler. Misuse of arguments (wrong count, a value not by
 * reference, a non-text) throws DispatchError, while database failures answer false and write an
 * error array into the by-reference argument. Every server time comes from m_clock, which setClock
 * can replace.
 */
#include "DataServer.h"

#include "Backend.h"
#include "BatchFailureExplainer.h"
#include "DemoData.h"
#include "PostgresBackend.h"
#include "ServerText.h"
#include "SqlLiteral.h"
#include "SqliteBackend.h"
#include "WorkTransaction.h"
#include "platform/CoorDisp.h"
#include "platform/DataPacket.h"
#include "platform/Error.h"

#include "NelvoBuildInfo.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace server {

using platform::DispatchArgument;
using platform::DispatchArguments;
using platform::DispatchError;
using platform::Variant;

namespace {

// A mismatch throws a message naming the call, e.g. QueryData given three arguments yields
// "QueryData takes 2 argument(s), 3 given".
void requireCount(const DispatchArguments& arguments, size_t count, const char* callName)
{
    if (arguments.size() != count)
        throw DispatchError(QStringLiteral("%1 takes %2 argument(s), %3 given")
                                .arg(QLatin1String(callName))
                                .arg(count)
                                .arg(arguments.size()));
}

// The index is not range-checked here, so callers run requireCount first; the message numbers
// arguments from one.
DispatchArgument& requireByRef(DispatchArguments& arguments, size_t index, const char* callName)
{
    if (!arguments[index].isByRef())
        throw DispatchError(QStringLiteral("%1: argument %2 must be passed by reference")
                                .arg(QLatin1String(callName))
                                .arg(index + 1));
    return arguments[index];
}

// No conversion is tried: a non-text value throws, and the message names its actual type.
QString requireText(const DispatchArgument& argument, size_t index, const char* callName)
{
    if (!argument.value().isText())
        throw DispatchError(QStringLiteral("%1: argument %2 must be a text, not %3")
                                .arg(QLatin1String(callName))
                                .arg(index + 1)
                                .arg(Variant::typeName(argument.value().type())));
    return argument.value().toText();
}

// The failing statement is shown to the user in a message box: a long one is cut so that
// the box stays readable (the database's own message, first, is kept whole).
constexpr qsizetype ShownStatementLength = 500;

// A 1200-character statement keeps its first 500 characters, followed by a note giving the full
// length of 1200.
QString shortenedStatement(const QString& statement)
{
    if (statement.size() <= ShownStatementLength)
        return statement;
    return statement.left(ShownStatementLength) +
           ServerText::tr("…（共 %1 个字符）").arg(statement.size());
}

// The database's message at index 0 stays whole and later entries are shortened. The array
// replaces the by-reference argument's value, so a caller reads the reason from its first element.
Variant errorPayload(const QStringList& messages)
{
    QList<Variant> elements;
    for (qsizetype index = 0; index < messages.size(); ++index)
        elements << Variant(index == 0 ? messages[index] : shortenedStatement(messages[index]));
    return Variant::array(elements);
}

// The messages as one text, the statement cut as in errorPayload.
QString errorText(const QStringList& messages)
{
    QStringList lines;
    for (qsizetype index = 0; index < messages.size(); ++index)
        lines << (index == 0 ? messages[index] : shortenedStatement(messages[index]));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Only the scheme prefix is tested, ignoring case; anything else is taken as an SQLite file.
bool DataServer::isPostgresUri(const QString& database)
{
    return database.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           database.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// needsPassword is cleared first and only the PostgreSQL connect can set it. When the backend
// cannot be made, error is left as the backend's opener wrote it.
DataServer* DataServer::open(const QString& database, const DataServerOptions& options,
                             QString* error, bool* needsPassword)
{
    if (needsPassword)
        *needsPassword = false;
    // The schema is created only when asked and the connection may write. SQLite opens ReadOnly
    // when read-only, Create when initializing, and Open otherwise.
    const bool initialize = options.createSchema && !options.readOnly;
    std::unique_ptr<Backend> backend;
    if (isPostgresUri(database)) {
        // Trimming removes the trailing blank an empty operator code would leave in the session's
        // application name.
        const PostgresSessionSettings settings{QStringLiteral("%1 %2 %3")
                                                   .arg(QCoreApplication::applicationName(),
                                                        QLatin1String(nelvo::packageVersion),
                                                        options.operatorCode)
                                                   .trimmed(),
                                               options.readOnly, options.ownerBatches};
        backend =
            PostgresBackend::connect(database, options.password, settings, error, needsPassword);
    } else {
        using Mode = SqliteBackend::Mode;
        auto sqlite = SqliteBackend::open(database,
                                          options.readOnly ? Mode::ReadOnly
                                          : initialize     ? Mode::Create
                                                           : Mode::Open,
                                          error);
        if (sqlite)
            sqlite->setClientTimeLimit(std::chrono::milliseconds(options.clientTimeLimit));
        backend = std::move(sqlite);
    }
    if (!backend)
        return nullptr;
    QStringList errors;
    // Ownership must be set before initialize, which creates the schema under that owner.
    backend->setOwnership(options.schemaOwner, options.adoptClerkRole);
    if (initialize && !backend->initialize(options.clerkRole, errors)) {
        if (error)
            *error = ServerText::tr(SchemaFailureMessage) + errorText(errors);
        return nullptr;
    }
    if (!backend->setOperator(options.operatorCode, errors)) {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return nullptr;
    }
    // Asked while the backend is still held here, before it moves into the server.
    const bool mayWritePeriod = !options.readOnly && backend->mayWritePeriod();
    auto* server = new DataServer(std::move(backend), options);
    server->m_mayCarryForward = mayWritePeriod;
    // A clerk's connection never changes the schema: it only tells that it is missing.
    if (!options.readOnly && !initialize && !server->checkSchemaVersion(error)) {
        // Once the object exists, failures give it up through release() rather than delete.
        server->release();
        return nullptr;
    }
    // An empty trace option falls back to the NELVO_SQL_TRACE environment variable.
    QString tracePath = options.sqlTraceFile;
    if (tracePath.isEmpty())
        tracePath = qEnvironmentVariable("NELVO_SQL_TRACE");
    if (!server->m_trace.open(tracePath)) {
        if (error)
            *error = ServerText::tr("无法写入 SQL 跟踪文件 %1").arg(tracePath);
        server->release();
        return nullptr;
    }
    return server;
}

// A missing tbSchema table or a null maximum counts as version 0. That is below SchemaVersion, so
// it reports the schema as missing; a larger version means the database is newer than this
// program.
bool DataServer::checkSchemaVersion(QString* error)
{
    bool exists = false;
    QStringList errors;
    platform::DataTable table;
    if (!m_backend->tableExists(QStringLiteral("tbSchema"), exists, errors) ||
        (exists && !m_backend->query(QStringLiteral("select max(f_version) from tbSchema"), {},
                                     table, errors))) {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return false;
    }
    const int version = exists && !table.rows.isEmpty() && !table.rows.first().first().isNull()
                            ? int(table.rows.first().first().toText().toInt())
                            : 0;
    if (version > SchemaVersion) {
        if (error)
            *error = ServerText::tr("数据库的结构版本 %1 比本程序（%2）新，请使用新版本的程序")
                         .arg(version)
                         .arg(SchemaVersion);
        return false;
    }
    if (version < SchemaVersion) {
        if (error)
            *error = ServerText::tr(MissingSchemaMessage);
        return false;
    }
    return true;
}

// By default the clock is the local current date and time.
DataServer::DataServer(std::unique_ptr<Backend> backend, DataServerOptions options)
    : m_backend(std::move(backend)), m_options(std::move(options)),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

DataServer::~DataServer() = default;

QString DataServer::databaseType() const
{
    return m_backend->name();
}

QString DataServer::clerkRole() const
{
    return m_backend->clerkRole();
}

QString DataServer::serverNode() const
{
    return m_backend->serverNode();
}

void DataServer::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

// Both statements run as one batch. On an empty tbKjqj the update changes nothing and the insert
// adds the month; otherwise every row is updated and the insert's not-exists finds a row and adds
// none. The month comes from m_clock as yyyyMM.
bool DataServer::carryForward(QString* error)
{
    if (!m_mayCarryForward) {
        if (error)
            *error = ServerText::tr("当前登录没有结转会计期间的权限，请由管理员结转");
        return false;
    }
    const QString month = m_clock().toString(QStringLiteral("yyyyMM"));
    const QString period = sqlLiteral(month);
    return executeScript(QStringLiteral("update tbKjqj set f_dqny = %1;\n"
                                        "insert into tbKjqj (f_dqny) select %1 "
                                        "where not exists (select 1 from tbKjqj);\n")
                             .arg(period),
                         error, QStringLiteral("结转会计期间到 %1").arg(month));
}

bool DataServer::loadDemoData(QString* error)
{
    return executeScript(DemoData::script(m_clock().date()), error, QStringLiteral("载入演示数据"));
}

// A blank script succeeds without reaching the database. An empty text passes no closing
// statement, so nothing is recorded for the batch.
bool DataServer::executeScript(const QString& sql, QString* error, const QString& text)
{
    QStringList errors;
    const BoundStatement closing{m_backend->batchTextStatement(), {text}};
    if (sql.trimmed().isEmpty() ||
        m_backend->executeBatch(sql, text.isEmpty() ? nullptr : &closing, errors))
        return true;
    if (error)
        *error = errors.join(QLatin1Char('\n'));
    return false;
}

bool DataServer::executeUncheckedScript(const QString& sql, QString* error)
{
    QStringList errors;
    if (m_backend->executeUnchecked(sql, errors))
        return true;
    if (error)
        *error = errors.join(QLatin1Char('\n'));
    return false;
}

// Answers null when the transaction cannot begin, with error filled by WorkTransaction::begin.
std::unique_ptr<WorkTransaction> DataServer::beginWork(const QStringList& lockedTables,
                                                       QString* error)
{
    std::unique_ptr<WorkTransaction> work(new WorkTransaction(*m_backend));
    if (!work->begin(lockedTables, error))
        return nullptr;
    return work;
}

// Trace entries are stamped from m_clock, so a replaced clock also changes their times.
void DataServer::trace(const char* callName, bool result, const QString& text)
{
    m_trace.record(m_clock().toString(Qt::ISODateWithMs), QLatin1String(callName), result, text);
}

// An id not listed here throws DispatchError rather than answering false.
Variant DataServer::dispatch(int32_t dispId, DispatchArguments& arguments)
{
    namespace Ids = platform::CoorDisp;
    switch (dispId) {
    case Ids::QueryData:
        return queryData(arguments);
    case Ids::ExecuteBatch:
        return executeBatch(arguments);
    case Ids::GetServerYearMonth:
        return serverYearMonth(arguments);
    case Ids::GetServerDate:
        return serverText(arguments, QStringLiteral("yyyyMMdd"), "GetServerDate");
    case Ids::GetServerDateTime:
        return serverText(arguments, QStringLiteral("yyyy-MM-dd hh:mm:ss"), "GetServerDateTime");
    case Ids::GetEmployeeName:
        return employeeName(arguments);
    case Ids::GetDatabaseType:
        requireCount(arguments, 0, "GetDatabaseType");
        return Variant(databaseType());
    case Ids::GetSystemParameters:
        return systemParameters(arguments);
    default:
        throw DispatchError(QStringLiteral("Unknown dispatch id %1").arg(dispId));
    }
}

// On success the target receives the encoded packet; on failure it receives the error array, with
// a lost-connection line put first when that is the cause.
bool DataServer::queryInto(const QString& sql, const QStringList& parameters,
                           DispatchArgument& target)
{
    QByteArray packet;
    QStringList errors;
    if (!m_backend->queryPacket(sql, parameters, packet, errors)) {
        explainQueryFailure(*m_backend, errors);
        target.setValue(errorPayload(errors));
        return false;
    }
    target.setValue(Variant(std::move(packet)));
    return true;
}

Variant DataServer::queryData(DispatchArguments& arguments)
{
    requireCount(arguments, 2, "QueryData");
    const QString sql = requireText(arguments[0], 0, "QueryData");
    DispatchArgument& data = requireByRef(arguments, 1, "QueryData");
    bool ok = false;
    if (sql.contains(QChar::Null)) // the database would read only up to the NUL
        data.setValue(errorPayload({ServerText::tr("查询文本中含有空字符（NUL）")}));
    else {
        // Client rules are on only while the clerk's text runs and are switched off afterwards, so
        // the server's own queries, such as the period lookup, run without them.
        m_backend->setClientRules(!m_options.ownerBatches);
        ok = queryInto(sql, {}, data);
        m_backend->setClientRules(false);
    }
    trace("QueryData", ok, sql);
    return Variant(ok);
}

Variant DataServer::executeBatch(DispatchArguments& arguments)
{
    requireCount(arguments, 1, "ExecuteBatch");
    DispatchArgument& batch = requireByRef(arguments, 0, "ExecuteBatch");
    const QString text = requireText(batch, 0, "ExecuteBatch");
    // A scan rather than trimmed(): a batch of many rows would be copied just to be tested.
    const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    QStringList errors;
    bool ok = true;
    // A blank batch skips the database and is answered true, yet is still traced.
    if (text.contains(QChar::Null)) {
        // The databases read a text only up to its first NUL: the rest would be lost.
        errors = {ServerText::tr("批处理文本中含有空字符（NUL）")};
        ok = false;
    } else if (!blank) {
        // The batch text is recorded in the batch's own transaction: both or neither. The
        // rows the batch changes are recorded by the database's triggers.
        const BoundStatement batchText{m_backend->batchTextStatement(), {text}};
        // A batch the database undid whole to break a deadlock with another clerk (or a
        // serialization conflict) left nothing behind: it runs again before it is reported.
        m_backend->setClientRules(!m_options.ownerBatches);
        // The batch runs at most BatchRetries + 1 times. errors is cleared before each attempt, so
        // only the last attempt's messages are reported.
        for (int retries = BatchRetries;; --retries) {
            errors.clear();
            ok = m_backend->executeBatch(text, &batchText, errors);
            if (ok || retries == 0 || !m_backend->lastFailureMayBeRetried())
                break;
        }
        m_backend->setClientRules(false);
    }
    // explainBatchFailure runs first and may prepend a line; explainRuleRefusal then reads
    // whatever message is first in errors.
    if (!ok) {
        explainBatchFailure(*m_backend, text, errors);
        explainRuleRefusal(errors);
        batch.setValue(errorPayload(errors));
    }
    trace("ExecuteBatch", ok, text);
    return Variant(ok);
}

// Only the first row's first column is used, trimmed of blanks. Zero rows or a null value answer
// false with the "no period set" message.
Variant DataServer::serverYearMonth(DispatchArguments& arguments)
{
    requireCount(arguments, 1, "GetServerYearMonth");
    DispatchArgument& value = requireByRef(arguments, 0, "GetServerYearMonth");
    platform::DataTable table;
    QStringList errors;
    if (!m_backend->query(QStringLiteral("select f_dqny from tbKjqj"), {}, table, errors)) {
        value.setValue(errorPayload(errors));
        return Variant(false);
    }
    if (table.rows.isEmpty() || table.rows.first().first().isNull()) {
        value.setValue(errorPayload({ServerText::tr("没有设置当前会计期间")}));
        return Variant(false);
    }
    value.setValue(Variant(table.rows.first().first().toText().trimmed()));
    return Variant(true);
}

// The date and time are this process's clock through m_clock, not the database's.
Variant DataServer::serverText(DispatchArguments& arguments, const QString& format,
                               const char* callName)
{
    requireCount(arguments, 1, callName);
    requireByRef(arguments, 0, callName).setValue(Variant(m_clock().toString(format)));
    return Variant(true);
}

// The kind may be a 32- or 64-bit integer, but only 1 is served. The employee code is read from
// the by-reference second argument, which is then replaced by the packet or the error array, and
// it is bound as $1 rather than spliced into the text.
Variant DataServer::employeeName(DispatchArguments& arguments)
{
    requireCount(arguments, 2, "GetEmployeeName");
    const Variant& kind = arguments[0].value();
    if (kind.type() != Variant::Type::Int32 && kind.type() != Variant::Type::Int64)
        throw DispatchError(QStringLiteral("GetEmployeeName: argument 1 must be an integer, not %1")
                                .arg(Variant::typeName(kind.type())));
    DispatchArgument& value = requireByRef(arguments, 1, "GetEmployeeName");
    const QString code = requireText(value, 1, "GetEmployeeName");
    if (kind.toInt32() != 1) {
        value.setValue(
            errorPayload({ServerText::tr("不支持的职员查询方式 %1").arg(kind.toInt32())}));
        return Variant(false);
    }
    return Variant(
        queryInto(QStringLiteral("select f_zymc from tbZyda where f_zybm = $1"), {code}, value));
}

// The rows come in f_id order, so a parameter name stored twice appears in a stable order.
Variant DataServer::systemParameters(DispatchArguments& arguments)
{
    requireCount(arguments, 1, "GetSystemParameters");
    DispatchArgument& value = requireByRef(arguments, 0, "GetSystemParameters");
    // Quoted aliases keep the spelling on PostgreSQL, which folds unquoted names.
    return Variant(queryInto(QStringLiteral("select f_Csmc as \"f_Csmc\", f_csz as \"f_csz\" "
                                            "from tbXtcs order by f_id"),
                             {}, value));
}

} // namespace server

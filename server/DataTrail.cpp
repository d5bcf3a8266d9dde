// The trail's reading and the restore of a recorded batch.
#include "Backend.h"
#include "DataServer.h"
#include "ServerText.h"
#include "TrailTables.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <optional>

namespace server {

namespace {

constexpr const char* NoTrailMessage = "数据库中没有操作记录（缺少表 tbAudit）";
// The most of a batch text the reader takes from the trail (and the trail keeps).
constexpr int KeptTextLength = 65536;

// A "yyyy-MM-dd hh:mm:ss" UTC text in the local time of this machine.
QString localTime(const QString& utc)
{
    // An unparsable text, such as a time recorded in another form, is returned unchanged rather
    // than dropped.
    QDateTime time = QDateTime::fromString(utc, QLatin1String(DataServer::AuditTimeFormat));
    if (!time.isValid())
        return utc;
    // setTimeZone only relabels the parsed wall-clock time as UTC without shifting it, so
    // toLocalTime then converts it. On a machine at UTC+8, "08:00:00" becomes "16:00:00" of the
    // same day.
    time.setTimeZone(QTimeZone::utc());
    return time.toLocalTime().toString(QLatin1String(DataServer::AuditTimeFormat));
}

// The start of a local day as a "yyyy-MM-dd hh:mm:ss" UTC text.
QString utcStartOf(const QDate& day)
{
    // Local midnight converted to UTC: at UTC+8 a day starts at 16:00:00 of the previous day in
    // UTC, which is the bound compared against f_at.
    return day.startOfDay().toUTC().toString(QLatin1String(DataServer::AuditTimeFormat));
}

// The text of a batch as the client sent it, with a note when the trail holds only its start.
QString shownText(const QString& kept, qint64 length, const QString& digest)
{
    // A length of zero or no more than the kept text means nothing was cut. With length 70000 and
    // 65536 characters kept, the note names both numbers and follows the kept text on a new line.
    if (length <= kept.size())
        return kept;
    const QString note =
        digest.isEmpty()
            ? ServerText::tr("…（批处理文本共 %1 个字符，这里只有前 %2 个）")
                  .arg(length)
                  .arg(kept.size())
            : ServerText::tr("…（批处理文本共 %1 个字符，这里只有前 %2 个；全文的 SHA-256：%3）")
                  .arg(length)
                  .arg(kept.size())
                  .arg(digest);
    return kept + QLatin1Char('\n') + note;
}

// A database NULL becomes an empty string, so absent and empty values read the same everywhere
// below.
QString textOf(const platform::Variant& value)
{
    return value.isNull() ? QString() : value.toText();
}

QJsonObject jsonObject(const QString& text)
{
    // Empty text, text that does not parse, and JSON that is not an object all give an empty
    // object, which the restore treats as "no row on this side".
    return text.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(text.toUtf8()).object();
}

QString jsonText(const QJsonObject& row)
{
    // An empty object gives an empty string, matching TrailRow's convention of an empty before for
    // INSERT and an empty after for DELETE.
    return row.isEmpty() ? QString()
                         : QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}

// Statements over one recorded table, values bound as texts and NULL written as null.
class RowWriter {
public:
    // Holds references only: the backend and the table description must outlive the writer, which
    // the restore builds afresh for each recorded row.
    RowWriter(Backend& backend, const TrailTable& table) : m_backend(backend), m_table(table) {}

    // The row with the key of row as it is now, or none, locked against other writers until
    // the transaction ends. same: whether it holds exactly the columns of row, compared by
    // the database as each column's type compares (no blank is ignored that the type keeps).
    bool read(const QJsonObject& row, std::optional<QJsonObject>& current, bool& same,
              QStringList& errors)
    {
        // Placeholders are numbered by the list's size as values are appended, so the comparison
        // values take the first numbers and the key values, appended by keyCondition afterwards,
        // take the next ones.
        QStringList parameters;
        QStringList equal;
        for (const QString& column : m_table.columns) {
            const QString recordedValue = value(row, column, parameters);
            // A recorded NULL is compared with "is null" because "= null" is never true in SQL,
            // which would otherwise make every row with a NULL column look changed.
            equal << (recordedValue == QLatin1String("null")
                          ? column + QStringLiteral(" is null")
                          : column + QStringLiteral(" = ") + recordedValue);
        }
        // For columns a and b with key a this reads "select a, b, case when a = $1 and b = $2 then
        // 1 else 0 end from T where a = $3", followed by the backend's row lock clause.
        const QString sql =
            QStringLiteral("select %1, case when %2 then 1 else 0 end from %3 where %4%5")
                .arg(m_table.columns.join(QLatin1String(", ")), equal.join(QLatin1String(" and ")),
                     m_table.name, keyCondition(row, parameters), m_backend.rowLockClause());
        platform::DataTable rows;
        if (!m_backend.query(sql, parameters, rows, errors))
            return false;
        current.reset();
        same = false;
        // With no row at that key, current stays empty and same stays false, which the restore
        // reports as deleted since.
        if (rows.rows.isEmpty())
            return true;
        QJsonObject found;
        for (int column = 0; column < m_table.columns.size(); ++column) {
            const platform::Variant& value = rows.rows.first()[column];
            // Found values are kept as texts or JSON null, not as their database types, so a
            // conflict message shows them as text.
            found.insert(m_table.columns[column],
                         value.isNull() ? QJsonValue() : QJsonValue(value.toText()));
        }
        current = found;
        // The last column is the case flag, so the comparison is the database's own, not a
        // comparison of the JSON texts.
        same = rows.rows.first().last().toInt32() == 1;
        return true;
    }

    bool remove(const QJsonObject& key, QStringList& errors)
    {
        QStringList parameters;
        const QString sql = QStringLiteral("delete from %1 where %2")
                                .arg(m_table.name, keyCondition(key, parameters));
        // Only the key columns of key are used, so key may be a whole recorded row.
        return run(sql, parameters, errors);
    }

    bool update(const QJsonObject& key, const QJsonObject& row, QStringList& errors)
    {
        QStringList parameters;
        QStringList assignments;
        // Every column is set, including the key columns, so the row ends up exactly equal to row.
        for (const QString& column : m_table.columns)
            assignments << column + QStringLiteral(" = ") + value(row, column, parameters);
        const QString sql = QStringLiteral("update %1 set %2 where %3")
                                .arg(m_table.name, assignments.join(QLatin1String(", ")),
                                     keyCondition(key, parameters));
        return run(sql, parameters, errors);
    }

    bool insert(const QJsonObject& row, QStringList& errors)
    {
        QStringList parameters;
        QStringList values;
        for (const QString& column : m_table.columns)
            values << value(row, column, parameters);
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(m_table.name, m_table.columns.join(QLatin1String(", ")),
                                     values.join(QLatin1String(", ")));
        return run(sql, parameters, errors);
    }

    QString keyText(const QJsonObject& row) const { return m_table.keyText(row); }

private:
    // A missing or null column is written as the literal null and binds no parameter. Any other
    // value is bound as its text, for example the number 5 as "5".
    static QString value(const QJsonObject& row, const QString& column, QStringList& parameters)
    {
        const QJsonValue value = row.value(column);
        if (value.isNull() || value.isUndefined())
            return QStringLiteral("null");
        parameters << value.toVariant().toString();
        return QStringLiteral("$%1").arg(parameters.size());
    }

    QString keyCondition(const QJsonObject& row, QStringList& parameters) const
    {
        QStringList conditions;
        for (const QString& column : m_table.keyColumns) {
            // Key columns are always bound as parameters, never as null, because a key is expected
            // to be present in the recorded row.
            parameters << row.value(column).toVariant().toString();
            conditions << QStringLiteral("%1 = $%2").arg(column).arg(parameters.size());
        }
        return conditions.join(QLatin1String(" and "));
    }

    bool run(const QString& sql, const QStringList& parameters, QStringList& errors)
    {
        platform::DataTable ignored;
        // The statements return no rows worth keeping; only success and the error texts matter.
        return m_backend.query(sql, parameters, ignored, errors);
    }

    Backend& m_backend;
    const TrailTable& m_table;
};

// The inverse operation for the plan: UPDATE, and any other text, stays as it is.
QString reversed(const QString& operation)
{
    if (operation == QLatin1String("INSERT"))
        return QStringLiteral("DELETE");
    if (operation == QLatin1String("DELETE"))
        return QStringLiteral("INSERT");
    return operation;
}

} // namespace

bool DataServer::trail(const TrailFilter& filter, QList<TrailBatch>& batches, QString* error)
{
    QStringList errors;
    bool hasBatches = false;
    bool hasRows = false;
    // A failed existence check, as opposed to an absent table, returns the backend's errors
    // unchanged.
    if (!m_backend->tableExists(QStringLiteral("tbAudit"), hasBatches, errors) ||
        !m_backend->tableExists(QStringLiteral("tbAuditRow"), hasRows, errors)) {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return false;
    }
    // Without tbAudit there is nothing to list. A missing tbAuditRow only leaves the batches
    // without rows.
    if (!hasBatches) {
        if (error)
            *error = ServerText::tr("数据库中没有操作记录（缺少表 tbAudit）");
        return false;
    }
    QStringList conditions;
    QStringList parameters;
    // Each filter value becomes the next numbered placeholder, so the first condition built gets
    // $1, the next $2 and so on, in the same order as parameters.
    const auto parameter = [&parameters](const QString& value) {
        parameters << value;
        return QStringLiteral("$%1").arg(parameters.size());
    };
    platform::DataTable shape;
    // A query that returns no rows yields only tbAudit's columns, telling which schema version's
    // columns exist. It is also the first read of the trail, so a missing right is reported here.
    if (!m_backend->query(QStringLiteral("select * from tbAudit where 1 = 0"), {}, shape, errors)) {
        if (error)
            *error = m_backend->lastFailureWasMissingRight()
                         ? ServerText::tr(TrailNotPermittedMessage)
                         : errors.join(QLatin1Char('\n'));
        return false;
    }
    const auto has = [&shape](const char* column) {
        // Column names are matched without regard to case.
        return shape.columns.contains(QLatin1String(column), Qt::CaseInsensitive);
    };
    const bool postgres = m_backend->name() == QLatin1String("POSTGRESQL");
    // f_at (schema version 3) is the database clock in UTC; batches recorded before have only
    // f_time, the time as their session saw it.
    const QString utcTime =
        !has("f_at") ? QString()
        : postgres   ? QStringLiteral("to_char(f_at at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS')")
                     : QStringLiteral("f_at");
    // coalesce takes the UTC clock where a batch has one and falls back to the session's f_time
    // for batches recorded before f_at existed.
    const QString time = utcTime.isEmpty() ? QStringLiteral("f_time")
                                           : QStringLiteral("coalesce(%1, f_time)").arg(utcTime);
    // Times are "yyyy-MM-dd hh:mm:ss" texts; a day's bounds are its start in the same time.
    const auto dayStart = [&utcTime](const QDate& day) {
        // Without f_at the bound is the bare "yyyy-MM-dd" text, which sorts before every time of
        // that day, so plain text comparison still selects whole days.
        return utcTime.isEmpty() ? day.toString(Qt::ISODate) : utcStartOf(day);
    };
    if (filter.since.isValid())
        conditions << time + QStringLiteral(" >= ") + parameter(dayStart(filter.since));
    if (filter.until.isValid())
        conditions << time + QStringLiteral(" < ") + parameter(dayStart(filter.until.addDays(1)));
    if (!filter.operatorCode.isEmpty())
        conditions << QStringLiteral("f_operator = ") + parameter(filter.operatorCode);
    if (!filter.login.isEmpty())
        conditions << QStringLiteral("f_login = ") + parameter(filter.login);
    const auto touching = [&](const QString& code, const QString& tables, const QString& field) {
        // A single parameter is used on both sides: a batch matches when the field equals the code
        // in either the row before or the row after, so moving a row into or out of the area both
        // count.
        const QString value = parameter(code);
        return QStringLiteral("exists (select 1 from tbAuditRow r where r.f_batch = tbAudit.f_id "
                              "and r.f_table in (%1) and (%2 = %4 or %3 = %4))")
            .arg(tables, m_backend->jsonField(QStringLiteral("r.f_before"), field),
                 m_backend->jsonField(QStringLiteral("r.f_after"), field), value);
    };
    // Area filters need the per-row trail; they are refused instead of silently matching nothing.
    if ((!filter.areaCode.isEmpty() || !filter.storageAreaCode.isEmpty()) && !hasRows) {
        if (error)
            *error =
                ServerText::tr("这个数据库还没有逐行的操作记录，请由管理员运行 nelvo-admin init");
        return false;
    }
    if (!filter.areaCode.isEmpty())
        conditions << touching(filter.areaCode, QStringLiteral("'tbQyda', 'tbqydz'"),
                               QStringLiteral("f_qybm"));
    if (!filter.storageAreaCode.isEmpty())
        conditions << touching(filter.storageAreaCode, QStringLiteral("'tbCCQyda', 'tbqydz'"),
                               QStringLiteral("f_ccqybm"));
    // On PostgreSQL never more of a text than the trail keeps: a huge text of a batch
    // recorded before schema version 3 is cut here.
    QString sql =
        QStringLiteral("select f_id, f_time, f_operator, %1, %2, %3, %4, %5 from tbAudit")
            .arg(postgres ? QStringLiteral("substr(f_text, 1, %1)").arg(KeptTextLength)
                          : QStringLiteral("f_text"),
                 has("f_text_length") ? QStringLiteral("coalesce(f_text_length, length(f_text))")
                                      : QStringLiteral("length(f_text)"),
                 has("f_text_digest") ? QStringLiteral("f_text_digest") : QStringLiteral("null"),
                 has("f_login") ? QStringLiteral("f_login") : QStringLiteral("null"),
                 utcTime.isEmpty() ? QStringLiteral("null") : utcTime);
    // All conditions must hold; with none, every batch is listed.
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QLatin1String(" and "));
    // The limit follows the descending order, so limit 10 keeps the ten newest batches.
    sql += QStringLiteral(" order by f_id desc");
    if (filter.limit > 0)
        sql += QStringLiteral(" limit %1").arg(filter.limit);

    // A clerk's login on a database server may not read the trail: say so plainly.
    const auto readFailed = [&] {
        if (error)
            *error = m_backend->lastFailureWasMissingRight()
                         ? ServerText::tr(TrailNotPermittedMessage)
                         : errors.join(QLatin1Char('\n'));
        return false;
    };
    platform::DataTable table;
    if (!m_backend->query(sql, parameters, table, errors))
        return readFailed();
    // Batches are only cleared once the query has succeeded, so a failed read leaves the caller's
    // list as it was. A failure in readTrailRows leaves the batches read without some of their
    // rows.
    batches.clear();
    batches.reserve(table.rows.size());
    for (const QList<platform::Variant>& row : std::as_const(table.rows)) {
        TrailBatch batch;
        batch.id = row[0].int64Value();
        // Columns: 0 id, 1 f_time, 2 operator, 3 text, 4 length, 5 digest, 6 login, 7 UTC time. A
        // null UTC time keeps f_time as recorded.
        batch.time = row[7].isNull() ? textOf(row[1]) : localTime(textOf(row[7]));
        batch.operatorCode = textOf(row[2]);
        batch.login = textOf(row[6]);
        // A null length becomes 0, which shows the kept text without a note.
        batch.text = shownText(textOf(row[3]), row[4].isNull() ? 0 : row[4].toText().toLongLong(),
                               textOf(row[5]));
        batches.append(std::move(batch));
    }
    // Rows are only read when tbAuditRow exists; otherwise each batch keeps an empty list.
    if (hasRows && !readTrailRows(batches, errors))
        return readFailed();
    return true;
}

bool DataServer::readTrailRows(QList<TrailBatch>& batches, QStringList& errors)
{
    // Maps each batch id to its place in the list so that rows can be attached wherever their
    // batch sits.
    QHash<qint64, qsizetype> indexOf;
    for (qsizetype index = 0; index < batches.size(); ++index)
        indexOf.insert(batches[index].id, index);
    // The ids are written into the statement as numbers, in chunks of 500: 1200 batches take three
    // queries (500, 500, 200).
    constexpr qsizetype ChunkSize = 500;
    for (qsizetype start = 0; start < batches.size(); start += ChunkSize) {
        QStringList ids;
        for (qsizetype index = start; index < qMin(start + ChunkSize, batches.size()); ++index)
            ids << QString::number(batches[index].id);
        platform::DataTable table;
        if (!m_backend->query(QStringLiteral("select f_batch, f_operation, f_table, f_key, "
                                             "f_before, f_after from tbAuditRow where f_batch "
                                             "in (%1) order by f_id")
                                  .arg(ids.join(QLatin1String(", "))),
                              {}, table, errors))
            return false;
        // Every f_batch returned is one of the ids listed in the query, so the lookup always finds
        // its batch; ordering by f_id keeps each batch's rows in recorded order.
        for (const QList<platform::Variant>& row : std::as_const(table.rows))
            batches[indexOf.value(row[0].int64Value())].rows.append(
                {textOf(row[1]), textOf(row[2]), textOf(row[3]), textOf(row[4]), textOf(row[5])});
    }
    return true;
}

bool DataServer::restoreBatch(qint64 id, bool dryRun, bool force, RestoreOutcome& outcome,
                              QString* error)
{
    // Reset first, so a refusal or failure never returns anything left over from an earlier call.
    outcome = {};
    QStringList errors;
    const auto fail = [&errors, error] {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return false;
    };
    bool hasRows = false;
    if (!m_backend->tableExists(QStringLiteral("tbAuditRow"), hasRows, errors))
        return fail();
    // Without the per-row trail no batch can be restored; this is reported as an uninitialised
    // schema.
    if (!hasRows) {
        errors = {ServerText::tr(MissingSchemaMessage)};
        return fail();
    }
    platform::DataTable batch;
    platform::DataTable rows;
    // The first query tells a missing batch apart from a batch that exists without recorded rows.
    if (!m_backend->query(QStringLiteral("select f_id from tbAudit where f_id = $1"),
                          {QString::number(id)}, batch, errors) ||
        !m_backend->query(QStringLiteral("select f_operation, f_table, f_key, f_before, f_after "
                                         "from tbAuditRow where f_batch = $1 order by f_id"),
                          {QString::number(id)}, rows, errors))
        return fail();
    if (batch.rows.isEmpty()) {
        errors = {ServerText::tr("操作记录中没有批次 %1").arg(id)};
        return fail();
    }
    if (rows.rows.isEmpty()) {
        errors = {ServerText::tr("批次 %1 没有逐行的记录，无法恢复").arg(id)};
        return fail();
    }

    // Each row is put back last first, checked against the database as the later rows of
    // the batch left it; all of it inside one transaction, undone unless it is to stay. The
    // rows read are locked until it ends: a clerk's change that is still open is waited for
    // (up to the lock timeout) and then seen, never written over.
    if (!m_backend->begin(errors))
        return fail();
    // Every failure after begin undoes the transaction before reporting, so nothing partial stays.
    const auto abandon = [this, &fail] {
        m_backend->rollback();
        return fail();
    };
    // Going last first means each earlier row is checked against the state that restoring the
    // later rows has already produced inside the transaction.
    for (qsizetype index = rows.rows.size() - 1; index >= 0; --index) {
        const QList<platform::Variant>& row = rows.rows[index];
        // One unknown table abandons the whole restore, even on a dry run.
        const TrailTable* table = TrailTable::find(textOf(row[1]));
        if (!table) {
            errors = {ServerText::tr("批次 %1 中有不认识的表 %2").arg(id).arg(textOf(row[1]))};
            return abandon();
        }
        const QJsonObject before = jsonObject(textOf(row[3]));
        const QJsonObject after = jsonObject(textOf(row[4]));
        const QString label = table->name + QLatin1Char(' ') + textOf(row[2]);
        // The plan swaps before and after and reverses the operation. It is appended before the
        // conflict check, so it also lists rows that end up skipped.
        outcome.planned.append({reversed(textOf(row[0])), table->name, textOf(row[2]),
                                textOf(row[4]), textOf(row[3])});

        RowWriter writer(*m_backend, *table);
        // True only for an UPDATE that kept its key; then the row at after's key is overwritten
        // instead of deleted.
        const bool sameKey = !before.isEmpty() && !after.isEmpty() && table->sameKey(before, after);
        std::optional<QJsonObject> atAfter;
        std::optional<QJsonObject> atBefore;
        bool afterKept = false; // the row at after's key is still exactly after
        bool beforeKept = false;
        // Only the sides that exist are read. Reading also locks those rows until the transaction
        // ends.
        if ((!after.isEmpty() && !writer.read(after, atAfter, afterKept, errors)) ||
            (!before.isEmpty() && !writer.read(before, atBefore, beforeKept, errors)))
            return abandon();
        // Only the first matching case is reported: the row was deleted since, changed since, or,
        // for a delete or a key change, another row now holds before's key. For example, restoring
        // a deletion of A01 conflicts when an A01 exists again.
        QString conflict;
        if (!after.isEmpty() && !atAfter)
            conflict = ServerText::tr("%1：此后已被删除").arg(label);
        else if (!after.isEmpty() && !afterKept)
            conflict = ServerText::tr("%1：此后已改为 %2").arg(label, jsonText(*atAfter));
        else if (!before.isEmpty() && !sameKey && atBefore)
            conflict = ServerText::tr("%1：此后已有同键的行 %2")
                           .arg(table->name + QLatin1Char(' ') + writer.keyText(before),
                                jsonText(*atBefore));
        if (!conflict.isEmpty()) {
            outcome.conflicts << conflict;
            // Without force the row is skipped but the loop goes on, so a single pass collects
            // every conflict.
            if (!force)
                continue;
        }
        // Make the row at the recorded key of after absent (unless before keeps that key),
        // then the row at the key of before equal to before.
        if (!after.isEmpty() && !sameKey && atAfter && !writer.remove(after, errors))
            return abandon();
        // Before's key is updated in place when a row holds it now, and inserted otherwise.
        if (!before.isEmpty() &&
            !(atBefore ? writer.update(before, before, errors) : writer.insert(before, errors)))
            return abandon();
    }
    // A dry run and a refusal both undo everything. A refusal returns false with error left unset;
    // a dry run returns true only without conflicts or when forced.
    if (dryRun || (!outcome.conflicts.isEmpty() && !force)) {
        m_backend->rollback();
        return outcome.conflicts.isEmpty() || force;
    }
    platform::DataTable current;
    // The batch text names the restored id and marks a forced restore, so the trail shows what
    // this batch was.
    const QString text =
        QStringLiteral("恢复批次 %1%2").arg(id).arg(force ? QStringLiteral("（强制）") : QString());
    if (!m_backend->query(m_backend->batchTextStatement(), {text}, current, errors) ||
        !m_backend->query(m_backend->currentBatchQuery(), {}, current, errors))
        return abandon();
    // The restore's own batch id is read before commit; if no row comes back it stays 0.
    if (!current.rows.isEmpty())
        outcome.restoreBatchId = current.rows.first().first().int64Value();
    if (!m_backend->commit(errors)) {
        // After a failed commit nothing was written, so no restore batch id is reported.
        outcome.restoreBatchId = 0;
        return fail();
    }
    return true;
}

bool DataServer::orphanMappings(QStringList& mappings, QString* error)
{
    platform::DataTable table;
    QStringList errors;
    // A mapping is orphaned when no area of the same kind has its area code, or when its storage
    // area is missing; the list is ordered by kind, then storage area.
    if (!m_backend->query(
            QStringLiteral("select m.f_qylx, m.f_qybm, m.f_ccqybm from tbqydz m "
                           "where not exists (select 1 from tbQyda a where a.f_qybm = m.f_qybm "
                           "and a.f_qylx = m.f_qylx) or not exists (select 1 from tbCCQyda s "
                           "where s.f_ccqybm = m.f_ccqybm) order by m.f_qylx, m.f_ccqybm"),
            {}, table, errors)) {
        if (error)
            *error = errors.join(QLatin1Char('\n'));
        return false;
    }
    // The list is only replaced after the query has succeeded.
    mappings.clear();
    for (const QList<platform::Variant>& row : std::as_const(table.rows))
        mappings << QStringLiteral("%1/%2/%3").arg(textOf(row[0]), textOf(row[1]), textOf(row[2]));
    return true;
}

} // namespace server

/*
 * Builds a select over tbAudit from an optional date, operator and login filter, then prints each
 * entry as a header line followed by its indented text lines. run first checks that the table
 * exists, using a query suited to PostgreSQL or SQLite, so a database without the trail gets a
 * warning rather than a query error.
 */
#include "AuditLog.h"

#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "ServerSession.h"
#include "TrailLines.h"
#include "area/AreaModel.h"

namespace admin {

QString AuditLog::selectText(const AuditFilter& filter)
{
    QStringList conditions;
    // A filter part adds a condition only when it is set, and with none every row is selected;
    // e.g. operator A1 and login x1 give where f_operator = 'A1' and f_login = 'x1'.
    if (filter.since.isValid())
        conditions << QStringLiteral("f_time >= '%1'").arg(filter.since.toString(Qt::ISODate));
    if (!filter.operatorCode.isEmpty())
        conditions
            << QStringLiteral("f_operator = '%1'").arg(EscapeSqlLiteral(filter.operatorCode));
    if (!filter.login.isEmpty())
        conditions << QStringLiteral("f_login = '%1'").arg(EscapeSqlLiteral(filter.login));
    // Every column: databases of the first schema have no f_login.
    QString text = QStringLiteral("select * from tbAudit");
    if (!conditions.isEmpty())
        text += QStringLiteral(" where ") + conditions.join(QLatin1String(" and "));
    // f_id breaks ties between entries with the same f_time, so the order stays fixed and newest
    // first.
    return text + QStringLiteral(" order by f_time desc, f_id desc");
}

bool AuditLog::tableExists(bool& exists, QString& error)
{
    // The PostgreSQL branch compares the catalogue name with the lower-case tbaudit. The SQLite
    // branch lowers the stored name before comparing, so any spelling of tbAudit matches there.
    const QString sql =
        m_session.server()->databaseType() == QLatin1String("POSTGRESQL")
            ? QStringLiteral("select table_name from information_schema.tables "
                             "where table_schema = current_schema() and table_name = 'tbaudit'")
            : QStringLiteral("select name from sqlite_master "
                             "where type = 'table' and lower(name) = 'tbaudit'");
    platform::ClientDataset rows;
    if (!m_session.query(sql, rows, error))
        return false;
    exists = !rows.isEmpty();
    return true;
}

int AuditLog::run(const AuditFilter& filter)
{
    bool exists = false;
    QString error;
    if (!tableExists(exists, error)) {
        m_console.warn(AdminText::tr("cannot read the database: %1").arg(error));
        return ExitUsage;
    }
    if (!exists) {
        m_console.warn(AdminText::tr("no audit trail in this database"));
        return ExitUsage;
    }
    platform::ClientDataset rows;
    if (!m_session.query(selectText(filter), rows, error)) {
        m_console.warn(AdminText::tr("cannot read the audit trail: %1").arg(error));
        return ExitUsage;
    }
    const auto text = [&rows](const char* column) {
        const platform::Variant value = rows.fieldValue(QLatin1String(column));
        return value.isNull() ? QString() : value.toText();
    };
    // Checked once from the result's columns; when the column is absent, every entry takes the
    // shorter header without a login.
    const bool hasLogin =
        rows.table().columns.contains(QLatin1String("f_login"), Qt::CaseInsensitive);
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString login = hasLogin ? text("f_login") : QString();
        const QString id = text("f_id"), time = escapedField(text("f_time")),
                      operatorCode = escapedField(text("f_operator"));
        m_console.print(login.isEmpty()
                            ? AdminText::tr("#%1 %2 operator %3").arg(id, time, operatorCode)
                            : AdminText::tr("#%1 %2 operator %3 login %4")
                                  .arg(id, time, operatorCode, escapedField(login)));
        // f_text may hold several lines; each non-empty one is printed with a four-space indent,
        // and empty ones are dropped.
        const QStringList lines = text("f_text").split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (!line.isEmpty())
                m_console.print(QStringLiteral("    ") + escapedField(line));
    }
    return ExitSuccess;
}

} // namespace admin

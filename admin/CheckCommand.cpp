/*
 * Checks a database and reports what it finds. The schema version from tbSchema must equal the
 * program's; then SQLite databases run integrity_check and foreign_key_check, while PostgreSQL
 * ones are asked for orphan mappings. Findings are gathered first and printed at the end with a
 * count. Any finding gives ExitRefused; a read failure gives ExitUsage.
 */
#include "CheckCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "ServerSession.h"
#include "platform/ClientDataset.h"

namespace admin {

namespace {

// The rows of query as lines (values joined by " "); false with error.
bool queryLines(ServerSession& session, const QString& query, QStringList& lines, QString& error)
{
    platform::ClientDataset rows;
    if (!session.query(query, rows, error))
        return false;
    lines.clear();
    // Each row becomes one line of its values' text joined by single spaces; e.g. a row of table
    // t, rowid 5, parent p, key 0 gives "t 5 p 0".
    for (const QList<platform::Variant>& row : rows.table().rows) {
        QStringList values;
        for (const platform::Variant& value : row)
            values << value.toText();
        lines << values.join(u' ');
    }
    return true;
}

} // namespace

int CheckCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    const QString name = session.shownName();
    QStringList findings;
    QString error;
    QStringList version;
    if (!queryLines(session, QStringLiteral("select max(f_version) from tbSchema"), version,
                    error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the schema version: %1").arg(error));
        return ExitUsage;
    }
    // value(0) is empty when no row came back, and an empty version is shown as none in the
    // finding.
    const QString found = version.value(0);
    if (found != QString::number(server::DataServer::SchemaVersion))
        findings << AdminText::tr("schema version %1, this program needs %2 (run nelvo-admin init)")
                        .arg(found.isEmpty() ? AdminText::tr("none") : found)
                        .arg(server::DataServer::SchemaVersion);

    if (server::DataServer::isPostgresUri(options.database)) {
        QStringList orphans;
        if (!session.server()->orphanMappings(orphans, &error)) {
            console.warn(
                AdminText::tr("nelvo-admin: cannot look for orphan mappings: %1").arg(error));
            return ExitUsage;
        }
        for (const QString& orphan : std::as_const(orphans))
            findings << AdminText::tr("orphan mapping %1 (kind/area/storage area)").arg(orphan);
    } else {
        QStringList integrity;
        QStringList keys;
        if (!queryLines(session, QStringLiteral("pragma integrity_check"), integrity, error) ||
            !queryLines(session, QStringLiteral("pragma foreign_key_check"), keys, error)) {
            console.warn(AdminText::tr("nelvo-admin: cannot check %1: %2").arg(name, error));
            return ExitUsage;
        }
        // Anything other than exactly one row reading ok is reported, line by line.
        if (integrity != QStringList{QStringLiteral("ok")})
            for (const QString& line : std::as_const(integrity))
                findings << AdminText::tr("integrity: %1").arg(line);
        // table, rowid, parent table, key number
        for (const QString& line : std::as_const(keys))
            findings << AdminText::tr("foreign key: %1").arg(line);
    }
    for (const QString& finding : std::as_const(findings))
        console.warn(QStringLiteral("%1: %2").arg(name, finding));
    if (!findings.isEmpty()) {
        // The count comes after the findings it sums up.
        console.warn(AdminText::tr("%1: %2 problem(s) found").arg(name).arg(findings.size()));
        return ExitRefused;
    }
    console.print(AdminText::tr("%1: schema version %2, no problem found")
                      .arg(name)
                      .arg(server::DataServer::SchemaVersion));
    return ExitSuccess;
}

} // namespace admin

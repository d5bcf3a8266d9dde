/*
 * Prints the trail of recorded changes. The history options are copied into a TrailFilter and the
 * server is asked for the matching batches. Each batch prints as one header line with id, time,
 * operator, optional login and row count. Its non-blank text lines follow, indented after "| ",
 * then one indented line per row from trailRowLine.
 */
#include "HistoryCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "ServerSession.h"
#include "TrailLines.h"

namespace admin {

int HistoryCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    server::TrailFilter filter;
    filter.since = options.since;
    filter.until = options.until;
    filter.operatorCode = options.operatorCode;
    filter.areaCode = options.areaCode;
    filter.storageAreaCode = options.storageCode;
    filter.limit = options.limit;
    filter.login = options.login;
    QString error;
    QList<server::TrailBatch> batches;
    if (!session.server()->trail(filter, batches, &error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the trail: %1").arg(error));
        return ExitUsage;
    }
    for (const server::TrailBatch& batch : std::as_const(batches)) {
        // Text taken from the trail goes through escapedField before printing. The id and the row
        // count are plain numbers.
        const QString id = QString::number(batch.id), time = escapedField(batch.time),
                      operatorCode = escapedField(batch.operatorCode),
                      rowCount = QString::number(batch.rows.size());
        // The login part appears only when the batch has a login.
        console.print(batch.login.isEmpty()
                          ? AdminText::tr("#%1 %2 operator %3 (%4 row(s))")
                                .arg(id, time, operatorCode, rowCount)
                          : AdminText::tr("#%1 %2 operator %3 login %4 (%5 row(s))")
                                .arg(id, time, operatorCode, escapedField(batch.login), rowCount));
        // Blank or whitespace-only lines of the batch text are skipped.
        for (const QString& line : batch.text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                console.print(QStringLiteral("    | ") + escapedField(line));
        for (const server::TrailRow& row : batch.rows)
            console.print(QStringLiteral("    ") + trailRowLine(row));
    }
    return ExitSuccess;
}

} // namespace admin

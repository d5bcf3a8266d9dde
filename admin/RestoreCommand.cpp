/*
 * Runs a restore of one batch of the trail through the data server, then reports the result on the
 * console. Rows changed since the batch are listed first, then the plan on a dry run, then the
 * refusal, the dry-run note or the success line. A non-empty error or a refusal gives ExitRefused;
 * otherwise ExitSuccess.
 */
#include "RestoreCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "IssueReport.h"
#include "ServerSession.h"
#include "TrailLines.h"

namespace admin {

int RestoreCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    const bool dryRun = options.dryRun;
    const bool force = options.force;
    const qint64 batchId = options.batchId;
    server::RestoreOutcome outcome;
    QString error;
    // A non-empty error means the call failed outright; ok false with no error is handled below as
    // a refusal caused by the changed rows.
    const bool ok = session.server()->restoreBatch(batchId, dryRun, force, outcome, &error);
    if (!error.isEmpty()) {
        console.warn(
            AdminText::tr("nelvo-admin: cannot restore batch %1: %2").arg(batchId).arg(error));
        return ExitRefused;
    }
    // Listed once, on the error device, capped as an import's bad rows are.
    const qsizetype shown = qMin<qsizetype>(outcome.conflicts.size(), IssueReport::MaxRows);
    for (qsizetype index = 0; index < shown; ++index)
        console.warn(AdminText::tr("changed since: %1").arg(outcome.conflicts.at(index)));
    if (outcome.conflicts.size() > shown)
        console.warn(
            AdminText::tr("%1 more changed rows not shown").arg(outcome.conflicts.size() - shown));
    // The plan is printed before the refusal check, so a refused dry run still shows what it would
    // have done.
    if (dryRun) {
        console.print(AdminText::tr("restoring batch %1 would do:").arg(batchId));
        for (const server::TrailRow& row : std::as_const(outcome.planned))
            console.print(QStringLiteral("    ") + trailRowLine(row));
    }
    if (!ok) {
        console.warn(AdminText::tr("restore of batch %1 refused: %2 row(s) changed since; "
                                   "nothing changed (--force puts them back anyway)")
                         .arg(batchId)
                         .arg(outcome.conflicts.size()));
        return ExitRefused;
    }
    if (dryRun) {
        console.print(AdminText::tr("dry run: nothing changed"));
        return ExitSuccess;
    }
    console.print(AdminText::tr("%1: restored batch %2 (%3 row(s)), recorded as batch %4")
                      .arg(session.shownName())
                      .arg(batchId)
                      .arg(outcome.planned.size())
                      .arg(outcome.restoreBatchId));
    return ExitSuccess;
}

} // namespace admin

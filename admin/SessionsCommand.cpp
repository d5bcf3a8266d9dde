#include "SessionsCommand.h"

#include "AdminOptions.h"
#include "Console.h"
#include "ExitStatus.h"
#include "ServerSession.h"

namespace admin {

namespace {

QString shown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

int SessionsCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    QString error;
    if (options.endPid > 0) {
        if (!session.server()->endDatabaseSession(options.endPid, &error)) {
            console.warn(QStringLiteral("nelvo-admin: cannot end session %1: %2")
                             .arg(options.endPid)
                             .arg(error));
            return ExitRefused;
        }
        console.print(QStringLiteral("%1: ended session %2; its open transaction was undone")
                          .arg(session.shownName())
                          .arg(options.endPid));
        return ExitSuccess;
    }
    QList<server::DatabaseSession> sessions;
    if (!session.server()->databaseSessions(sessions, &error)) {
        console.warn(QStringLiteral("nelvo-admin: cannot list the sessions: %1").arg(error));
        return ExitRefused;
    }
    console.print(QStringLiteral("PID\tLOGIN\tSTATE\tTRANSACTION_AGE\tAPPLICATION"));
    for (const server::DatabaseSession& row : std::as_const(sessions))
        console.print(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                          .arg(row.pid)
                          .arg(shown(row.login), shown(row.state),
                               row.transactionAge < 0
                                   ? QStringLiteral("-")
                                   : QStringLiteral("%1s").arg(row.transactionAge),
                               shown(row.application) +
                                   (row.own ? QStringLiteral(" (this session)") : QString())));
    return ExitSuccess;
}

} // namespace admin

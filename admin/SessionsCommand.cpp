/*
 * Either ends one database session or lists them all. A positive --end PID asks the server to end
 * that session and reports the result. Otherwise each session is printed on one padded line under
 * a header, and any server error gives ExitRefused.
 */
#include "SessionsCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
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
    // A PID of zero or less means list instead of end.
    if (options.endPid > 0) {
        if (!session.server()->endDatabaseSession(options.endPid, &error)) {
            console.warn(AdminText::tr("nelvo-admin: cannot end session %1: %2")
                             .arg(options.endPid)
                             .arg(error));
            return ExitRefused;
        }
        console.print(AdminText::tr("%1: ended session %2; its open transaction was undone")
                          .arg(session.shownName())
                          .arg(options.endPid));
        return ExitSuccess;
    }
    QList<server::DatabaseSession> sessions;
    if (!session.server()->databaseSessions(sessions, &error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot list the sessions: %1").arg(error));
        return ExitRefused;
    }
    // Columns padded with blanks, the application (which may hold blanks) last.
    const auto line = [](const QString& pid, const QString& login, const QString& state,
                         const QString& age, const QString& application) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(pid.leftJustified(8), login.leftJustified(20), state.leftJustified(30),
                 age.leftJustified(16), application);
    };
    console.print(line(AdminText::tr("PID"), AdminText::tr("LOGIN"), AdminText::tr("STATE"),
                       AdminText::tr("TRANSACTION_AGE"), AdminText::tr("APPLICATION")));
    // Empty fields print as "-"; a negative transaction age means no open transaction and also
    // prints "-"; an age of 12 prints "12s".
    for (const server::DatabaseSession& row : std::as_const(sessions))
        console.print(line(QString::number(row.pid), shown(row.login), shown(row.state),
                           row.transactionAge < 0 ? QStringLiteral("-")
                                                  : QStringLiteral("%1s").arg(row.transactionAge),
                           shown(row.application) +
                               (row.own ? AdminText::tr(" (this session)") : QString())));
    return ExitSuccess;
}

} // namespace admin

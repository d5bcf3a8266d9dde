/*
 * Runs one command of the tool end to end: AdminTool::run parses the arguments, refuses database
 * files that are missing, derives the server session options from the command, opens the session
 * and checks it before handing it to runCommand. runCommand gives each command to its own class
 * with the session and console. Before that, a read-only session is checked for the area table and
 * a working operator is looked up among the employees. Each refusal prints a message and returns
 * ExitUsage, as does any platform::Error or std::exception caught.
 */
#include "AdminTool.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "AuditLog.h"
#include "BackupCommand.h"
#include "CarryForward.h"
#include "CheckCommand.h"
#include "Console.h"
#include "EmployeesCommand.h"
#include "ExitStatus.h"
#include "Exporter.h"
#include "HistoryCommand.h"
#include "Importer.h"
#include "InitCommand.h"
#include "LoginCommand.h"
#include "RestoreCommand.h"
#include "ServerSession.h"
#include "SessionsCommand.h"
#include "area/AreaModel.h"
#include "platform/ClientDataset.h"
#include "platform/Error.h"
#include "server/ServerText.h"

#include <QFileInfo>

namespace admin {

namespace {

// Help has no handler here and gives ExitSuccess; run prints the usage before it could get this
// far.
int runCommand(const AdminOptions& options, ServerSession& session, Console& console)
{
    switch (options.command) {
    case AdminOptions::Command::Export: {
        const bool postgres = server::DataServer::isPostgresUri(options.database);
        return Exporter(session, console)
            .run({options.table, options.file, options.kind, options.encoding,
                  postgres ? QString() : options.database, options.strict});
    }
    case AdminOptions::Command::Import:
        return Importer(session, console)
            .run({options.table, options.file, options.encoding, options.dryRun});
    case AdminOptions::Command::Audit:
        return AuditLog(session, console).run({options.since, options.operatorCode, options.login});
    case AdminOptions::Command::CarryForward:
        return CarryForward(session, console).run(options.force);
    case AdminOptions::Command::Init:
        return InitCommand::run(options, session, console);
    case AdminOptions::Command::History:
        return HistoryCommand::run(options, session, console);
    case AdminOptions::Command::Restore:
        return RestoreCommand::run(options, session, console);
    case AdminOptions::Command::Login:
        return LoginCommand::run(options, session, console);
    case AdminOptions::Command::Sessions:
        return SessionsCommand::run(options, session, console);
    case AdminOptions::Command::Employees:
        return EmployeesCommand::run(options, session, console);
    case AdminOptions::Command::Backup:
        return BackupCommand::run(options, session, console);
    case AdminOptions::Command::Check:
        return CheckCommand::run(options, session, console);
    case AdminOptions::Command::Help:
        break;
    }
    return ExitSuccess;
}

// Whether the operator of a change is an employee (tbZyda); false with a message when not.
bool operatorIsEmployee(const AdminOptions& options, ServerSession& session, Console& console)
{
    platform::ClientDataset rows;
    QString error;
    // The operator code goes through EscapeSqlLiteral before being placed in quotes. A failed
    // query and an empty result both return false, and run then exits with ExitUsage.
    if (!session.query(QStringLiteral("select f_zybm from tbZyda where f_zybm = '%1'")
                           .arg(EscapeSqlLiteral(options.operatorCode)),
                       rows, error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the employees: %1").arg(error));
        return false;
    }
    if (rows.isEmpty()) {
        console.warn(AdminText::tr("nelvo-admin: --operator %1 is no employee of %2 (tbZyda)")
                         .arg(options.operatorCode, session.shownName()));
        return false;
    }
    return true;
}

// Whether the database has the tables at all; a read-only session does not ask (it reads
// databases of older schemas too). False with error when it could not be told.
bool hasTables(ServerSession& session, bool& has, QString& error)
{
    // PostgreSQL stores unquoted names in lower case, so it looks for tbqyda in the current search
    // path's schemas; SQLite compares lower(name), matching the table in any case.
    const QString query =
        server::DataServer::isPostgresUri(session.shownName())
            ? QStringLiteral("select count(*) from pg_catalog.pg_tables where tablename = 'tbqyda' "
                             "and schemaname = any (current_schemas(false))")
            : QStringLiteral("select count(*) from sqlite_master where type = 'table' and "
                             "lower(name) = 'tbqyda'");
    platform::ClientDataset rows;
    // A failed query or a result with no row returns false and leaves has as it was.
    if (!session.query(query, rows, error) || rows.table().rows.isEmpty())
        return false;
    // The count is read as text; above zero means the table exists.
    has = rows.table().rows.first().value(0).toText().toInt() > 0;
    return true;
}

// The message for a database that could not be opened as options asked.
QString openFailure(const AdminOptions& options, const QString& error)
{
    // Messages show the database as withoutPassword gives it, not options.database as typed.
    const QString shown = ServerSession::withoutPassword(options.database);
    // Errors are told apart by comparing with the server's translated texts; a missing schema gets
    // no "cannot open" prefix.
    if (error == server::ServerText::tr(server::DataServer::MissingSchemaMessage))
        return AdminText::tr("nelvo-admin: %1: %2").arg(shown, error);
    // Only for init does a schema failure read as "cannot initialise".
    if (options.command == AdminOptions::Command::Init &&
        error.startsWith(server::ServerText::tr(server::DataServer::SchemaFailureMessage)))
        return AdminText::tr("nelvo-admin: cannot initialise %1: %2").arg(shown, error);
    return AdminText::tr("nelvo-admin: cannot open %1: %2").arg(shown, error);
}

} // namespace

// Every failure before the command runs returns ExitUsage; otherwise the command's own status is
// returned.
int AdminTool::run(const QStringList& arguments)
{
    try {
        AdminOptions options;
        QString error;
        if (!AdminOptions::parse(arguments, options, error)) {
            m_console.warn(AdminText::tr("nelvo-admin: %1").arg(error));
            m_console.warn(AdminOptions::usage());
            return ExitUsage;
        }
        if (options.command == AdminOptions::Command::Help) {
            m_console.print(AdminOptions::usage());
            return ExitSuccess;
        }
        // Opening a missing default file would create an empty database in the shell's
        // place, and the shell would then skip its demo data.
        if (options.defaultDatabase && !server::DataServer::isPostgresUri(options.database) &&
            !QFileInfo::exists(options.database)) {
            m_console.warn(AdminText::tr("nelvo-admin: no database at %1; start nelvo-shell "
                                         "once to create it, or give --database")
                               .arg(options.database));
            return ExitUsage;
        }
        // A mistyped path would otherwise be a new, empty database.
        if (!options.createsDatabase && !server::DataServer::isPostgresUri(options.database) &&
            !QFileInfo(options.database).isFile()) {
            // Reached for every command except init, the only one whose rule sets createsDatabase,
            // when the path names no regular file.
            m_console.warn(
                AdminText::tr("nelvo-admin: no database file at %1").arg(options.database));
            return ExitUsage;
        }
        using Command = AdminOptions::Command;
        // For audit and history, --operator is a filter, not who works.
        const bool operatorWorks =
            options.command != Command::Audit && options.command != Command::History;
        server::DataServerOptions serverOptions;
        // Audit and history pass an empty code, so their filter is not taken as the session's
        // operator.
        serverOptions.operatorCode = operatorWorks ? options.operatorCode : QString();
        // Export, audit, history, check and backup only read: they never create, change or
        // convert anything.
        serverOptions.readOnly =
            options.command == Command::Export || options.command == Command::Audit ||
            options.command == Command::History || options.command == Command::Check ||
            options.command == Command::Backup;
        // Only init asks for the schema to be created.
        serverOptions.createSchema = options.command == Command::Init;
        serverOptions.clerkRole = options.clerkRole;
        serverOptions.schemaOwner = options.owner;
        serverOptions.adoptClerkRole = options.adoptClerkRole;
        // Init checks its rights with the clerk role before any session is opened; a status other
        // than success is returned unchanged.
        if (options.command == Command::Init) {
            if (const int status =
                    InitCommand::checkRights(options, serverOptions.clerkRole, m_console);
                status != ExitSuccess)
                return status;
        }
        const std::unique_ptr<ServerSession> session =
            ServerSession::open(options.database, serverOptions, error);
        if (!session) {
            m_console.warn(openFailure(options, error));
            return ExitUsage;
        }
        // Which database, above all when the shell's settings chose it.
        m_console.warn(AdminText::tr("nelvo-admin: database %1%2")
                           .arg(session->shownName(), options.defaultDatabase
                                                          ? AdminText::tr(" (nelvo-shell's)")
                                                          : QString()));
        // Stays true for sessions that are not read-only, which skip the table check.
        bool tablesExist = true;
        if (serverOptions.readOnly && !hasTables(*session, tablesExist, error)) {
            m_console.warn(
                AdminText::tr("nelvo-admin: cannot read %1: %2").arg(session->shownName(), error));
            return ExitUsage;
        }
        // A read-only session over a database without tbqyda stops with the server's
        // missing-schema text.
        if (!tablesExist) {
            m_console.warn(
                AdminText::tr("nelvo-admin: %1: %2")
                    .arg(session->shownName(),
                         server::ServerText::tr(server::DataServer::MissingSchemaMessage)));
            return ExitUsage;
        }
        // Only a working operator that was given is looked up; commands that need one and lack it
        // already failed in parse.
        if (operatorWorks && !options.operatorCode.isEmpty() &&
            !operatorIsEmployee(options, *session, m_console))
            return ExitUsage;
        return runCommand(options, *session, m_console);
    } catch (const platform::Error& failure) {
        // Errors thrown anywhere above, the commands included, end as a message and ExitUsage.
        m_console.warn(AdminText::tr("nelvo-admin: %1").arg(failure.message()));
    } catch (const std::exception& failure) {
        m_console.warn(
            AdminText::tr("nelvo-admin: %1").arg(QString::fromLocal8Bit(failure.what())));
    }
    return ExitUsage;
}

} // namespace admin

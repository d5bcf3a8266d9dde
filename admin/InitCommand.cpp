/*
 * Reports on and finishes the setup of a database. run assumes the session was opened with schema
 * creation. It warns about each mapping whose area or storage area is missing, then prints the
 * schema version (and, on PostgreSQL, the clerk role) and the orphan count. It can also add a
 * first employee. checkRights runs before that, on its own read-only session, and only for
 * PostgreSQL URIs. It refuses when the clerk role is missing and the login may not create it.
 */
#include "InitCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "EmployeesCommand.h"
#include "ExitStatus.h"
#include "ServerSession.h"
#include "area/AreaModel.h"
#include "platform/ClientDataset.h"
#include "server/PostgresBackend.h"

namespace admin {

int InitCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    // Opening the session with createSchema has made or upgraded the schema.
    QStringList orphans;
    QString error;
    // Orphans are only reported, but failing to look for them answers ExitRefused.
    if (!session.server()->orphanMappings(orphans, &error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot look for orphan mappings: %1").arg(error));
        return ExitRefused;
    }
    for (const QString& orphan : std::as_const(orphans))
        console.warn(AdminText::tr("orphan mapping %1 (kind/area/storage area): its area or "
                                   "storage area does not exist; kept, but no new row may do so")
                         .arg(orphan));
    // The clerk role is named only for a PostgreSQL server.
    const bool postgres = session.server()->databaseType() == QLatin1String("POSTGRESQL");
    const QString clerkRole = session.server()->clerkRole();
    console.print(AdminText::tr("%1: schema version %2 ready%3, %4 orphan mapping(s)")
                      .arg(session.shownName())
                      .arg(server::DataServer::SchemaVersion)
                      .arg(postgres ? AdminText::tr(", clerk role %1").arg(clerkRole) : QString())
                      .arg(orphans.size()));
    if (options.employeeCode.isEmpty())
        return ExitSuccess;
    // With an empty operator, EmployeesCommand::add accepts the employee only while tbZyda is
    // empty. Otherwise it answers ExitUsage with its own message.
    return EmployeesCommand::add(options.employeeCode, options.employeeName, QString(), session,
                                 console);
}

int InitCommand::checkRights(const AdminOptions& options, const QString& clerkRole,
                             Console& console)
{
    if (!server::DataServer::isPostgresUri(options.database))
        return ExitSuccess;
    // A separate read-only session: nothing is changed while the rights are checked.
    server::DataServerOptions readOnly;
    readOnly.readOnly = true;
    QString error;
    const std::unique_ptr<ServerSession> session =
        ServerSession::open(options.database, readOnly, error);
    if (!session) {
        console.warn(AdminText::tr("nelvo-admin: cannot open %1: %2")
                         .arg(ServerSession::withoutPassword(options.database), error));
        return ExitUsage;
    }
    platform::ClientDataset rows;
    // wanted.name is the given clerk role, or the prefix plus the lowercased database name. In
    // that name each character outside a-z and 0-9 becomes '_', and the result is cut to 63
    // characters, PostgreSQL's identifier limit. For example, database "Shop-1" gives prefix +
    // "shop_1". The single row has the login, 1 when it is superuser or may create roles, 1 when
    // the wanted role exists, and the wanted name.
    if (!session->query(
            // An empty name is the database's own role, named as the server names it.
            QStringLiteral("with wanted as (select coalesce(nullif('%1', ''), left('%2' || "
                           "regexp_replace(lower(current_database()), '[^a-z0-9]', '_', 'g'), "
                           "63)) as name) "
                           "select current_user, (rolsuper or rolcreaterole)::int, "
                           "(exists (select 1 from pg_roles, wanted where rolname = "
                           "wanted.name))::int, (select name from wanted) "
                           "from pg_roles where rolname = current_user")
                .arg(EscapeSqlLiteral(clerkRole),
                     QLatin1String(server::PostgresBackend::DefaultClerkRolePrefix)),
            rows, error) ||
        rows.table().rows.isEmpty()) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the rights of the login on %1: %2")
                         .arg(session->shownName(), error));
        return ExitUsage;
    }
    // No row means current_user is not in pg_roles; the check above treats that as a read failure.
    const QList<platform::Variant>& row = rows.table().rows.first();
    const QString login = row.value(0).toText();
    const QString role = row.value(3).toText();
    // Either is enough: a role that exists need not be created, and a login with the right can
    // create it. The casts to int make the flags read as "1".
    if (row.value(1).toText() == QLatin1String("1") || row.value(2).toText() == QLatin1String("1"))
        return ExitSuccess;
    console.warn(
        AdminText::tr("nelvo-admin: cannot initialise %1: the clerk role %2 does not exist and "
                      "the login %3 may not create roles; nothing changed.\n"
                      "Either give the login that right (as a superuser: alter role %3 "
                      "createrole;) or have a superuser create the role first (create role %2 "
                      "nologin;), then run init again.")
            .arg(session->shownName(), role, login));
    return ExitRefused;
}

} // namespace admin

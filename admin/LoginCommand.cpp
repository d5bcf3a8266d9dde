/*
 * Keeps tbLoginEmployee, which pairs PostgreSQL logins with employee codes. run refuses any other
 * database type and picks add, remove or list from the login words. add checks that the login
 * exists in pg_roles and the employee in tbZyda, then inserts or replaces the pair. remove checks
 * that a pair exists before deleting it. Every value enters the SQL through literal.
 */
#include "LoginCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "ServerSession.h"
#include "area/AreaModel.h"

namespace admin {

namespace {

// Escapes the value and wraps it in single quotes, for use as a SQL string literal.
QString literal(const QString& value)
{
    return QLatin1Char('\'') + EscapeSqlLiteral(value) + QLatin1Char('\'');
}

// Whether query answers at least one row; false with a message when it cannot be read.
bool exists(ServerSession& session, const QString& sql, bool& found, Console& console)
{
    platform::ClientDataset rows;
    QString error;
    if (!session.query(sql, rows, error)) {
        console.warn(
            AdminText::tr("nelvo-admin: cannot read %1: %2").arg(session.shownName(), error));
        return false;
    }
    // Only whether there is at least one row matters, not what it holds.
    found = !rows.isEmpty();
    return true;
}

int list(ServerSession& session, Console& console)
{
    platform::ClientDataset rows;
    QString error;
    // The left join keeps a pair whose employee is no longer in tbZyda; its name prints empty.
    // Rows are ordered by login.
    if (!session.query(QStringLiteral("select p.f_login, p.f_zybm, e.f_zymc from tbLoginEmployee p "
                                      "left join tbZyda e on e.f_zybm = p.f_zybm order by 1"),
                       rows, error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the logins: %1").arg(error));
        return ExitUsage;
    }
    for (rows.first(); !rows.eof(); rows.next())
        console.print(QStringLiteral("%1 %2 %3")
                          .arg(rows.fieldText(QStringLiteral("f_login")),
                               rows.fieldText(QStringLiteral("f_zybm")),
                               rows.fieldText(QStringLiteral("f_zymc"))));
    return ExitSuccess;
}

int add(const QString& login, const QString& employee, ServerSession& session, Console& console)
{
    bool found = false;
    // A failed read answers ExitUsage; a login or employee that is absent answers ExitRefused.
    if (!exists(session,
                QStringLiteral("select 1 from pg_roles where rolname = %1").arg(literal(login)),
                found, console))
        return ExitUsage;
    if (!found) {
        console.warn(AdminText::tr("nelvo-admin: the server has no login %1").arg(login));
        return ExitRefused;
    }
    if (!exists(session,
                QStringLiteral("select 1 from tbZyda where f_zybm = %1").arg(literal(employee)),
                found, console))
        return ExitUsage;
    if (!found) {
        console.warn(AdminText::tr("nelvo-admin: %1 is no employee of %2 (tbZyda)")
                         .arg(employee, session.shownName()));
        return ExitRefused;
    }
    QString error;
    // on conflict (f_login) makes this an upsert: pairing a login that is already paired replaces
    // its employee instead of failing.
    if (!session.execute(QStringLiteral("insert into tbLoginEmployee (f_login, f_zybm) values "
                                        "(%1, %2) on conflict (f_login) do update set f_zybm = "
                                        "excluded.f_zybm")
                             .arg(literal(login), literal(employee)),
                         error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot pair %1: %2").arg(login, error));
        return ExitUsage;
    }
    console.print(
        AdminText::tr("%1: login %2 is employee %3").arg(session.shownName(), login, employee));
    return ExitSuccess;
}

int remove(const QString& login, ServerSession& session, Console& console)
{
    bool found = false;
    // Deleting a login that has no pair is refused instead of succeeding silently.
    if (!exists(
            session,
            QStringLiteral("select 1 from tbLoginEmployee where f_login = %1").arg(literal(login)),
            found, console))
        return ExitUsage;
    if (!found) {
        console.warn(AdminText::tr("nelvo-admin: login %1 is paired with no employee").arg(login));
        return ExitRefused;
    }
    QString error;
    if (!session.execute(
            QStringLiteral("delete from tbLoginEmployee where f_login = %1").arg(literal(login)),
            error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot remove %1: %2").arg(login, error));
        return ExitUsage;
    }
    console.print(AdminText::tr("%1: login %2 removed; it can no longer change data")
                      .arg(session.shownName(), login));
    return ExitSuccess;
}

} // namespace

int LoginCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    if (session.server()->databaseType() != QLatin1String("POSTGRESQL")) {
        console.warn(AdminText::tr("nelvo-admin: login pairs the logins of a PostgreSQL server "
                                   "with employees; a SQLite database has no logins (its "
                                   "operator is the one each program is given)"));
        return ExitUsage;
    }
    const QStringList& words = options.loginWords;
    // words is indexed without checks. The words must not be empty, add needs three and remove
    // two. Any other first word lists the pairs.
    if (words.first() == QLatin1String("add"))
        return add(words[1], words[2], session, console);
    if (words.first() == QLatin1String("remove"))
        return remove(words[1], session, console);
    return list(session, console);
}

} // namespace admin

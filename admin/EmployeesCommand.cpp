/*
 * Lists or adds the employees of tbZyda through a ServerSession. run picks list or add from the
 * employees action. list prints each code and name in code order, then the count on the warning
 * stream. add checks the two values with the import's row rules, then reads two counts in one
 * query. It refuses a code that is already there, asks for an operator unless the table is empty,
 * and inserts through executeScript with a description naming the code and name.
 */
#include "EmployeesCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "RowValidator.h"
#include "ServerSession.h"
#include "area/AreaModel.h"
#include "platform/ClientDataset.h"

namespace admin {

namespace {

// A failed read gives ExitUsage. The count goes to warn, so printed output holds only the "code
// name" lines.
int list(ServerSession& session, Console& console)
{
    platform::ClientDataset rows;
    QString error;
    if (!session.query(QStringLiteral("select f_zybm, f_zymc from tbZyda order by f_zybm"), rows,
                       error)) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the employees: %1").arg(error));
        return ExitUsage;
    }
    const platform::DataTable& table = rows.table();
    for (const QList<platform::Variant>& row : table.rows)
        console.print(row.value(0).toText() + u' ' + row.value(1).toText());
    console.warn(
        AdminText::tr("%1: %2 employee(s)").arg(session.shownName()).arg(table.rows.size()));
    return ExitSuccess;
}

} // namespace

int EmployeesCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    if (options.employeesAction == AdminOptions::EmployeesAction::List)
        return list(session, console);
    return add(options.employeeCode, options.employeeName, options.operatorCode, session, console);
}

int EmployeesCommand::add(const QString& code, const QString& name, const QString& operatorCode,
                          ServerSession& session, Console& console)
{
    QList<RowIssue> issues;
    // The line argument is 0 because the values come from the command line, not a file, and only
    // each issue's column and reason are shown below.
    RowValidator::checkValues(AdminTable::Employees, {code, name}, 0, issues);
    for (const RowIssue& issue : std::as_const(issues))
        console.warn(
            AdminText::tr("nelvo-admin: employee: column %1: %2").arg(issue.column, issue.reason));
    if (!issues.isEmpty())
        return ExitRefused;

    platform::ClientDataset rows;
    QString error;
    // One row answers both counts: all employees, and those with this code. The code is escaped
    // before it is quoted. An empty result counts as a read failure, even though error may then be
    // empty.
    if (!session.query(QStringLiteral("select (select count(*) from tbZyda), "
                                      "(select count(*) from tbZyda where f_zybm = '%1')")
                           .arg(EscapeSqlLiteral(code)),
                       rows, error) ||
        rows.table().rows.isEmpty()) {
        console.warn(AdminText::tr("nelvo-admin: cannot read the employees: %1").arg(error));
        return ExitUsage;
    }
    const QList<platform::Variant>& counts = rows.table().rows.first();
    // An empty table is the only case where add goes on without an operator code.
    const bool noEmployees = counts.value(0).toText().toInt() == 0;
    if (counts.value(1).toText().toInt() > 0) {
        console.warn(AdminText::tr("nelvo-admin: employee %1 exists already in %2; nothing added")
                         .arg(code, session.shownName()));
        return ExitRefused;
    }
    // This runs after the duplicate check, so an existing code is reported as such and not as a
    // missing operator.
    if (operatorCode.isEmpty() && !noEmployees) {
        console.warn(AdminText::tr("nelvo-admin: adding an employee changes data: give "
                                   "--operator CODE, the employee who adds (only the first "
                                   "employee of a database is added without one)"));
        return ExitUsage;
    }
    const QString insert = QStringLiteral("insert into tbZyda (f_zybm, f_zymc) values ('%1', '%2')")
                               .arg(EscapeSqlLiteral(code), EscapeSqlLiteral(name));
    // The third argument describes the change by code and name. When the server refuses, the
    // command answers ExitRefused with the server's error.
    if (!session.server()->executeScript(
            insert, &error, QStringLiteral("nelvo-admin employees add %1 %2").arg(code, name))) {
        console.warn(AdminText::tr("nelvo-admin: the server refused employee %1, nothing added: %2")
                         .arg(code, error));
        return ExitRefused;
    }
    console.print(AdminText::tr("%1: added employee %2 %3").arg(session.shownName(), code, name));
    return ExitSuccess;
}

} // namespace admin

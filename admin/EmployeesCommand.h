#pragma once

#include <QString>

namespace admin {

class Console;
class ServerSession;
struct AdminOptions;

// nelvo-admin employees add CODE NAME [--operator CODE] | list: the employees (tbZyda),
// who log in to the shell and are named as operators. An addition is held to the import's
// rules for a row, refused for a code that exists, recorded in the trail, and needs
// --operator unless the database has no employee yet.
class EmployeesCommand {
public:
    static int run(const AdminOptions& options, ServerSession& session, Console& console);
    // Adds one employee made by operatorCode (empty: only while there is none); answers
    // the exit status.
    static int add(const QString& code, const QString& name, const QString& operatorCode,
                   ServerSession& session, Console& console);
};

} // namespace admin

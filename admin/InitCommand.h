#pragma once

#include <QString>

namespace admin {

class Console;
class ServerSession;
struct AdminOptions;

// nelvo-admin init [--clerk-role NAME] [--adopt-clerk-role] [--owner ROLE]
// [--employee CODE NAME]: creates or upgrades the schema as its owner (and on PostgreSQL the
// clerk role with its rights), then reports mappings that name a missing area or storage area
// (kept as they are) instead of failing on them, and adds the employee when asked.
class InitCommand {
public:
    static int run(const AdminOptions& options, ServerSession& session, Console& console);
    // Before the schema is made on PostgreSQL: refuses (exit 1, saying the two ways on)
    // when the clerk role does not exist and the login may not create roles. ExitSuccess
    // to go on; ExitUsage when the server cannot be reached. Nothing to check on SQLite.
    static int checkRights(const AdminOptions& options, const QString& clerkRole, Console& console);
};

} // namespace admin

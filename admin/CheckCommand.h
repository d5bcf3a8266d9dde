#pragma once

namespace admin {

class Console;
class ServerSession;
struct AdminOptions;

// nelvo-admin check: the schema version, and on SQLite the database's integrity check and
// foreign-key check; on PostgreSQL (which keeps its keys itself) the mappings whose area or
// storage area is missing. Each finding is a line on the error device; exit 1 when there
// is any.
class CheckCommand {
public:
    static int run(const AdminOptions& options, ServerSession& session, Console& console);
};

} // namespace admin

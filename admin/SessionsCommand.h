#pragma once

namespace admin {

class Console;
class ServerSession;
struct AdminOptions;

// nelvo-admin sessions [--end PID]: lists the sessions on the PostgreSQL database (process,
// login, application, state, age of the open transaction), or ends one, undoing its open
// transaction so that its locks go. Exit 1 when the database has no sessions (SQLite), the
// session does not exist or the login may not end it.
class SessionsCommand {
public:
    static int run(const AdminOptions& options, ServerSession& session, Console& console);
};

} // namespace admin

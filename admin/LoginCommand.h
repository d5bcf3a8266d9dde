#pragma once

namespace admin {

class Console;
class ServerSession;
struct AdminOptions;

// nelvo-admin login add LOGIN EMPLOYEE | list | remove LOGIN: which employee each clerk's
// PostgreSQL login is (the trail records that employee for the login's changes; a login
// without one may not change recorded tables). Refused on SQLite, which has no logins.
class LoginCommand {
public:
    static int run(const AdminOptions& options, ServerSession& session, Console& console);
};

} // namespace admin

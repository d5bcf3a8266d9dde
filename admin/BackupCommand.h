#pragma once

namespace admin {

class Console;
class ServerSession;
struct AdminOptions;

// nelvo-admin backup FILE: a consistent copy of an embedded (SQLite) database, taken with
// SQLite's online backup while shells keep working (changes still in the -wal file
// included). The copy is written beside FILE and checked, then takes FILE's place, so an
// existing FILE is replaced only by a complete copy; the database itself and its -wal,
// -shm and -journal files are refused. Restoring is opening the copy. Refused on
// PostgreSQL, whose own tools (pg_dump, pg_basebackup) are named instead.
class BackupCommand {
public:
    static int run(const AdminOptions& options, ServerSession& session, Console& console);
};

} // namespace admin

#include "BackupCommand.h"

#include "AdminOptions.h"
#include "AdminText.h"
#include "Console.h"
#include "ExitStatus.h"
#include "SameFile.h"
#include "ServerSession.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace admin {

namespace {

// Closes a connection however it was left.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close(handle); }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(handle)); }
};

// Copies the database at source into the new file target; false with error.
bool copyDatabase(const QString& source, const QString& target, QString& error)
{
    Connection from;
    Connection to;
    if (sqlite3_open_v2(source.toUtf8().constData(), &from.handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        error = from.error();
        return false;
    }
    if (sqlite3_open_v2(target.toUtf8().constData(), &to.handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = to.error();
        return false;
    }
    // Shells go on writing meanwhile: a busy source is waited for, not failed on.
    sqlite3_busy_timeout(from.handle, 10000);
    sqlite3_backup* backup = sqlite3_backup_init(to.handle, "main", from.handle, "main");
    if (!backup) {
        error = to.error();
        return false;
    }
    // One step copies every page within one read transaction: a consistent snapshot.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        error = to.error();
        return false;
    }
    // The copy stands alone: everything in its main file, no -wal beside it.
    sqlite3_stmt* statement = nullptr;
    const bool checked =
        sqlite3_exec(to.handle, "pragma journal_mode=delete", nullptr, nullptr, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(to.handle, "pragma quick_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") == 0;
    if (!checked)
        error = AdminText::tr("the copy does not pass its check: %1").arg(to.error());
    sqlite3_finalize(statement);
    return checked;
}

} // namespace

int BackupCommand::run(const AdminOptions& options, ServerSession& session, Console& console)
{
    if (server::DataServer::isPostgresUri(options.database)) {
        console.warn(AdminText::tr("nelvo-admin: backup copies embedded (SQLite) databases; "
                                   "back up a PostgreSQL database with pg_dump (one database) "
                                   "or pg_basebackup (the whole server), not by copying files"));
        return ExitUsage;
    }
    if (isDatabaseFile(options.file, options.database)) {
        console.warn(AdminText::tr("nelvo-admin: %1 is the database itself (or one of its "
                                   "files); nothing written")
                         .arg(options.file));
        return ExitUsage;
    }
    // A name beside the target, so that the last step is a rename on one file system.
    const QString partial = options.file + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    const bool copied = copyDatabase(options.database, partial, error);
    // rename replaces an existing file in one step: it is never half a backup.
    if (!copied || std::rename(QFile::encodeName(partial).constData(),
                               QFile::encodeName(options.file).constData()) != 0) {
        QFile::remove(partial);
        console.warn(
            AdminText::tr("nelvo-admin: cannot write the backup %1: %2")
                .arg(options.file, copied ? AdminText::tr("cannot replace the file") : error));
        return ExitRefused;
    }
    console.print(AdminText::tr("%1: backed up to %2").arg(session.shownName(), options.file));
    return ExitSuccess;
}

} // namespace admin

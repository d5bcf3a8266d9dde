#pragma once

#include <QString>

namespace server {

// What a PostgreSQL connection of ours tells the server about itself, and the limits each
// of its transactions starts with. The limits are set inside every transaction
// (set_config(..., true)), never for the session, so that they hold whichever server
// session a transaction-mode pooler hands the transaction.
struct PostgresSessionSettings {
    // application_name of the connection: "program version operator".
    QString applicationName;
    // Every transaction is read-only.
    bool readOnly = false;
    // The owner's work (nelvo-admin): a statement may run as long as it needs (an import of
    // a large file); waiting for a lock is limited all the same.
    bool ownerWork = false;
};

namespace PostgresLimits {

// How long a statement waits for a lock another session holds before its action fails.
inline constexpr char LockTimeout[] = "5s";
// How long one statement of the shell may run: a batch of 500,000 rows takes well under it.
inline constexpr char ClientStatementTimeout[] = "10min";
// How long a session may sit inside an open transaction before the server ends it (the
// database's default, set by nelvo-admin init).
inline constexpr char IdleInTransactionTimeout[] = "1min";

} // namespace PostgresLimits

} // namespace server

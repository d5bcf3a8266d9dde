#pragma once

#include "Backend.h"
#include "PostgresSessionSettings.h"

#include <memory>

struct pg_conn;
struct pg_result;

namespace server {

// A PostgreSQL server reached by a libpq connection URI (postgresql://...). Unquoted names
// fold to lower case, so the module's varying spellings of a table resolve to one table.
class PostgresBackend : public Backend {
public:
    // Connects, with password (when not empty) passed beside the URI; returns nullptr and
    // sets error (libpq's message) when that fails, and needsPassword (when given) when the
    // server asked for a password that was not at hand. settings: the connection's name and
    // what each of its transactions starts with.
    static std::unique_ptr<PostgresBackend> connect(const QString& uri, const QString& password,
                                                    const PostgresSessionSettings& settings,
                                                    QString* error, bool* needsPassword = nullptr);
    ~PostgresBackend() override;

    QString name() const override { return QStringLiteral("POSTGRESQL"); }
    // A query outside a transaction runs in one of its own that starts with the limits. A
    // query inside one that fails waiting for a lock ends that transaction (it could do
    // nothing but roll back) to name who holds the lock.
    bool query(const QString& sql, const QStringList& parameters, platform::DataTable& table,
               QStringList& errors) override;
    // Writes the packet from the rows as the server sends them (single-row mode), with no
    // table in between. The statements of the text run one at a time; under client rules
    // in a read-only transaction of their own, which none of them may end.
    bool queryPacket(const QString& sql, const QStringList& parameters, QByteArray& packet,
                     QStringList& errors) override;
    void setClientRules(bool on) override { m_clientRules = on; }
    bool executeBatch(const QString& text, const BoundStatement* closing,
                      QStringList& errors) override;
    bool initialize(const QString& clerkRole, QStringList& errors) override;
    bool setOperator(const QString& operatorCode, QStringList& errors) override;
    bool begin(QStringList& errors) override;
    bool commit(QStringList& errors) override;
    void rollback() override;
    QString batchTextStatement() const override;
    QString currentBatchQuery() const override;
    QString jsonField(const QString& column, const QString& field) const override;
    bool tableExists(const QString& table, bool& exists, QStringList& errors) override;
    bool mayWritePeriod() override;
    bool executeUnchecked(const QString& text, QStringList& errors) override;

    void setOwnership(const QString& owner, bool adoptClerkRole) override;
    QString clerkRole() const override { return m_clerkRole; }

    // The clerk role nelvo-admin init makes when given none: this prefix and the
    // database's name, one role per database.
    static constexpr const char* DefaultClerkRolePrefix = "nelvo_clerk_";
    QString serverNode() const override;
    bool connectionLost() const override;
    bool commitOutcomeUnknown() const override;
    bool lastFailureMayBeRetried() const override;
    bool lastFailureWasMissingRight() const override;
    bool lastFailureWasLockWait() const override;
    QString rowLockClause() const override { return QStringLiteral(" for update"); }

private:
    explicit PostgresBackend(pg_conn* connection) : m_connection(connection) {}
    // The settings every session starts with (again after a reconnect).
    bool applySessionSettings(QStringList& errors);
    // Fills errors from a failed result (or the connection when there is none).
    // skipped: characters sent before text, taken off the position the server reports.
    void describeFailure(pg_result* result, const QString& text, QStringList& errors,
                         int skipped = 0) const;
    bool runPlain(const QByteArray& sql, QStringList& errors);
    // Opens a transaction that starts with the limits of PostgresSessionSettings.
    bool beginWithLimits(QStringList& errors);
    // The statement setting the limits for the rest of the open transaction.
    QByteArray limitsStatement() const;
    // Runs a query text in a transaction of its own, the limits first; the result of its last
    // statement (PGRES_EMPTY_QUERY when it held none). skipped: the characters put before sql.
    pg_result* execWithLimits(const QString& sql, const QStringList& parameters, int& skipped);
    // After a failure waiting for a lock: rolls back what is still open and puts first in
    // errors a line naming the sessions that hold locks on the module's tables.
    void nameLockHolders(QStringList& errors);
    // Runs one statement with its parameters bound; false with errors filled.
    bool runBound(const BoundStatement& bound, QStringList& errors);
    void reconnectWhenLost();
    // Runs one statement of a query and writes its rows into packet as they arrive.
    bool streamRows(const QByteArray& statement, const QStringList& parameters, QByteArray& packet,
                    QStringList& errors);
    // The same in a read-only transaction of its own, rolled back, all in one round trip.
    bool streamReadOnly(const QByteArray& statement, const QStringList& parameters,
                        QByteArray& packet, QStringList& errors);
    // Reads the results of the statement sent last into packet; false with errors filled.
    bool readRows(const QByteArray& statement, QByteArray& packet, QStringList& errors);
    // Runs the statements of a query (the last one's rows into packet).
    bool runStatements(const QList<QByteArray>& statements, const QStringList& parameters,
                       bool readOnly, QByteArray& packet, QStringList& errors);

    pg_conn* m_connection;
    PostgresSessionSettings m_settings;
    bool m_clientRules = false;
    QString m_operator;
    QString m_owner; // setOwnership: who owns what initialize makes (empty: see initialize)
    bool m_adoptClerkRole = false;
    QString m_clerkRole; // the clerk role initialize made or upgraded
    // The SQLSTATE of the last failure (describeFailure).
    mutable QByteArray m_lastSqlState;
    // The last batch met the lost connection at its commit.
    bool m_lostAtCommit = false;
};

} // namespace server

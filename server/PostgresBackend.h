#pragma once

#include "Backend.h"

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
    // server asked for a password that was not at hand. readOnly: every transaction of the
    // session is read-only.
    static std::unique_ptr<PostgresBackend> connect(const QString& uri, const QString& password,
                                                    bool readOnly, QString* error,
                                                    bool* needsPassword = nullptr);
    ~PostgresBackend() override;

    QString name() const override { return QStringLiteral("POSTGRESQL"); }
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

    // The clerk role nelvo-admin init makes when given none.
    static constexpr const char* DefaultClerkRole = "nelvo_clerk";
    bool connectionLost() const override;
    bool lastFailureMayBeRetried() const override;
    bool lastFailureWasMissingRight() const override;

private:
    explicit PostgresBackend(pg_conn* connection) : m_connection(connection) {}
    // The settings every session starts with (again after a reconnect).
    bool applySessionSettings(QStringList& errors);
    // Fills errors from a failed result (or the connection when there is none).
    void describeFailure(pg_result* result, const QString& text, QStringList& errors) const;
    bool runPlain(const char* sql, QStringList& errors);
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
    bool m_readOnly = false;
    bool m_clientRules = false;
    QString m_operator;
    // The SQLSTATE of the last failure (describeFailure).
    mutable QByteArray m_lastSqlState;
};

} // namespace server

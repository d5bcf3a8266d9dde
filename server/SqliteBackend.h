#pragma once

#include "Backend.h"

#include <chrono>
#include <memory>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace server {

// A SQLite database file: WAL journal, foreign keys enforced, recursive triggers (so the
// rows a REPLACE deletes are recorded), and a busy timeout so that a second process on the
// same file waits for a lock instead of failing at once. A file it creates is 0600 in
// folders it creates 0700. Registers the functions the trail's and the rules' triggers
// call: nelvo_operator(), nelvo_login() (the OS user), nelvo_txn() (a token unique to the
// open transaction), nelvo_batch() (the open transaction's trail batch, made by its first
// call), nelvo_row(table, columns...) (a row as the trail's JSON object) and
// nelvo_check(rule, label, value) (RecordRules). A client may call none of them.
class SqliteBackend : public Backend {
public:
    enum class Mode { Open, Create, ReadOnly };
    // Opens the database file (Create: created when missing; ReadOnly: nothing is written,
    // not even the journal mode). Returns nullptr and sets error when it cannot be opened.
    static std::unique_ptr<SqliteBackend> open(const QString& path, Mode mode, QString* error);
    ~SqliteBackend() override;

    QString name() const override { return QStringLiteral("SQLITE"); }
    bool query(const QString& sql, const QStringList& parameters, platform::DataTable& table,
               QStringList& errors) override;
    // Writes the packet from SQLite's own UTF-8 texts, with no table in between.
    bool queryPacket(const QString& sql, const QStringList& parameters, QByteArray& packet,
                     QStringList& errors) override;
    bool executeBatch(const QString& text, const BoundStatement* closing,
                      QStringList& errors) override;
    bool initialize(const QString& clerkRole, QStringList& errors) override;
    bool setOperator(const QString& operatorCode, QStringList& errors) override;
    void setClientRules(bool on) override { m_clientRules = on; }
    bool begin(QStringList& errors) override;
    bool commit(QStringList& errors) override;
    void rollback() override;
    QString batchTextStatement() const override;
    QString currentBatchQuery() const override;
    QString jsonField(const QString& column, const QString& field) const override;
    bool tableExists(const QString& table, bool& exists, QStringList& errors) override;
    bool executeUnchecked(const QString& text, QStringList& errors) override;

    // What the authorizer refused last (empty: nothing).
    const QString& refusal() const { return m_refusal; }

    // How long a statement waits for another connection's lock.
    static constexpr int BusyTimeoutMilliseconds = 10000;
    // How long a client's query or batch may run before it is stopped.
    void setClientTimeLimit(std::chrono::milliseconds limit) { m_clientTimeLimit = limit; }

private:
    explicit SqliteBackend(sqlite3* db) : m_db(db) {}
    static int authorize(void* backend, int action, const char* first, const char* second,
                         const char* database, const char* trigger);
    // The reason a client may not run action (empty: allowed).
    QString clientRefusal(int action, const char* first, const char* second) const;
    void registerFunctions();
    static void batchFunction(sqlite3_context* context, int count, sqlite3_value** values);
    static void rowFunction(sqlite3_context* context, int count, sqlite3_value** values);
    static void checkFunction(sqlite3_context* context, int count, sqlite3_value** values);
    // Makes the open transaction's batch row (unless there is one) and remembers its id.
    bool makeBatch(QString& error);
    // Forgets the batch and the token at the end of every transaction.
    void transactionEnded();
    // The message of the failure just met (what the guards refused first, or SQLite's own).
    // A failed statement took back what it wrote, the batch row perhaps too: it is looked
    // up again by the next change.
    QString failure();
    bool runScript(const QString& resource, QStringList& errors);
    bool hasColumn(const char* table, const char* column, QStringList& errors, bool& has);
    // Steps through the statements of sql (parameters bound to the only one) and hands the
    // last statement's rows to readRows(statement) as it runs; false with errors filled.
    template <typename RowReader>
    bool runQuery(const QString& sql, const QStringList& parameters, QStringList& errors,
                  RowReader readRows);
    QString lastMessage() const;
    bool runPlain(const char* sql, QStringList& errors);
    // Runs one statement with its parameters bound; false with errors filled. A parameter
    // that is text itself is bound from textUtf8, its UTF-8 made already.
    bool runBound(const BoundStatement& bound, QStringList& errors, const QString& text = {},
                  const QByteArray& textUtf8 = {});
    // Rolls back an open transaction and answers false.
    bool rollbackAfterFailure();

    sqlite3* m_db;
    bool m_clientRules = false;
    QString m_refusal;
    QByteArray m_operator;
    QByteArray m_login;             // the OS user running this program
    QByteArray m_transaction;       // unique to the open transaction: the trail's batch key
    long long m_batch = 0;          // the open transaction's batch row (0: none yet)
    bool m_serverStatement = false; // the server's own statement: no client rules
    bool m_rulesChecked = true;     // off while old rows are written (executeUnchecked)
    std::chrono::milliseconds m_clientTimeLimit{30000};
};

} // namespace server

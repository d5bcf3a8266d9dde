#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// A failure of the floor's database: its own message.
class FloorError : public std::runtime_error {
public:
    explicit FloorError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The floors' database access through the database's own client library (the SQLite C API
// or libpq), with no data server in between. Every failure raises FloorError.
class FloorDatabase {
public:
    using Rows = QList<QStringList>;
    virtual ~FloorDatabase() = default;

    // Opens database (a SQLite file path or a postgresql:// URI). withTrail: the connection
    // gives the trail's triggers what they read (the operator, the transaction's key), and
    // execute() records each batch's text with the data server's own statement.
    static std::unique_ptr<FloorDatabase> open(const QString& database, bool withTrail);

    // Every row of a query, each cell as text.
    virtual Rows query(const QString& sql) = 0;
    // One line (code column, blank, name column) per row of a query.
    virtual QStringList lines(const QString& sql, int codeColumn, int nameColumn) = 0;
    // Runs a batch in one transaction.
    virtual void execute(const QString& batch) = 0;
};

std::unique_ptr<FloorDatabase> openSqliteFloor(const QString& path, bool withTrail);
std::unique_ptr<FloorDatabase> openPostgresFloor(const QString& uri, bool withTrail);

#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Where the benchmark keeps its databases by name: files in a temporary folder (SQLite) or
// databases of their own on a PostgreSQL server (each dropped again when done).
class BenchDatabases {
public:
    virtual ~BenchDatabases() = default;

    // Files in a new temporary folder.
    static std::unique_ptr<BenchDatabases> sqlite();
    // Databases on the server that serverUri names (a postgresql:// URI, whose database
    // is only used to create and drop the others).
    static std::unique_ptr<BenchDatabases> postgres(const QString& serverUri);

    // "sqlite" or "postgresql".
    virtual QString kind() const = 0;
    // What the data server and the floors open for name: a file path or a URI.
    virtual QString location(const QString& name) const = 0;
    // Makes name an empty database (replacing one of that name); false with error.
    virtual bool create(const QString& name, QString& error) = 0;
    // Makes target a copy of source (replacing one of that name); false with error.
    virtual bool copy(const QString& source, const QString& target, QString& error) = 0;
    virtual void remove(const QString& name) = 0;
    // Runs statements outside a transaction after a database was built (none on SQLite).
    virtual bool tidy(const QString& name, QString& error) = 0;
};

// Runs sql on the PostgreSQL database uri names, on a connection of its own, outside a
// transaction; false with error (the server's message).
bool runOnPostgres(const QString& uri, const QString& sql, QString& error);

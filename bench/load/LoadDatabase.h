#pragma once

#include "ScratchDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

struct ClerkResult;

// The shared database of one load run: the demo system data, areas of each kind with some
// storage areas mapped, a free pool of storage areas, and an employee per clerk. On
// PostgreSQL the schema is made by nelvo-admin init with a clerk role, and every clerk logs
// in as a login role of its own that is a member of it.
class LoadDatabase {
public:
    LoadDatabase() = default;
    ~LoadDatabase();
    LoadDatabase(const LoadDatabase&) = delete;
    LoadDatabase& operator=(const LoadDatabase&) = delete;

    // Creates it on backend ("sqlite" or "postgresql") for clerkCount clerks; false with
    // error. adminTool: the nelvo-admin executable.
    bool create(const QString& backend, int clerkCount, const QString& adminTool, QString& error);

    // PostgreSQL only: clerks, and the checks after the run, reach the database through
    // hosts ("host:port" or libpq's "h1:p1,h2:p2") with the URI parameters options (e.g.
    // "target_session_attrs=read-write"), instead of the server that made it.
    void setServer(const QString& hosts, const QString& options);
    // The same for the checks after the run alone (a pooler in front serves the clerks, the
    // checks go to the server: their read-only sessions must not reach the clerks' pool).
    void setCheckServer(const QString& hosts, const QString& options);

    // Waits up to seconds until the database accepts a connection (through the hosts of
    // setServer); false with the last error.
    bool waitForServer(int seconds, QString& error) const;

    // What clerk number index (from 0) opens, and the operator it works as.
    QString clerkDatabase(int index) const;
    static QString operatorCode(int index);

    // What the trail check counted over all clerks.
    struct TrailTally {
        int matched = 0;      // trail batches matched to a committed batch
        int lost = 0;         // committed batches missing from the trail
        int unknownSaved = 0; // batches that met a lost connection and were saved after all
    };

    // The invariants after the run, one line per break (empty: none held broken):
    // one mapping per storage area and kind, every mapping's area and storage area exist,
    // every committed batch is in the trail once with its rows, under its clerk's operator
    // and login, and no failed batch is, except one that met a lost connection (its commit
    // may have reached the database): at most once.
    QStringList brokenInvariants(const QList<ClerkResult>& results, TrailTally& tally) const;

private:
    bool createClerkLogins(int clerkCount, QString& error);
    // The URI of the database for login, through the hosts of setServer when set.
    QString databaseAs(const QString& login, const QString& hosts, const QString& options) const;
    // The database as the owner sees it for the checks.
    QString checkDatabase() const;

    std::unique_ptr<ScratchDatabase> m_scratch;
    QString m_backend;
    QStringList m_clerkLogins;
    QString m_hosts;
    QString m_hostOptions;
    QString m_checkHosts;
    QString m_checkOptions;
};

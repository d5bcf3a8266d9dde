#pragma once

#include "ClerkResult.h"
#include "LoadDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

// The outcome of one load run on one database, summed over its clerks.
struct LoadReport {
    QString backend;
    QString label;         // names the run in the tables (default: the backend)
    int clerks = 0;        // all clerks, windows and light ones
    int windows = 0;       // of them, real area windows
    bool failover = false; // a lost connection is expected (the server changes under load)
    double eventAt = 0;    // when the event command started, ms since the epoch (0: none)
    double eventEnd = 0;   // when it ended
    double seconds = 0;
    QList<ClerkResult> results;
    QStringList problems;         // clerks that did not start or finish
    QStringList brokenInvariants; // see LoadDatabase::brokenInvariants
    LoadDatabase::TrailTally tally;

    int committedBatches() const;
    double batchesPerSecond() const; // committed, over the clerks' run time
    int failedBatches() const;
    QMap<QString, int> sum(QMap<QString, int> ClerkResult::*member) const;
    // The p-th percentile (0..1) of all clerks' values of member, in milliseconds.
    double percentile(QList<double> ClerkResult::*member, double p) const;
    // True when nothing but expected collisions happened and every invariant held; a lost
    // connection is expected only in a failover run, which must also have committed a
    // batch after the event.
    bool passed() const;
    // Seconds from the start of the event to the first batch a clerk committed after it met
    // the failover (a lost call), or, when none met it, after the event ended; negative when
    // none.
    double secondsToFirstBatch() const;
    // Seconds from the start of the event until every clerk that met it (a lost call) had
    // committed a batch again; negative when one never did.
    double secondsToEveryClerk() const;
    // The actions each clerk saw fail for want of the server, as "min / median / max".
    QString lostActionsPerClerk() const;

    // The run in detail, several lines.
    QString details() const;
    // The header and one row of the summary table (Markdown).
    static QString tableHeader();
    QString tableRow() const;
    // The same for failover runs.
    static QString failoverHeader();
    QString failoverRow() const;
};

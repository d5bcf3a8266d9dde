#pragma once

#include <QList>
#include <QString>

// What the table of the area benchmark covers.
struct TableOptions {
    QList<int> sizes{10000, 100000, 1000000};
    QString postgresUri; // empty: SQLite alone
    int repeats = 3;     // runs per mode, the best kept
    bool tsv = false;    // tab-separated lines only
};

// Builds the warehouse of each size on each database, runs the module, the floor and the
// no-trail floor (each a process of this program, given the mode's option) in turns on
// fresh copies, and prints the table. The exit code: 0, or 1 with the failure on stderr.
int runTable(const TableOptions& options);

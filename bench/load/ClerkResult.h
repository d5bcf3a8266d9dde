#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What one clerk process did in its run, passed to the benchmark as a JSON file.
struct ClerkResult {
    QString operatorCode;
    double seconds = 0;            // how long the script ran
    QMap<QString, int> steps;      // steps run, by name
    QMap<QString, int> collisions; // expected refusals and collisions, by kind
    QMap<QString, int> failures;   // anything else the window showed, by message
    QList<double> queryMilliseconds;
    QList<double> batchMilliseconds;
    QStringList committedBatches;
    QList<double> committedAt; // when each committed batch returned, ms since the epoch
    QStringList failedBatches;
    QStringList failureReasons; // the first line of each failed batch's error
    // The failed batches that met a lost connection: the database may have committed them
    // before the connection broke (their outcome is unknown to the clerk).
    QStringList lostBatches;
    QList<double> lostAt; // when calls failed with a lost connection, ms since the epoch

    // Writes the result to path; false when it cannot.
    bool save(const QString& path) const;
    // Reads a result written by save; false (result unchanged) when it cannot.
    bool load(const QString& path);
};

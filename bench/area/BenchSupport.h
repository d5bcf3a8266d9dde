#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>

class QTreeWidget;

// What one run of the area benchmark measures: a time per step and the process's peak
// resident memory.
struct Measurement {
    QList<double> milliseconds; // one per step
    qint64 peakKilobytes = 0;
};

inline const QStringList StepNames{"start-up", "select", "<<", ">>"};

// The process's peak resident set (VmHWM) in kilobytes; 0 when it cannot be read.
qint64 peakResidentKilobytes();
// Writes the measurement as one line for the parent process to read.
void printMeasurement(const Measurement& measurement);
// Prints the message on stderr and answers the exit code 1.
int fail(const QString& message);

// The time of step in milliseconds; pending layout and paint run afterwards, untimed.
template <typename Step> double timed(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

// Fills the tree with the three kind roots and the areas (code, name, kind) under them, as
// the window does.
void fillAreaTree(QTreeWidget* tree, const QList<QStringList>& areas);
// The batch of "<<" for the benchmark's warehouse: the free half of rows storage areas.
QString allToLeftBatch(int rows);

// The model/view floor: the benchmark's steps on database through its own client library
// (withTrail: as FloorDatabase::open), printed as a measurement.
int runModelViewFloor(const QString& database, int rows, bool withTrail);

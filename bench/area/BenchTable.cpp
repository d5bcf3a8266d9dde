/*
 * Drives the area benchmark's table. For each database kind and each row count it builds a
 * warehouse and a copy without the trail. It then runs every mode several times as a child process
 * of this same program, each run on a fresh copy, and keeps the best time per step. Finally it
 * prints tab-separated lines or an aligned table. The printers read SizeResult::modes by
 * ModeIndex, so ModeIndex must keep the order of Modes.
 */
#include "BenchTable.h"

#include "AreaBenchDatabase.h"
#include "BenchDatabases.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Mode {
    QString argument; // the child's command-line mode
    bool withTrail;   // runs on the database with the trail (else on the no-trail copy)
};

// These indexes name entries of Modes and of SizeResult::modes; reordering either one alone swaps
// the printed columns.
enum ModeIndex { Module, Floor, NoTrailFloor };
const QList<Mode> Modes{{QStringLiteral("--module"), true},
                        {QStringLiteral("--floor"), true},
                        {QStringLiteral("--no-trail-floor"), false}};

// One database and size: the best measurement per mode.
struct SizeResult {
    QString database;
    int rows = 0;
    QList<Measurement> modes;
};

// Starts this program again with the mode's option, the database and the row count, and waits with
// no time limit. The child's stderr goes straight through. Its stdout must be one line of
// space-separated fields: a time per step, then the peak kilobytes, so five fields for the four
// step names. A nonzero exit, a crash or any other field count gives an error naming the mode and
// the size. A field that is not a number reads as 0.
bool measure(const QString& mode, const QString& database, int rows, Measurement& measurement,
             QString& error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, database, QString::number(rows)});
    const QList<QByteArray> fields = child.waitForFinished(-1) && child.exitCode() == 0
                                         ? child.readAllStandardOutput().trimmed().split(' ')
                                         : QList<QByteArray>();
    if (fields.size() != StepNames.size() + 1) {
        error = QStringLiteral("%1 at %2 rows failed").arg(mode).arg(rows);
        return false;
    }
    for (qsizetype index = 0; index < StepNames.size(); ++index)
        measurement.milliseconds.append(fields[index].toDouble());
    measurement.peakKilobytes = fields.last().toLongLong();
    return true;
}

// Keeps the smaller time of each step and the smaller peak memory.
void keepBest(Measurement& best, const Measurement& run)
{
    // The first run of a mode is taken whole; later runs keep each minimum on its own. For
    // example, step times {12.0, 3.0} then {9.5, 3.4} give {9.5, 3.0}, so the kept numbers may
    // come from different runs.
    if (best.milliseconds.isEmpty()) {
        best = run;
        return;
    }
    for (qsizetype step = 0; step < best.milliseconds.size(); ++step)
        best.milliseconds[step] = std::min(best.milliseconds[step], run.milliseconds[step]);
    best.peakKilobytes = std::min(best.peakKilobytes, run.peakKilobytes);
}

// Builds the warehouse into "built" and tidies it, then copies it to "notrail" and drops the trail
// there. The first failing step returns its error at once and leaves whatever databases exist by
// then.
bool measureSize(BenchDatabases& databases, int rows, int repeats, SizeResult& result,
                 QString& error)
{
    const QString built = QStringLiteral("built"), noTrail = QStringLiteral("notrail"),
                  run = QStringLiteral("run");
    if (!databases.create(built, error) ||
        !AreaBenchDatabase::build(databases.location(built), rows, error) ||
        !databases.tidy(built, error) || !databases.copy(built, noTrail, error) ||
        !AreaBenchDatabase::dropTrail(databases.location(noTrail), error))
        return false;
    result = {databases.kind(), rows, QList<Measurement>(Modes.size())};
    // The best of a few runs, each on a fresh copy: the machine may be shared. The modes
    // take turns so that a busy spell does not fall on one of them alone.
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (qsizetype mode = 0; mode < Modes.size(); ++mode) {
            Measurement one;
            // Every run gets a new copy under the name "run", taken from the built or the no-trail
            // database as the mode says, so no run sees another's changes. The copy is removed
            // before the next mode reuses the name.
            if (!databases.copy(Modes[mode].withTrail ? built : noTrail, run, error) ||
                !measure(Modes[mode].argument, databases.location(run), rows, one, error))
                return false;
            keepBest(result.modes[mode], one);
            databases.remove(run);
        }
    }
    databases.remove(built);
    databases.remove(noTrail);
    return true;
}

double megabytes(const Measurement& measurement)
{
    return double(measurement.peakKilobytes) / 1024.0;
}

// Writes one line per size and step: database, rows, step, module ms, floor ms, module/floor,
// no-trail ms, floor/no-trail. Then comes one peak-rss line with the module's megabytes only.
void printTsv(const QList<SizeResult>& results)
{
    for (const SizeResult& result : results) {
        for (qsizetype step = 0; step < StepNames.size(); ++step) {
            const double module = result.modes[Module].milliseconds[step];
            const double floor = result.modes[Floor].milliseconds[step];
            const double noTrail = result.modes[NoTrailFloor].milliseconds[step];
            std::printf("%s\t%d\t%s\t%.1f\t%.1f\t%.2f\t%.1f\t%.2f\n", qPrintable(result.database),
                        result.rows, qPrintable(StepNames[step]), module, floor, module / floor,
                        noTrail, floor / noTrail);
        }
        std::printf("%s\t%d\tpeak-rss\t%.1f\n", qPrintable(result.database), result.rows,
                    megabytes(result.modes[Module]));
    }
}

// Returns the first three fields of /proc/loadavg, the 1, 5 and 15 minute averages. It returns
// "unknown" where that file cannot be opened.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '))
               : QStringLiteral("unknown");
}

void printTable(const QList<SizeResult>& results)
{
    std::printf("%-10s %9s %-9s %11s %11s %7s %11s %7s\n", "database", "rows", "step", "module",
                "floor", "mod/fl", "no-trail", "trail");
    for (const SizeResult& result : results) {
        for (qsizetype step = 0; step < StepNames.size(); ++step) {
            const double module = result.modes[Module].milliseconds[step];
            const double floor = result.modes[Floor].milliseconds[step];
            const double noTrail = result.modes[NoTrailFloor].milliseconds[step];
            std::printf("%-10s %9d %-9s %9.1fms %9.1fms %7.2f %9.1fms %7.2f\n",
                        qPrintable(result.database), result.rows, qPrintable(StepNames[step]),
                        module, floor, module / floor, noTrail, floor / noTrail);
        }
        std::printf("%-10s %9d %-9s %9.1fMB %9.1fMB %7.2f %9.1fMB\n", qPrintable(result.database),
                    result.rows, "peak RSS", megabytes(result.modes[Module]),
                    megabytes(result.modes[Floor]),
                    megabytes(result.modes[Module]) / megabytes(result.modes[Floor]),
                    megabytes(result.modes[NoTrailFloor]));
    }
    // The module on PostgreSQL over the module on SQLite, where both ran.
    const qsizetype half = results.size() / 2;
    // SQLite sizes come first, then the PostgreSQL sizes in the same order when a URI was given.
    // An even count whose halves differ in database kind marks that case, and results[size] pairs
    // with results[half + size]. For example, three sizes on both databases give six results and a
    // half of 3.
    if (results.size() == 2 * half && half > 0 && results[half].database != results[0].database) {
        for (qsizetype size = 0; size < half; ++size) {
            const SizeResult& sqlite = results[size];
            const SizeResult& postgres = results[half + size];
            std::printf("postgresql/sqlite %9d", sqlite.rows);
            for (qsizetype step = 0; step < StepNames.size(); ++step)
                std::printf("  %s %.2f", qPrintable(StepNames[step]),
                            postgres.modes[Module].milliseconds[step] /
                                sqlite.modes[Module].milliseconds[step]);
            std::printf("  peak RSS %.2f\n",
                        megabytes(postgres.modes[Module]) / megabytes(sqlite.modes[Module]));
        }
    }
}

} // namespace

// SQLite always runs; PostgreSQL runs after it only when a URI is set. The first failing size ends
// the program with exit code 1 before anything is printed. The load average is read before and
// after the runs, so the table shows how busy the machine was.
int runTable(const TableOptions& options)
{
    const QString loadAtStart = loadAverage();
    std::vector<std::unique_ptr<BenchDatabases>> databases;
    databases.push_back(BenchDatabases::sqlite());
    if (!options.postgresUri.isEmpty())
        databases.push_back(BenchDatabases::postgres(options.postgresUri));
    QList<SizeResult> results;
    for (const auto& database : databases) {
        for (int rows : options.sizes) {
            SizeResult result;
            QString error;
            if (!measureSize(*database, rows, options.repeats, result, error))
                return fail(
                    QStringLiteral("%1, %2 rows: %3").arg(database->kind()).arg(rows).arg(error));
            results.append(result);
        }
    }
    if (options.tsv) {
        printTsv(results);
        return 0;
    }
    std::printf("best of %d runs per mode; load average %s at the start, %s at the end\n",
                options.repeats, qPrintable(loadAtStart), qPrintable(loadAverage()));
    printTable(results);
    return 0;
}

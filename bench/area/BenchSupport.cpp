/*
 * Shared helpers for the area benchmark's runs: reading this process's peak memory, printing one
 * run's timings, turning an error into exit status 1, and building the area tree and a mapping
 * batch for the unmapped storage areas.
 */
#include "BenchSupport.h"

#include "area/AreaStatements.h"

#include <QFile>
#include <QTreeWidget>
#include <cstdio>

qint64 peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void printMeasurement(const Measurement& measurement)
{
    for (double ms : measurement.milliseconds)
        std::printf("%.3f ", ms);
    std::printf("%lld\n", static_cast<long long>(measurement.peakKilobytes));
}

int fail(const QString& message)
{
    std::fprintf(stderr, "area_bench: %s\n", qPrintable(message));
    return 1;
}

void fillAreaTree(QTreeWidget* tree, const QList<QStringList>& areas)
{
    const QStringList kinds{"PICK", "PUT", "MPICK"};
    // Each kind's children are gathered first and then added to their root in a single addChildren
    // call.
    QList<QTreeWidgetItem*> roots, children[3];
    for (const QString& label : kinds)
        roots.append(new QTreeWidgetItem(tree, QStringList{label}));
    for (const QStringList& row : areas)
        children[kinds.indexOf(row[2])].append(
            new QTreeWidgetItem(QStringList{row[0] + u' ' + row[1]}));
    for (int index = 0; index < 3; ++index)
        roots[index]->addChildren(children[index]);
    tree->expandAll();
}

QString allToLeftBatch(int rows)
{
    QString batch;
    // Only the second half, which the warehouse leaves unmapped, is included. For example, 10 rows
    // give S000005 to S000009.
    for (int i = rows / 2; i < rows; ++i)
        batch +=
            AreaStatements::mapAllStatement(QStringLiteral("PICK"), QStringLiteral("A000000"),
                                            QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')));
    return batch;
}

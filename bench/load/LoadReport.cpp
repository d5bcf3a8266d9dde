/*
 * Derives the figures and text of a load run's report from the clerks' results: totals,
 * nearest-rank percentiles of the timing lists, summed counters, and for failover runs the time
 * from the event until clerks commit again. passed combines the problems, the broken invariants
 * and the failure counters with, depending on failover, either the absence of lost-connection
 * collisions or a measured recovery. details, tableRow and failoverRow format the same figures and
 * recompute them from results on every call.
 */
#include "LoadReport.h"

#include "ClerkScript.h"

#include <algorithm>
#include <cmath>

namespace {

// QMap iterates in key order, so the list is sorted by name: {"a": 2, "b": 1} gives "a 2, b 1",
// and an empty map gives "none".
QString listed(const QMap<QString, int>& counts)
{
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

} // namespace

double LoadReport::batchesPerSecond() const
{
    // A run of zero seconds reports 0 instead of dividing by zero.
    return seconds > 0 ? committedBatches() / seconds : 0;
}

int LoadReport::committedBatches() const
{
    int count = 0;
    for (const ClerkResult& result : results)
        count += int(result.committedBatches.size());
    return count;
}

int LoadReport::failedBatches() const
{
    int count = 0;
    for (const ClerkResult& result : results)
        count += int(result.failedBatches.size());
    return count;
}

// Adds up the given map member of each result key by key; a key seen in any clerk appears in the
// total.
QMap<QString, int> LoadReport::sum(QMap<QString, int> ClerkResult::*member) const
{
    QMap<QString, int> total;
    for (const ClerkResult& result : results)
        for (auto it = (result.*member).cbegin(); it != (result.*member).cend(); ++it)
            total[it.key()] += it.value();
    return total;
}

double LoadReport::percentile(QList<double> ClerkResult::*member, double p) const
{
    QList<double> values;
    for (const ClerkResult& result : results)
        values += result.*member;
    // No values at all gives 0.
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank over all clerks' values pooled: with four values p 0.5 gives ceil(2)-1 = index
    // 1 and p 0.99 gives ceil(3.96)-1 = index 3; the clamp turns p 0 into index 0.
    const qsizetype rank = qsizetype(std::ceil(p * double(values.size()))) - 1;
    return values[std::clamp<qsizetype>(rank, 0, values.size() - 1)];
}

bool LoadReport::passed() const
{
    // Any problem, broken invariant or failure counter fails the run in either mode.
    if (!problems.isEmpty() || !brokenInvariants.isEmpty() ||
        !sum(&ClerkResult::failures).isEmpty())
        return false;
    // Outside a failover run a lost connection or an unreachable open fails the run even though it
    // is counted as a collision.
    if (!failover) {
        const QMap<QString, int> collisions = sum(&ClerkResult::collisions);
        return !collisions.contains(QLatin1String(ClerkScript::ConnectionLost)) &&
               !collisions.contains(QLatin1String(ClerkScript::OpenedUnreachable));
    }
    // A failover run needs a recorded event, a first batch after it, and every clerk that met it
    // committing again.
    return eventAt > 0 && secondsToFirstBatch() >= 0 && secondsToEveryClerk() >= 0;
}

namespace {

// When this clerk first committed a batch after its first lost call at or after from; 0 when
// it lost none, -1 when it committed none after the loss.
double recoveredAt(const ClerkResult& result, double from)
{
    // 0 means no loss found; times are milliseconds since the epoch, so a real one is positive.
    // Example: lostAt {5000, 7000} from 6000 picks 7000, and committedAt {6500, 7200, 8000} then
    // gives 7200.
    double lost = 0;
    for (double at : result.lostAt)
        if (at >= from && (lost == 0 || at < lost))
            lost = at;
    if (lost == 0)
        return 0;
    double first = -1;
    for (double at : result.committedAt)
        if (at > lost && (first < 0 || at < first))
            first = at;
    return first;
}

} // namespace

double LoadReport::secondsToFirstBatch() const
{
    // The first batch after a clerk met the failover; when none met it, the first batch after
    // the event ended.
    double first = -1;
    // at > 0 skips clerks that lost nothing (0) and clerks that never recovered (-1).
    for (const ClerkResult& result : results)
        if (const double at = recoveredAt(result, eventAt); at > 0 && (first < 0 || at < first))
            first = at;
    // When no clerk recovered from a lost call, falls back to the earliest commit by anyone after
    // eventEnd, still measured from eventAt.
    if (first < 0)
        for (const ClerkResult& result : results)
            for (double at : result.committedAt)
                if (at > eventEnd && (first < 0 || at < first))
                    first = at;
    return first < 0 ? -1 : (first - eventAt) / 1000.0;
}

double LoadReport::secondsToEveryClerk() const
{
    // Starting from eventAt makes clerks that lost nothing add 0 seconds, so a run where none met
    // the event gives 0; a single clerk that never recovered makes the whole result -1.
    double last = eventAt;
    for (const ClerkResult& result : results) {
        const double at = recoveredAt(result, eventAt);
        if (at < 0)
            return -1;
        last = std::max(last, at);
    }
    return (last - eventAt) / 1000.0;
}

QString LoadReport::lostActionsPerClerk() const
{
    QList<int> counts;
    for (const ClerkResult& result : results)
        counts << result.collisions.value(QLatin1String(ClerkScript::ConnectionLost)) +
                      result.collisions.value(QLatin1String(ClerkScript::OpenedUnreachable));
    if (counts.isEmpty())
        return QStringLiteral("-");
    std::sort(counts.begin(), counts.end());
    // counts[size / 2] is the upper middle for an even count: {0, 2, 3, 9} gives "0 / 3 / 9".
    return QStringLiteral("%1 / %2 / %3")
        .arg(counts.first())
        .arg(counts[counts.size() / 2])
        .arg(counts.last());
}

QString LoadReport::details() const
{
    // Total query count over all clerks, shown beside the QueryData percentiles.
    qsizetype queries = 0;
    for (const ClerkResult& result : results)
        queries += result.queryMilliseconds.size();
    QStringList lines;
    lines << QStringLiteral("%1: %2 clerks (%3 windows) for %4 s")
                 .arg(label.isEmpty() ? backend : label)
                 .arg(clerks)
                 .arg(windows)
                 .arg(seconds, 0, 'f', 1);
    lines << QStringLiteral("  steps: ") + listed(sum(&ClerkResult::steps));
    lines << QStringLiteral("  batches: %1 committed (%2/s), %3 failed")
                 .arg(committedBatches())
                 .arg(batchesPerSecond(), 0, 'f', 1)
                 .arg(failedBatches());
    lines << QStringLiteral("  ExecuteBatch ms: p50 %1, p99 %2")
                 .arg(percentile(&ClerkResult::batchMilliseconds, 0.5), 0, 'f', 2)
                 .arg(percentile(&ClerkResult::batchMilliseconds, 0.99), 0, 'f', 2);
    lines << QStringLiteral("  QueryData ms: p50 %1, p99 %2 (%3 queries)")
                 .arg(percentile(&ClerkResult::queryMilliseconds, 0.5), 0, 'f', 2)
                 .arg(percentile(&ClerkResult::queryMilliseconds, 0.99), 0, 'f', 2)
                 .arg(queries);
    lines << QStringLiteral("  expected collisions: ") + listed(sum(&ClerkResult::collisions));
    lines << QStringLiteral("  failures: ") + listed(sum(&ClerkResult::failures));
    for (const QString& problem : problems)
        lines << QStringLiteral("  problem: ") + problem;
    // The event line appears only when an event was recorded.
    if (eventAt > 0)
        lines << QStringLiteral("  event: first batch committed %1 s after it, every clerk that"
                                " met it committed again by %2 s; actions lost per clerk"
                                " (min / median / max) %3")
                     .arg(secondsToFirstBatch(), 0, 'f', 2)
                     .arg(secondsToEveryClerk(), 0, 'f', 2)
                     .arg(lostActionsPerClerk());
    lines << QStringLiteral("  invariants (%1 trail batches matched, %2 committed batches lost,"
                            " %3 batches that met a lost connection saved after all): %4")
                 .arg(tally.matched)
                 .arg(tally.lost)
                 .arg(tally.unknownSaved)
                 .arg(brokenInvariants.isEmpty()
                          ? QStringLiteral("all held")
                          : QStringLiteral("%1 broken").arg(brokenInvariants.size()));
    // At most the first 20 breaks are listed; the count above covers all of them.
    for (const QString& broken : brokenInvariants.mid(0, 20))
        lines << QStringLiteral("    ") + broken;
    return lines.join(QLatin1Char('\n'));
}

QString LoadReport::tableHeader()
{
    return QStringLiteral(
        "| database | clerks | s | batches/s | committed / failed | ExecuteBatch p50 / p99 ms |"
        " QueryData p50 / p99 ms | expected collisions | failures | invariant breaks |\n"
        "|---|---|---|---|---|---|---|---|---|---|");
}

QString LoadReport::tableRow() const
{
    // The failures column adds up every failure counter and counts each problem as one more.
    int failures = 0;
    for (int count : sum(&ClerkResult::failures))
        failures += count;
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 / %6 | %7 / %8 | %9 / %10 | %11 | %12 | %13 |")
        .arg(label.isEmpty() ? backend : label)
        .arg(clerks)
        .arg(seconds, 0, 'f', 0)
        .arg(batchesPerSecond(), 0, 'f', 1)
        .arg(committedBatches())
        .arg(failedBatches())
        .arg(percentile(&ClerkResult::batchMilliseconds, 0.5), 0, 'f', 1)
        .arg(percentile(&ClerkResult::batchMilliseconds, 0.99), 0, 'f', 1)
        .arg(percentile(&ClerkResult::queryMilliseconds, 0.5), 0, 'f', 1)
        .arg(percentile(&ClerkResult::queryMilliseconds, 0.99), 0, 'f', 1)
        .arg(listed(sum(&ClerkResult::collisions)))
        .arg(failures + int(problems.size()))
        .arg(brokenInvariants.size());
}

QString LoadReport::failoverHeader()
{
    return QStringLiteral(
        "| run | clerks (windows) | s to first batch after the event | s until every clerk"
        " committed again | actions lost per clerk"
        " min / median / max | committed / failed | saved though lost | lost batches |"
        " failures | invariant breaks |\n"
        "|---|---|---|---|---|---|---|---|---|---|");
}

QString LoadReport::failoverRow() const
{
    // Same failures column as tableRow; a recovery time that was never measured prints as -1.00.
    int failures = 0;
    for (int count : sum(&ClerkResult::failures))
        failures += count;
    return QStringLiteral("| %1 | %2 (%3) | %4 | %5 | %6 | %7 / %8 | %9 | %10 | %11 | %12 |")
        .arg(label.isEmpty() ? backend : label)
        .arg(clerks)
        .arg(windows)
        .arg(secondsToFirstBatch(), 0, 'f', 2)
        .arg(secondsToEveryClerk(), 0, 'f', 2)
        .arg(lostActionsPerClerk())
        .arg(committedBatches())
        .arg(failedBatches())
        .arg(tally.unknownSaved)
        .arg(tally.lost)
        .arg(failures + int(problems.size()))
        .arg(brokenInvariants.size());
}

// Many clerks under load: each clerk is a process of its own with a real area window on its
// own connection, driven by a seeded random script on shared areas for a fixed time; at the
// end the database's invariants are checked and the throughput, the latencies and the
// errors by kind are printed.
//
//   load_bench [--seconds N] [--seed N] [--sqlite-clerks N] [--postgres-clerks N]
//              [--backend sqlite|postgresql|both] [--light-clerks N] [--label NAME]
//              [--clerk-hosts HOSTS] [--clerk-options PARAMETERS] [--check-hosts HOSTS]
//              [--event-at SECONDS --event COMMAND] [--failover]
//
// PostgreSQL runs on the server NELVO_TEST_PG_URI names (tools/with-postgres.sh sets it)
// and is skipped without it. --light-clerks adds clerks without widgets (LightClerk), each on
// its own connection. --clerk-hosts sends the clerks (and the checks) to other hosts, e.g. a
// pooler or "n1:5432,n2:5432" with --clerk-options target_session_attrs=read-write;
// --check-hosts sends the checks after the run there too (default: the server that made the
// database).
// --event runs a shell command SECONDS into the run (a failover); the report gives the time
// from it to the first committed batch. --failover: a lost connection is expected. Exit status: 0
// when only expected collisions happened and every invariant held, 1 otherwise, 2 on a usage error.
#include "ClerkProcess.h"
#include "ClerkResult.h"
#include "LightClerk.h"
#include "LoadDatabase.h"
#include "LoadReport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Options {
    int seconds = 60;
    quint32 seed = 1;
    int sqliteClerks = 4;
    int postgresClerks = 8;
    QStringList backends{QLatin1String(ScratchDatabase::Sqlite),
                         QLatin1String(ScratchDatabase::Postgres)};
    int lightClerks = 0;
    QString label;
    QString clerkHosts;
    QString clerkOptions;
    QString checkHosts;
    int eventAt = 0;
    QString event;
    bool failover = false;
};

bool parse(const QStringList& arguments, Options& options)
{
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& name = arguments[index];
        if (name == QLatin1String("--failover")) {
            options.failover = true;
            continue;
        }
        if (index + 1 >= arguments.size())
            return false;
        const QString value = arguments[++index];
        bool ok = true;
        if (name == QLatin1String("--seconds"))
            options.seconds = value.toInt(&ok);
        else if (name == QLatin1String("--seed"))
            options.seed = value.toUInt(&ok);
        else if (name == QLatin1String("--sqlite-clerks"))
            options.sqliteClerks = value.toInt(&ok);
        else if (name == QLatin1String("--postgres-clerks"))
            options.postgresClerks = value.toInt(&ok);
        else if (name == QLatin1String("--light-clerks"))
            options.lightClerks = value.toInt(&ok);
        else if (name == QLatin1String("--label"))
            options.label = value;
        else if (name == QLatin1String("--clerk-hosts"))
            options.clerkHosts = value;
        else if (name == QLatin1String("--clerk-options"))
            options.clerkOptions = value;
        else if (name == QLatin1String("--check-hosts"))
            options.checkHosts = value;
        else if (name == QLatin1String("--event-at"))
            options.eventAt = value.toInt(&ok);
        else if (name == QLatin1String("--event"))
            options.event = value;
        else if (name == QLatin1String("--backend") && value != QLatin1String("both"))
            options.backends = QStringList{value};
        else if (name != QLatin1String("--backend"))
            return false;
        if (!ok || options.seconds <= 0 || options.sqliteClerks <= 0 ||
            options.postgresClerks <= 0 || options.lightClerks < 0 || options.eventAt < 0 ||
            options.eventAt >= options.seconds)
            return false;
    }
    for (const QString& backend : std::as_const(options.backends))
        if (backend != QLatin1String(ScratchDatabase::Sqlite) &&
            backend != QLatin1String(ScratchDatabase::Postgres))
            return false;
    return true;
}

// Opens the light clerks (numbered after the windows); false with a problem reported.
bool openLightClerks(const LoadDatabase& database, const Options& options, LoadReport& report,
                     std::vector<std::unique_ptr<LightClerk>>& clerks)
{
    for (int index = report.windows; index < report.clerks; ++index) {
        auto clerk = std::make_unique<LightClerk>(database.clerkDatabase(index),
                                                  LoadDatabase::operatorCode(index),
                                                  options.seed * 1000 + quint32(index));
        QString error;
        if (!clerk->open(error)) {
            report.problems << QStringLiteral("light clerk %1 did not start: %2")
                                   .arg(index + 1)
                                   .arg(error.simplified().left(200));
            return false;
        }
        clerks.push_back(std::move(clerk));
    }
    return true;
}

// Runs the event command SECONDS into the run and notes when it ran.
void runEvent(const Options& options, qint64 started, LoadReport& report)
{
    const qint64 wait = started + options.eventAt * 1000 - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(quint64(wait));
    report.eventAt = double(QDateTime::currentMSecsSinceEpoch());
    std::printf("event at %d s: %s\n", options.eventAt, qPrintable(options.event));
    std::fflush(stdout);
    if (const int status =
            QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), options.event});
        status != 0)
        report.problems << QStringLiteral("the event command ended with status %1").arg(status);
    report.eventEnd = double(QDateTime::currentMSecsSinceEpoch());
    std::printf("event ended after %.2f s\n", (report.eventEnd - report.eventAt) / 1000.0);
    std::fflush(stdout);
}

// Starts the clerks, lets them go together once all are ready, runs the event when there is
// one, and collects their results.
void runClerks(const LoadDatabase& database, const Options& options, LoadReport& report)
{
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> windows;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int index = 0; index < report.windows; ++index) {
        auto clerk = std::make_unique<QProcess>();
        clerk->setProcessEnvironment(environment);
        clerk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clerk->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--clerk"), database.clerkDatabase(index),
                      LoadDatabase::operatorCode(index),
                      QString::number(options.seed * 1000 + quint32(index)),
                      QString::number(options.seconds),
                      folder.filePath(QStringLiteral("clerk%1.json").arg(index))});
        windows.push_back(std::move(clerk));
    }
    std::vector<std::unique_ptr<LightClerk>> lightClerks;
    const bool lightOpened = openLightClerks(database, options, report, lightClerks);
    for (int index = 0; index < report.windows; ++index) {
        QProcess& clerk = *windows[size_t(index)];
        while (!clerk.canReadLine() && clerk.waitForReadyRead(60000)) {
        }
        if (clerk.readLine().trimmed() != "ready")
            report.problems << QStringLiteral("clerk %1 did not start").arg(index + 1);
    }
    // Written at once, not when the event loop next runs, so that all clerks start together.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    for (auto& clerk : windows) {
        clerk->write("go\n");
        clerk->waitForBytesWritten(1000);
    }
    std::vector<std::thread> threads;
    if (lightOpened)
        for (auto& clerk : lightClerks)
            threads.emplace_back([&clerk, &options] { clerk->run(options.seconds * 1000LL); });
    if (!options.event.isEmpty())
        runEvent(options, started, report);
    for (int index = 0; index < report.windows; ++index) {
        QProcess& clerk = *windows[size_t(index)];
        clerk.waitForFinished((options.seconds + 120) * 1000);
        ClerkResult result;
        if (clerk.exitStatus() != QProcess::NormalExit || clerk.exitCode() != 0 ||
            !result.load(folder.filePath(QStringLiteral("clerk%1.json").arg(index))))
            report.problems
                << QStringLiteral("clerk %1 failed (exit %2)").arg(index + 1).arg(clerk.exitCode());
        else
            report.results << result;
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& clerk : lightClerks)
        if (lightOpened)
            report.results << clerk->result();
    for (const ClerkResult& result : std::as_const(report.results))
        report.seconds = std::max(report.seconds, result.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1String("--clerk"))
        return runClerk(arguments.mid(2));
    Options options;
    if (!parse(arguments, options)) {
        std::fprintf(stderr, "usage: load_bench [--seconds N] [--seed N] [--sqlite-clerks N]"
                             " [--postgres-clerks N] [--backend sqlite|postgresql|both]"
                             " [--light-clerks N] [--label NAME] [--clerk-hosts HOSTS]"
                             " [--clerk-options PARAMETERS] [--check-hosts HOSTS]"
                             " [--event-at SECONDS --event COMMAND]"
                             " [--failover]\n");
        return 2;
    }
    const QString adminTool =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nelvo-admin"));
    QList<LoadReport> reports;
    for (const QString& backend : std::as_const(options.backends)) {
        if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty()) {
            std::printf("%s skipped: %s\n", qPrintable(backend), qPrintable(reason));
            continue;
        }
        LoadReport report;
        report.backend = backend;
        report.label = options.label;
        report.failover = options.failover;
        report.windows = backend == QLatin1String(ScratchDatabase::Postgres)
                             ? options.postgresClerks
                             : options.sqliteClerks;
        report.clerks = report.windows + options.lightClerks;
        LoadDatabase database;
        QString error;
        if (!database.create(backend, report.clerks, adminTool, error)) {
            report.problems << QStringLiteral("cannot create the database: ") + error;
        } else {
            if (!options.clerkHosts.isEmpty())
                database.setServer(options.clerkHosts, options.clerkOptions);
            if (!options.checkHosts.isEmpty())
                database.setCheckServer(options.checkHosts, options.clerkOptions);
            runClerks(database, options, report);
            // After a failover the new primary may still be on its way.
            if (options.failover && !database.waitForServer(60, error))
                report.problems << QStringLiteral("no server for the checks: ") + error;
            report.brokenInvariants = database.brokenInvariants(report.results, report.tally);
        }
        std::printf("%s\n\n", qPrintable(report.details()));
        std::fflush(stdout);
        reports << report;
    }
    std::printf("%s\n", qPrintable(LoadReport::tableHeader()));
    bool passed = true;
    for (const LoadReport& report : std::as_const(reports)) {
        std::printf("%s\n", qPrintable(report.tableRow()));
        passed = passed && report.passed();
    }
    if (!options.event.isEmpty()) {
        std::printf("\n%s\n", qPrintable(LoadReport::failoverHeader()));
        for (const LoadReport& report : std::as_const(reports))
            std::printf("%s\n", qPrintable(report.failoverRow()));
    }
    return passed ? 0 : 1;
}

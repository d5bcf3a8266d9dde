/*
 * Runs one clerk of the load benchmark as a process of its own. It attaches a session for the
 * given operator and puts a TimedServer in front of the real server as the host's server, so
 * queries and batches are timed. It then starts the window and prints "ready". After one line
 * arrives on stdin, it runs the seeded script for the given seconds, processing events between
 * steps. The script's counts and the server's timings go into the result file.
 */
#include "ClerkProcess.h"

#include "ClerkResult.h"
#include "ClerkScript.h"
#include "SessionFixture.h"
#include "TimedServer.h"

#include "host/HostContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <string>

int runClerk(const QStringList& arguments)
{
    // The exit code is 2 for wrong usage, 1 for a failure after that, and 0 once the result is
    // written.
    if (arguments.size() != 5) {
        std::fprintf(stderr, "load_bench --clerk DATABASE OPERATOR SEED SECONDS RESULT-FILE\n");
        return 2;
    }
    const QString& database = arguments[0];
    server::DataServerOptions options;
    options.operatorCode = arguments[1];
    const quint32 seed = arguments[2].toUInt();
    const qint64 milliseconds = arguments[3].toLongLong() * 1000;

    SessionFixture fixture;
    QString error;
    if (!fixture.attach(database, options, error)) {
        std::fprintf(stderr, "clerk %s: %s\n", qPrintable(options.operatorCode), qPrintable(error));
        return 1;
    }
    auto timed = platform::DispatchRef<TimedServer>::adopt(new TimedServer(&fixture.realServer()));
    hostContext().Server = platform::DispatchRef<platform::DispatchObject>(timed.get());
    fixture.startWindow();
    if (!fixture.messages().isEmpty()) {
        std::fprintf(stderr, "clerk %s: start-up failed: %s\n", qPrintable(options.operatorCode),
                     qPrintable(fixture.messages().join(QLatin1Char('\n'))));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    // Blocks until a line, or the end of input, arrives on stdin; the text read is not looked at.
    std::getline(std::cin, go);

    ClerkScript script(fixture, seed);
    QElapsedTimer timer;
    timer.start();
    // A step that starts just before the deadline may run past it, so the reported seconds come
    // from the timer after the loop, not from the argument.
    while (timer.elapsed() < milliseconds) {
        script.runStep();
        QCoreApplication::processEvents();
    }

    ClerkResult result;
    result.operatorCode = options.operatorCode;
    result.seconds = double(timer.elapsed()) / 1000.0;
    result.steps = script.steps();
    result.collisions = script.collisions();
    result.failures = script.failures();
    result.queryMilliseconds = timed->queryMilliseconds();
    result.batchMilliseconds = timed->batchMilliseconds();
    result.committedBatches = timed->committedBatches();
    result.committedAt = timed->committedAt();
    result.failedBatches = timed->failedBatches();
    result.failureReasons = timed->failureReasons();
    result.lostBatches = timed->lostBatches();
    result.lostAt = timed->lostAt();
    if (!result.save(arguments[4])) {
        std::fprintf(stderr, "clerk %s: cannot write %s\n", qPrintable(options.operatorCode),
                     qPrintable(arguments[4]));
        return 1;
    }
    return 0;
}

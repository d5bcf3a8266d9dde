// Benchmark of the area window at 10,000, 100,000 and 1,000,000 storage areas on SQLite and,
// given a server, on PostgreSQL: start-up, selecting an area with half of them mapped, "<<"
// and ">>", each against two floors: the same SQL texts through the database's own client
// library into plain Qt model/view with the trail in place, and the same on a copy of the
// database without the trail's triggers (what the work costs unrecorded). The module and
// each floor run in processes of their own, so each reports its own peak memory.
//
//   area_bench [--postgres URI] [--tsv] [--repeats N] [ROWS...]
//                           the table (default sizes 10,000, 100,000 and 1,000,000; the
//                           best of N runs, default 3); --tsv: tab-separated lines only
//   area_bench --build DATABASE ROWS, then --module, --floor or --no-trail-floor DATABASE
//                           ROWS: one run (for a profiler); the run changes the database
//   area_bench --drop-trail DATABASE   drops the trail's triggers (for --no-trail-floor)
//   area_bench --query-data DATABASE   QueryData of every storage area, alone (for a profiler)
//   area_bench --screenshot FILE       the window on 60 storage areas, saved as a PNG
#include "AreaBenchDatabase.h"
#include "BenchSupport.h"
#include "BenchTable.h"
#include "FloorDatabase.h"
#include "area/AreaStatements.h"
#include "area/TfrmArea.h"
#include "host/HostContext.h"
#include "nelvo/NelvoModule.h"
#include "platform/CoorDisp.h"
#include "platform/MessageBox.h"
#include "server/DataServer.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

// The operator the module is opened for: a length byte, then the code.
const unsigned char OperatorCode[] = {4, '0', '0', '0', '1'};

// The panel of a shell that already shows text, as a real shell does before the user
// opens the module: the font database is then loaded outside the measurement, as it
// is for the floor, whose window is shown before its timer starts.
class ShellPanel {
public:
    ShellPanel() : m_text(QStringLiteral("仓储业务后台 区域档案与对照"), &m_panel)
    {
        m_panel.resize(862, 639);
        m_panel.show();
        QCoreApplication::processEvents();
    }
    QWidget* widget() { return &m_panel; }

private:
    QWidget m_panel;
    QLabel m_text;
};

// The module: the window opened through the entry on the data server.
int runModule(const QString& database, int rows)
{
    QString error;
    server::DataServer* server = server::DataServer::open(
        database, {.operatorCode = {}, .sqlTraceFile = {}, .createSchema = true}, &error);
    if (!server)
        return fail(error);
    auto serverRef = platform::DispatchRef<server::DataServer>::adopt(server);
    ShellPanel parent;
    Measurement measurement;
    measurement.milliseconds.append(
        timed([&] { GetNelvoForm(1, nullptr, OperatorCode, parent.widget(), server); }));
    auto* window = qobject_cast<TfrmArea*>(hostContext().AreaForm.data());
    if (!window || window->listccqyda->count() != rows)
        return fail(QStringLiteral("the window did not load"));
    QTreeWidgetItem* busyArea = window->rootNodes[0]->child(0);
    if (!busyArea || busyArea->text(0) != AreaBenchDatabase::BusyAreaText)
        return fail(QStringLiteral("no area %1").arg(AreaBenchDatabase::BusyAreaText));
    measurement.milliseconds.append(timed([&] { window->TN->setCurrentItem(busyArea); }));
    if (window->listDZ->count() != rows / 2)
        return fail(QStringLiteral("select shows %1 lines").arg(window->listDZ->count()));
    measurement.milliseconds.append(timed([&] { window->btnAllToLeft->click(); }));
    if (window->listDZ->count() != rows)
        return fail(QStringLiteral("<< shows %1 lines").arg(window->listDZ->count()));
    measurement.milliseconds.append(timed([&] { window->tbnAllToRight->click(); }));
    if (window->listDZ->count() != 0 || window->listccqyda->count() != rows)
        return fail(QStringLiteral(">> left %1 lines").arg(window->listDZ->count()));
    measurement.peakKilobytes = peakResidentKilobytes();
    printMeasurement(measurement);
    return 0;
}

// The data server's QueryData of every storage area, as the window's start-up sends it.
int runQueryData(const QString& database)
{
    QString error;
    server::DataServer* server = server::DataServer::open(database, {}, &error);
    if (!server)
        return fail(error);
    auto serverRef = platform::DispatchRef<server::DataServer>::adopt(server);
    platform::Variant data;
    platform::DispatchArguments arguments;
    arguments.push_back(platform::DispatchArgument::byValue(
        platform::Variant(AreaStatements::storageAreasQuery())));
    arguments.push_back(platform::DispatchArgument::byRef(data));
    const double ms = timed([&] { server->invoke(platform::CoorDisp::QueryData, arguments); });
    if (!data.isBytes())
        return fail(QStringLiteral("QueryData failed"));
    std::printf("QueryData %.1f ms, %lld bytes, peak %lld kB\n", ms,
                static_cast<long long>(data.bytes().size()),
                static_cast<long long>(peakResidentKilobytes()));
    return 0;
}

// The working window on a small warehouse, an area selected, saved as an image.
int saveScreenshot(const QString& file)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("screenshot.db"));
    QString error;
    if (!AreaBenchDatabase::build(database, 60, error))
        return fail(error);
    server::DataServer* server = server::DataServer::open(
        database, {.operatorCode = {}, .sqlTraceFile = {}, .createSchema = true}, &error);
    if (!server)
        return fail(error);
    auto serverRef = platform::DispatchRef<server::DataServer>::adopt(server);
    ShellPanel parent;
    GetNelvoForm(1, nullptr, OperatorCode, parent.widget(), server);
    auto* window = qobject_cast<TfrmArea*>(hostContext().AreaForm.data());
    if (!window || !window->rootNodes[0] || window->rootNodes[0]->childCount() == 0)
        return fail(QStringLiteral("the window did not load"));
    window->TN->setCurrentItem(window->rootNodes[0]->child(0));
    window->listccqyda->selectRows({31, 32, 35});
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents();
    return parent.widget()->grab().save(file) ? 0
                                              : fail(QStringLiteral("cannot write %1").arg(file));
}

// The table's options; false with error for an argument it does not know.
bool parseTableOptions(const QStringList& arguments, TableOptions& options, QString& error)
{
    QList<int> sizes;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == QLatin1String("--tsv")) {
            options.tsv = true;
        } else if (argument == QLatin1String("--postgres") && hasValue) {
            options.postgresUri = arguments[++index];
        } else if (argument == QLatin1String("--repeats") && hasValue) {
            options.repeats = arguments[++index].toInt();
            if (options.repeats < 1) {
                error = QStringLiteral("--repeats needs a count of at least 1");
                return false;
            }
        } else {
            // Five rows at least: the warehouse needs its first area.
            bool number = false;
            const int rows = argument.toInt(&number);
            if (!number || rows < 5 || rows > 1000000) {
                error =
                    QStringLiteral("unknown argument %1 (sizes are 5 to 1000000)").arg(argument);
                return false;
            }
            sizes.append(rows);
        }
    }
    if (!sizes.isEmpty())
        options.sizes = sizes;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The window runs headless unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setMessageBoxInterceptor([](const platform::MessageBoxRequest& request) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        return platform::IDOK;
    });
    const QStringList arguments = app.arguments().mid(1);
    try {
        if (arguments.size() == 3 && arguments[0] == QLatin1String("--module"))
            return runModule(arguments[1], arguments[2].toInt());
        if (arguments.size() == 3 && arguments[0] == QLatin1String("--floor"))
            return runModelViewFloor(arguments[1], arguments[2].toInt(), true);
        if (arguments.size() == 3 && arguments[0] == QLatin1String("--no-trail-floor"))
            return runModelViewFloor(arguments[1], arguments[2].toInt(), false);
    } catch (const FloorError& error) {
        return fail(QString::fromStdString(error.what()));
    }
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--query-data"))
        return runQueryData(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--screenshot"))
        return saveScreenshot(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--drop-trail")) {
        QString error;
        return AreaBenchDatabase::dropTrail(arguments[1], error) ? 0 : fail(error);
    }
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--build")) {
        QString error;
        return AreaBenchDatabase::build(arguments[1], arguments[2].toInt(), error) ? 0
                                                                                   : fail(error);
    }
    TableOptions options;
    QString error;
    if (!parseTableOptions(arguments, options, error))
        return fail(error);
    return runTable(options);
}

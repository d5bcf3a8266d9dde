// Times nelvo-admin importing 100,000 storage areas and 100,000 mappings (or the count
// given: bench_admin_import [ROWS]) into a fresh SQLite database, next to the floor: the
// same rows inserted one bound statement each in one transaction on the data server's own
// connection, recorded by the trail and held to the row rules as every change is. Prints the
// time per 10,000 rows and the ratio; exit status 1 with the reason on stderr on failure.
#include "AdminTool.h"
#include "BenchDatabase.h"
#include "Console.h"
#include "server/SqliteBackend.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

int RowCount = 100000;
constexpr int AreaCount = 100;

QString storageCode(int i)
{
    return QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString areaCode(int i)
{
    return QStringLiteral("A%1").arg(i % AreaCount, 3, 10, QLatin1Char('0'));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the tool in this process; its exit status.
int runTool(const QStringList& arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    admin::Console console(out, err);
    const int status = admin::AdminTool(console).run(QStringList{"nelvo-admin"} + arguments +
                                                     QStringList{"--operator", BenchOperator});
    if (status != 0)
        std::fprintf(stderr, "%s", err.data().constData());
    return status;
}

double toolMilliseconds(const QString& database, const QString& table, const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    if (runTool({"--database", database, "import", table, file}) != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

int failed(const char* what)
{
    std::fprintf(stderr, "bench_admin_import: %s\n", what);
    return 1;
}

// The floor: rows through one bound statement each, in one transaction, on the data
// server's own SQLite connection (it registers what the trail's triggers and the row rules
// call), with no CSV reading and no checks of ours.
double floorMilliseconds(server::Backend& backend, const QString& sql, int columns,
                         const std::function<QString(int row, int column)>& value)
{
    QElapsedTimer timer;
    timer.start();
    QStringList errors;
    if (!backend.begin(errors)) {
        std::fprintf(stderr, "floor: %s\n", qPrintable(errors.join(u'\n')));
        return -1;
    }
    platform::DataTable ignored;
    QStringList values;
    for (int row = 0; row < RowCount; ++row) {
        values.clear();
        for (int column = 0; column < columns; ++column)
            values.append(value(row, column));
        if (!backend.query(sql, values, ignored, errors)) {
            std::fprintf(stderr, "floor: %s\n", qPrintable(errors.join(u'\n')));
            backend.rollback();
            return -1;
        }
    }
    if (!backend.commit(errors)) {
        std::fprintf(stderr, "floor: %s\n", qPrintable(errors.join(u'\n')));
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void printLine(const char* what, double tool, double floor)
{
    const double per = 10000.0 / RowCount;
    std::printf("%-14s tool %8.1f ms per 10,000 rows   floor %8.1f ms per 10,000 rows   "
                "ratio %.2f (target <= 2)\n",
                what, tool * per, floor * per, tool / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc > 1 && (RowCount = QByteArray(argv[1]).toInt()) <= 0)
        return failed("usage: bench_admin_import [ROWS]");
    QTemporaryDir folder;
    const QString toolDb = folder.filePath("tool.sqlite");
    const QString floorDb = folder.filePath("floor.sqlite");

    QByteArray areas = "f_qybm,f_qymc,f_qylx\n";
    for (int i = 0; i < AreaCount; ++i)
        areas += areaCode(i).toUtf8() + ",拣货区,PICK\n";
    QByteArray storage = "f_ccqybm,f_ccqymc\n";
    QByteArray mappings = "f_qylx,f_qybm,f_ccqybm\n";
    for (int i = 0; i < RowCount; ++i) {
        storage += storageCode(i).toUtf8() + ",储位 " + QByteArray::number(i) + "\n";
        mappings += "PICK," + areaCode(i).toUtf8() + "," + storageCode(i).toUtf8() + "\n";
    }
    if (!writeFile(folder.filePath("areas.csv"), areas) ||
        !writeFile(folder.filePath("storage.csv"), storage) ||
        !writeFile(folder.filePath("mappings.csv"), mappings))
        return failed("cannot write the import files");

    if (!createBenchDatabase(toolDb) ||
        runTool({"--database", toolDb, "import", "areas", folder.filePath("areas.csv")}) != 0)
        return failed("cannot prepare the tool's database");
    const double toolStorage =
        toolMilliseconds(toolDb, "storage-areas", folder.filePath("storage.csv"));
    const double toolMappings =
        toolMilliseconds(toolDb, "mappings", folder.filePath("mappings.csv"));

    // The floor database gets the same tables from the data server's own schema.
    if (!createBenchDatabase(floorDb) ||
        runTool({"--database", floorDb, "import", "areas", folder.filePath("areas.csv")}) != 0)
        return failed("cannot prepare the floor's database");
    QString error;
    const auto floor =
        server::SqliteBackend::open(floorDb, server::SqliteBackend::Mode::Open, &error);
    QStringList errors;
    if (!floor || !floor->setOperator(QLatin1String(BenchOperator), errors))
        return failed("cannot open the floor's database");
    const double floorStorage = floorMilliseconds(
        *floor, "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ($1, $2)", 2,
        [](int row, int column) {
            return column == 0 ? storageCode(row) : "储位 " + QString::number(row);
        });
    const double floorMappings = floorMilliseconds(
        *floor, "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ($1, $2, $3)", 3,
        [](int row, int column) {
            return column == 0   ? QStringLiteral("PICK")
                   : column == 1 ? areaCode(row)
                                 : storageCode(row);
        });
    if (toolStorage < 0 || toolMappings < 0 || floorStorage < 0 || floorMappings < 0)
        return failed("an import failed");
    std::printf("importing %d rows on SQLite (whole command: read, check and add part by part in "
                "one transaction)\n",
                RowCount);
    printLine("storage areas", toolStorage, floorStorage);
    printLine("mappings", toolMappings, floorMappings);
    return 0;
}

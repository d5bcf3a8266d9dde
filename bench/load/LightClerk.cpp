/*
 * Acts as a clerk without widgets, sending the area window's statement texts straight to a data
 * server. open wraps the server in a TimedServer; run calls runStep until the time is up, copies
 * the TimedServer's timings and batch records into m_result, and then releases the server. open
 * must succeed before run is called, because every step uses m_server. Steps pick an area with
 * randomArea, read through query and write through batch. On failure, the first line of the error
 * is classified with ClerkScript::kindOf into m_result's collisions or failures.
 */
#include "LightClerk.h"

#include "ClerkScript.h"

#include "area/AreaStatements.h"
#include "platform/CoorDisp.h"
#include "platform/DataPacket.h"
#include "server/DataServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

namespace {

// The shared areas of LoadDatabase and the codes every clerk adds from.
constexpr int AreasPerKind = 6;
// Must equal ClerkScript's SharedCodeCount so that light clerks and window clerks add from the
// same codes.
constexpr int SharedCodeCount = 40;
constexpr int MostLinesPerTransfer = 6;
constexpr int StorageAreaCount = 300;
// The index matches the letter taken from "PUM" in randomArea: 0 gives PICK and P, 1 gives PUT and
// U, 2 gives MPICK and M.
const char* const Kinds[] = {"PICK", "PUT", "MPICK"};

QString storageCode(int index)
{
    // storageCode(0) is "S0001" and storageCode(299) is "S0300".
    return QStringLiteral("S%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

} // namespace

LightClerk::LightClerk(QString database, QString operatorCode, quint32 seed)
    : m_database(std::move(database)), m_random(seed)
{
    m_result.operatorCode = std::move(operatorCode);
}

bool LightClerk::open(QString& error)
{
    server::DataServerOptions options;
    options.operatorCode = m_result.operatorCode;
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(m_database, options, &error));
    // On failure m_server stays empty and error holds what DataServer::open reported.
    if (!server)
        return false;
    // Every call goes through the TimedServer, whose records run copies into the result.
    m_server = platform::DispatchRef<TimedServer>::adopt(new TimedServer(server.get()));
    return true;
}

void LightClerk::run(qint64 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // A step that starts just before the limit runs to the end, so seconds can exceed the limit.
    while (timer.elapsed() < milliseconds)
        runStep();
    m_result.seconds = double(timer.elapsed()) / 1000.0;
    m_result.queryMilliseconds = m_server->queryMilliseconds();
    m_result.batchMilliseconds = m_server->batchMilliseconds();
    m_result.committedBatches = m_server->committedBatches();
    m_result.committedAt = m_server->committedAt();
    m_result.failedBatches = m_server->failedBatches();
    m_result.failureReasons = m_server->failureReasons();
    m_result.lostBatches = m_server->lostBatches();
    m_result.lostAt = m_server->lostAt();
    // Releases the connection only after the records are copied; result() stays readable.
    m_server.reset();
}

void LightClerk::runStep()
{
    // The thresholds give select 25, "<" 25, ">" 18, ">>" 5, add 10, modify 8 and delete 9 out of
    // 100. There is no "<<" or reopen. For example, pick 70 gives ">>".
    const int pick = m_random.bounded(100);
    const char* name = pick < 25   ? "select"
                       : pick < 50 ? "<"
                       : pick < 68 ? ">"
                       : pick < 73 ? ">>"
                       : pick < 83 ? "add"
                       : pick < 91 ? "modify"
                                   : "delete";
    ++m_result.steps[QLatin1String(name)];
    QList<QStringList> rows;
    // The switch looks only at the first character. ">" and ">>" share '>' and are told apart by
    // name[1], which is the terminator for ">"; "delete" falls to default.
    switch (name[0]) {
    case 's': {
        const Area area = randomArea();
        if (query(AreaStatements::areaTreeQuery(), rows))
            query(AreaStatements::mappedStorageAreasQuery(area.kind, area.code), rows);
        break;
    }
    case '<':
        mapSome();
        break;
    case '>':
        unmapSome(name[1] == '>');
        break;
    case 'a':
        addArea();
        break;
    case 'm':
        renameArea();
        break;
    default:
        deleteArea();
    }
}

LightClerk::Area LightClerk::randomArea()
{
    const int kind = m_random.bounded(3);
    // Now and then an area the clerks add and delete, mostly the standing ones.
    const QString code =
        m_random.bounded(4) == 0
            ? QStringLiteral("L%1").arg(m_random.bounded(SharedCodeCount), 2, 10, QLatin1Char('0'))
            : QStringLiteral("%1%2")
                  .arg(QLatin1Char("PUM"[kind]))
                  .arg(m_random.bounded(AreasPerKind) + 1, 2, 10, QLatin1Char('0'));
    return {QLatin1String(Kinds[kind]), code};
}

bool LightClerk::query(const QString& sql, QList<QStringList>& rows)
{
    platform::Variant data;
    platform::DispatchArguments arguments;
    arguments.push_back(platform::DispatchArgument::byValue(platform::Variant(sql)));
    arguments.push_back(platform::DispatchArgument::byRef(data));
    // sql is passed by value and data by reference; on failure data holds the error payload.
    if (!m_server->invoke(platform::CoorDisp::QueryData, arguments).toBool()) {
        sortFailure(data);
        return false;
    }
    // rows is cleared only on success, so a failed query leaves the caller's rows as they were.
    rows.clear();
    const platform::DataTable table = platform::decodePacket(data.bytes());
    for (const QList<platform::Variant>& row : table.rows) {
        QStringList cells;
        for (const platform::Variant& cell : row)
            cells << (cell.isNull() ? QString() : cell.toText());
        rows << cells;
    }
    return true;
}

bool LightClerk::batch(const QString& text)
{
    platform::Variant value(text);
    platform::DispatchArguments arguments;
    arguments.push_back(platform::DispatchArgument::byRef(value));
    if (m_server->invoke(platform::CoorDisp::ExecuteBatch, arguments).toBool())
        return true;
    // On failure the server leaves the error payload in value.
    sortFailure(value);
    return false;
}

void LightClerk::sortFailure(const platform::Variant& payload)
{
    QStringList lines;
    if (payload.isArray())
        for (const platform::Variant& line : payload.elements())
            lines << line.toText();
    // A payload that is not an array gives an empty first line, which kindOf reports as
    // "unexpected: ".
    const QString kind = ClerkScript::kindOf(lines.value(0));
    if (kind.startsWith(QLatin1String("unexpected: ")))
        ++m_result.failures[kind];
    else
        ++m_result.collisions[kind];
}

void LightClerk::mapSome()
{
    const Area area = randomArea();
    // The window's duplicate test reads the kind's mappings, then maps free lines only.
    QList<QStringList> mapped;
    if (!query(AreaStatements::kindMappingQuery(area.kind), mapped))
        return;
    QSet<QString> taken;
    for (const QStringList& row : std::as_const(mapped))
        taken.insert(row.value(1));
    const int first = m_random.bounded(StorageAreaCount);
    const int count = 1 + m_random.bounded(MostLinesPerTransfer);
    QString text;
    // With first 297 and count 6, only indexes 297 to 299 (S0298 to S0300) are tried.
    for (int index = first; index < std::min(StorageAreaCount, first + count); ++index)
        if (!taken.contains(storageCode(index)))
            text += AreaStatements::mapSelectedStatement(area.kind, area.code, storageCode(index));
    // When every line in the run is taken, no batch is sent. Another clerk can still map the same
    // line between the read and the batch, so the batch can meet a collision.
    if (!text.isEmpty())
        batch(text);
}

void LightClerk::unmapSome(bool all)
{
    const Area area = randomArea();
    QList<QStringList> mapped;
    // Nothing is sent when the read fails or the area has no mappings, for both "all" and selected
    // rows.
    if (!query(AreaStatements::mappedStorageAreasQuery(area.kind, area.code), mapped) ||
        mapped.isEmpty())
        return;
    if (all) {
        batch(AreaStatements::unmapAllStatement(area.kind, area.code));
        return;
    }
    QString text;
    for (const QStringList& row : std::as_const(mapped))
        if (m_random.bounded(int(mapped.size())) < MostLinesPerTransfer / 2)
            text += AreaStatements::unmapSelectedStatement(area.kind, area.code, row.value(2));
    if (!text.isEmpty())
        batch(text);
}

void LightClerk::addArea()
{
    const int kind = m_random.bounded(3);
    const QString code =
        QStringLiteral("L%1").arg(m_random.bounded(SharedCodeCount), 2, 10, QLatin1Char('0'));
    QList<QStringList> rows;
    if (!query(AreaStatements::areaCodeQuery(code), rows))
        return;
    // An existing code is counted as the window's own check, and no batch is sent.
    if (!rows.isEmpty()) {
        ++m_result.collisions[QStringLiteral("code exists (window check)")];
        return;
    }
    batch(AreaStatements::insertAreaStatement(code, QStringLiteral("压测新区"),
                                              QLatin1String(Kinds[kind])));
}

void LightClerk::renameArea()
{
    const Area area = randomArea();
    batch(AreaStatements::updateAreaStatement(QStringLiteral("改名%1").arg(m_random.bounded(100)),
                                              area.code, area.kind));
}

void LightClerk::deleteArea()
{
    const Area area = randomArea();
    QList<QStringList> rows;
    // An area with mappings is refused before any batch, as the window refuses it.
    if (!query(AreaStatements::areaMappingsQuery(area.kind, area.code), rows))
        return;
    if (!rows.isEmpty()) {
        ++m_result.collisions[QStringLiteral("area in use (window check)")];
        return;
    }
    batch(AreaStatements::deleteAreaStatement(area.kind, area.code));
}

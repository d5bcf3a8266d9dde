/*
 * Builds and later audits the shared database of a load run. create makes a scratch database and
 * sets up its schema, through the admin tool on PostgreSQL and by the server itself otherwise; it
 * then loads demo data and a generated warehouse script, and on PostgreSQL adds one login role per
 * clerk paired with its operator code. clerkDatabase and checkDatabase hand out connection URIs
 * rewritten for a clerk's login or the owner, and for the hosts given by setServer or
 * setCheckServer. After the clerks finish, brokenInvariants runs SQL checks and compares each
 * clerk's trail with the batches that clerk reports as committed, lost or failed. The destructor
 * drops the scratch database before the login roles that create recorded.
 */
#include "LoadDatabase.h"

#include "ClerkResult.h"
#include "DatabaseQuery.h"
#include "support/ScratchPostgres.h"

#include "platform/ClientDataset.h"
#include "server/DataServer.h"
#include "server/DemoData.h"
#include "server/SqlLiteral.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <algorithm>

namespace {

// Six areas for each of the three kinds in Kinds, each mapped to MappedPerArea storage areas; with
// 6 × 10 = 60 mapped per kind, storage areas S0061 to S0300 of the 300 stay unmapped.
constexpr int AreasPerKind = 6;
constexpr int StorageAreaCount = 300;
constexpr int MappedPerArea = 10;
// The role every clerk login is made a member of; create also passes it to the admin tool's init.
const char* const ClerkRole = "nelvo_clerk";
const char* const Kinds[] = {"PICK", "PUT", "MPICK"};

// The kind index picks a letter from "PUM" and the area index is shown from 1 with two digits:
// areaCode(0, 0) is "P01", areaCode(2, 5) is "M06".
QString areaCode(int kind, int index)
{
    return QStringLiteral("%1%2")
        .arg(QLatin1Char("PUM"[kind]))
        .arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Four-digit number counted from 1: storageCode(0) is "S0001", storageCode(299) is "S0300".
QString storageCode(int index)
{
    return QStringLiteral("S%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

// One SQL script that refills the areas, storage areas and their mappings, and adds one employee
// per clerk whose code comes from LoadDatabase::operatorCode, so clerk index and operator line up.
QString warehouseScript(int clerkCount)
{
    // Mappings are cleared first, then the areas and storage areas they name, so the inserts below
    // start from empty tables whatever the demo data put there.
    QString sql = QStringLiteral("delete from tbqydz; delete from tbQyda; delete from tbCCQyda;\n");
    for (int index = 0; index < StorageAreaCount; ++index)
        sql += QStringLiteral("insert into tbCCQyda(f_ccqybm, f_ccqymc) values ('%1', '储位%2');\n")
                   .arg(storageCode(index))
                   .arg(index + 1);
    for (int kind = 0; kind < 3; ++kind) {
        for (int area = 0; area < AreasPerKind; ++area) {
            sql += QStringLiteral("insert into tbQyda(f_qybm, f_qymc, f_qylx) values "
                                  "('%1', '共享区%1', '%2');\n")
                       .arg(areaCode(kind, area), QLatin1String(Kinds[kind]));
            // Area a of each kind maps storage areas a*10 to a*10+9 (from 0): P02 gets S0011 to
            // S0020, and so do U02 and M02, so each of S0001 to S0060 has exactly one mapping per
            // kind, which brokenInvariants later checks.
            for (int mapped = 0; mapped < MappedPerArea; ++mapped)
                sql += QStringLiteral("insert into tbqydz(f_qylx, f_qybm, f_ccqybm) values "
                                      "('%1', '%2', '%3');\n")
                           .arg(QLatin1String(Kinds[kind]), areaCode(kind, area),
                                storageCode(area * MappedPerArea + mapped));
        }
    }
    // Employees 1001 onwards, one per clerk.
    for (int index = 0; index < clerkCount; ++index)
        sql += QStringLiteral("insert into tbZyda(f_zybm, f_zymc) values ('%1', '压测员%2');\n")
                   .arg(LoadDatabase::operatorCode(index))
                   .arg(index + 1);
    return sql;
}

// Clerk 0 logs in as nelvo_load_clerk_1; the destructor and brokenInvariants find these names
// through m_clerkLogins.
QString clerkLogin(int index)
{
    return QStringLiteral("nelvo_load_clerk_%1").arg(index + 1);
}

// The rows of a query as "a|b|..." lines, or one line saying why it failed.
QStringList rowsOf(const QString& database, const QString& sql, const QStringList& columns)
{
    platform::ClientDataset dataset;
    // A failed query yields a single line with this prefix, which brokenInvariants recognises when
    // it parses the rows; a query with no rows yields an empty list.
    if (const QString failure = queryDatabase(database, sql, dataset); !failure.isEmpty())
        return {QStringLiteral("query failed: ") + failure};
    QStringList rows;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QStringList cells;
        for (const QString& column : columns)
            cells << dataset.fieldText(column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The statements of a batch the window sends for "<" or "<<" (one insert each).
int insertCount(const QString& batch)
{
    // Counts every case-insensitive occurrence of the phrase anywhere in the text: "insert into a
    // ...; INSERT INTO b ..." gives 2.
    return int(batch.count(QStringLiteral("insert into"), Qt::CaseInsensitive));
}

bool isInsertBatch(const QString& batch)
{
    // Only the start of the batch decides, after leading whitespace; a batch that begins with an
    // update is not an insert batch even if it contains inserts.
    return batch.trimmed().startsWith(QLatin1String("insert into"), Qt::CaseInsensitive);
}

} // namespace

LoadDatabase::~LoadDatabase()
{
    // The database goes first (dropping it ends the clerks' sessions), then their logins.
    m_scratch.reset();
    // Failed drops are ignored; m_clerkLogins holds only the logins that createClerkLogins
    // finished making.
    QString ignored;
    for (const QString& login : std::as_const(m_clerkLogins))
        ScratchPostgres::run(QStringLiteral("drop role if exists %1").arg(login), ignored);
}

// Clerk index 0 works as "1001" and index 4 as "1005", matching the employees of warehouseScript
// and the login pairs made in create.
QString LoadDatabase::operatorCode(int index)
{
    return QStringLiteral("%1").arg(1001 + index);
}

bool LoadDatabase::create(const QString& backend, int clerkCount, const QString& adminTool,
                          QString& error)
{
    // Every later method chooses its branch by this value.
    m_backend = backend;
    // Each call makes a new scratch database; assigning the unique_ptr releases any previous one.
    m_scratch = std::make_unique<ScratchDatabase>();
    if (!m_scratch->create(backend, error))
        return false;
    server::DataServerOptions options;
    // The server opened here for setup works as the demo data's operator, not as a clerk.
    options.operatorCode = QString::fromUtf8(server::DemoData::OperatorCode);
    if (backend == QLatin1String(ScratchDatabase::Postgres)) {
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(adminTool,
                    // Every run's database of the server takes the one clerk role.
                    {QStringLiteral("--database"), m_scratch->database(), QStringLiteral("init"),
                     QStringLiteral("--clerk-role"), QLatin1String(ClerkRole),
                     QStringLiteral("--adopt-clerk-role")});
        // Waits up to two minutes; a timeout, a crash or a non-zero exit all fail create, with the
        // tool's merged output as the error.
        if (!admin.waitForFinished(120000) || admin.exitStatus() != QProcess::NormalExit ||
            admin.exitCode() != 0) {
            error = QStringLiteral("nelvo-admin init failed: ") +
                    QString::fromUtf8(admin.readAll()).trimmed();
            return false;
        }
    } else {
        options.createSchema = true; // the embedded database sets itself up
    }
    // Demo data go in before the warehouse script, which then replaces the areas, storage areas
    // and mappings and adds the clerk employees.
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(m_scratch->database(), options, &error));
    if (!server || !server->loadDemoData(&error) ||
        !server->executeScript(warehouseScript(clerkCount), &error))
        return false;
    // The embedded backend needs no logins: every clerk opens the same database.
    if (backend != QLatin1String(ScratchDatabase::Postgres))
        return true;
    if (!createClerkLogins(clerkCount, error))
        return false;
    // Each login is its own employee, as the owner pairs them (nelvo-admin login add). A
    // pooler that reads the clerks' secrets as a login of its own (the cluster test's
    // nelvo_pooler) needs CONNECT, which init took from PUBLIC.
    QString pairs = QStringLiteral(
        "do $$ begin if exists (select from pg_roles where rolname = 'nelvo_pooler') then "
        "execute format('grant connect on database %I to nelvo_pooler', current_database()); "
        "end if; end $$;\n");
    // Pairs login nelvo_load_clerk_<index+1> with operator 1001+index, the pairing the tbAudit
    // check in brokenInvariants expects.
    for (int index = 0; index < clerkCount; ++index)
        pairs +=
            QStringLiteral("insert into tbLoginEmployee (f_login, f_zybm) values ('%1', '%2');\n")
                .arg(clerkLogin(index), operatorCode(index));
    return server->executeScript(pairs, &error);
}

bool LoadDatabase::createClerkLogins(int clerkCount, QString& error)
{
    // Where the server asks for passwords, the clerks log in with the one libpq is given.
    const QString password = qEnvironmentVariable("PGPASSWORD");
    // With no PGPASSWORD the roles get no password clause; otherwise the value is passed as an SQL
    // literal.
    const QString passwordClause =
        password.isEmpty() ? QString()
                           : QStringLiteral(" password ") + server::sqlLiteral(password);
    for (int index = 0; index < clerkCount; ++index) {
        const QString login = clerkLogin(index);
        // Dropping first lets a role left from an earlier run be made again instead of failing
        // create role; the first failure stops the loop with error set.
        if (!ScratchPostgres::run(QStringLiteral("drop role if exists %1").arg(login), error) ||
            !ScratchPostgres::run(QStringLiteral("create role %1 login%2 in role %3")
                                      .arg(login, passwordClause, QLatin1String(ClerkRole)),
                                  error))
            return false;
        // Recorded only after both statements succeed, so the destructor drops just the roles made
        // here.
        m_clerkLogins << login;
    }
    return true;
}

void LoadDatabase::setServer(const QString& hosts, const QString& options)
{
    // Only stored; clerkDatabase reads them, and empty hosts keep the scratch database's own host.
    m_hosts = hosts;
    m_hostOptions = options;
}

void LoadDatabase::setCheckServer(const QString& hosts, const QString& options)
{
    // Only stored; checkDatabase reads them, and through it waitForServer and brokenInvariants.
    m_checkHosts = hosts;
    m_checkOptions = options;
}

QString LoadDatabase::checkDatabase() const
{
    if (m_backend != QLatin1String(ScratchDatabase::Postgres))
        return m_scratch->database();
    // On PostgreSQL the user of the scratch URI, the owner, connects through the check hosts.
    return databaseAs(QUrl(m_scratch->database()).userName(), m_checkHosts, m_checkOptions);
}

QString LoadDatabase::databaseAs(const QString& login, const QString& hosts,
                                 const QString& options) const
{
    QUrl uri(m_scratch->database());
    // Without hosts the scratch URI is reused with its user swapped and its password cleared.
    if (hosts.isEmpty()) {
        uri.setUserName(login);
        uri.setPassword(QString());
        return uri.toString();
    }
    // Several hosts are beyond QUrl: the URI is written out in libpq's form.
    QString text = QStringLiteral("postgresql://%1@%2%3").arg(login, hosts, uri.path());
    if (!options.isEmpty())
        text += QLatin1Char('?') + options;
    return text;
}

bool LoadDatabase::waitForServer(int seconds, QString& error) const
{
    // The embedded backend counts as ready at once.
    if (m_backend != QLatin1String(ScratchDatabase::Postgres))
        return true;
    const QString database = checkDatabase();
    QElapsedTimer timer;
    timer.start();
    // The attempt comes before the time check, so even seconds 0 tries once; attempts repeat every
    // 500 ms, each failure overwrites error, and a successful read-only open is released at once.
    for (;;) {
        server::DataServerOptions options;
        options.readOnly = true;
        if (auto server = platform::DispatchRef<server::DataServer>::adopt(
                server::DataServer::open(database, options, &error)))
            return true;
        if (timer.elapsed() > seconds * 1000LL)
            return false;
        QThread::msleep(500);
    }
}

QString LoadDatabase::clerkDatabase(int index) const
{
    // On the embedded backend every clerk gets the same database; on PostgreSQL each clerk gets
    // its own login through the setServer hosts.
    if (m_backend != QLatin1String(ScratchDatabase::Postgres))
        return m_scratch->database();
    return databaseAs(clerkLogin(index), m_hosts, m_hostOptions);
}

QStringList LoadDatabase::brokenInvariants(const QList<ClerkResult>& results,
                                           TrailTally& tally) const
{
    // The tally restarts from zero on every call; every check reads the database that
    // checkDatabase gives.
    tally = {};
    QStringList broken;
    const QString database = checkDatabase();
    // Any pair of kind and storage area with two or more mappings is a break; a failed query shows
    // up as one break carrying its reason.
    for (const QString& row :
         rowsOf(database,
                QStringLiteral("select f_qylx, f_ccqybm, count(*) as n from tbqydz"
                               " group by f_qylx, f_ccqybm having count(*) > 1"),
                {QStringLiteral("f_qylx"), QStringLiteral("f_ccqybm"), QStringLiteral("n")}))
        broken << QStringLiteral("more than one mapping per storage area and kind: ") + row;
    // Mappings whose area, matched on both code and kind, or whose storage area has no row.
    for (const QString& row :
         rowsOf(database,
                QStringLiteral("select m.f_qylx, m.f_qybm, m.f_ccqybm from tbqydz m"
                               " where not exists (select 1 from tbQyda a where a.f_qybm = m.f_qybm"
                               " and a.f_qylx = m.f_qylx) or not exists (select 1 from tbCCQyda s"
                               " where s.f_ccqybm = m.f_ccqybm)"),
                {QStringLiteral("f_qylx"), QStringLiteral("f_qybm"), QStringLiteral("f_ccqybm")}))
        broken << QStringLiteral("a mapping whose area or storage area does not exist: ") + row;

    QString error;
    server::DataServerOptions options;
    options.readOnly = true;
    auto server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(database, options, &error));
    // Without a read-only server the trail checks cannot run, so the SQL breaks found so far are
    // returned with this one.
    if (!server)
        return broken << QStringLiteral("cannot read the trail: ") + error;
    for (const ClerkResult& result : results) {
        server::TrailFilter filter;
        // The trail is fetched by the clerk's operator code, so each clerk's batches are compared
        // only with its own.
        filter.operatorCode = result.operatorCode;
        QList<server::TrailBatch> trail;
        if (!server->trail(filter, trail, &error)) {
            broken << QStringLiteral("cannot read the trail: ") + error;
            continue;
        }
        // Each committed batch once in the trail with its rows; no failed batch, except one
        // whose connection broke, at most once.
        QHash<QString, int> unmatched;
        QHash<QString, int> mayBeSaved;
        // unmatched counts how many times each committed text still waits for a trail batch, and
        // mayBeSaved how many lost-connection attempts of a text may explain one extra copy; blank
        // committed batches are skipped.
        for (const QString& batch : result.committedBatches)
            if (!batch.trimmed().isEmpty())
                ++unmatched[batch];
        for (const QString& batch : result.lostBatches)
            ++mayBeSaved[batch];
        for (const server::TrailBatch& batch : std::as_const(trail)) {
            // Committed once "X", lost once "X", and "X" twice in the trail: the first copy takes
            // unmatched to 0 and matches; the second takes it to -1, spends the lost attempt,
            // returns to 0 and counts as unknownSaved; a third copy finds mayBeSaved at 0 and is a
            // break.
            if (--unmatched[batch.text] < 0 && mayBeSaved.value(batch.text) > 0) {
                --mayBeSaved[batch.text];
                ++unmatched[batch.text];
                ++tally.unknownSaved;
                continue;
            }
            // The count stays negative after a surplus, so every further copy of the text is also
            // a break. The message tells whether the text also failed, with its counts and the
            // reason of its first failure, or, for a batch with no text, its row count and first
            // row.
            if (unmatched[batch.text] < 0) {
                broken << QStringLiteral("operator %1: trail batch %2 is no committed batch%3: %4")
                              .arg(result.operatorCode)
                              .arg(batch.id)
                              .arg(result.failedBatches.contains(batch.text)
                                       ? QStringLiteral(" (a failed one: failed %1, with a lost"
                                                        " connection %2, committed %3; %4)")
                                             .arg(result.failedBatches.count(batch.text))
                                             .arg(result.lostBatches.count(batch.text))
                                             .arg(result.committedBatches.count(batch.text))
                                             .arg(result.failureReasons.value(
                                                 result.failedBatches.indexOf(batch.text)))
                                       : QString())
                              .arg(batch.text.isEmpty() && !batch.rows.isEmpty()
                                       ? QStringLiteral("(no text; %1 rows, the first %2 %3 %4)")
                                             .arg(batch.rows.size())
                                             .arg(batch.rows[0].operation, batch.rows[0].table,
                                                  batch.rows[0].key)
                                       : batch.text.left(120));
                continue;
            }
            ++tally.matched;
            // A batch that starts with an insert must have one trail row per insert statement;
            // other batches get no row check here.
            if (isInsertBatch(batch.text) && batch.rows.size() != insertCount(batch.text))
                broken << QStringLiteral("operator %1: trail batch %2 has %3 rows for %4 inserts")
                              .arg(result.operatorCode)
                              .arg(batch.id)
                              .arg(batch.rows.size())
                              .arg(insertCount(batch.text));
        }
        // On PostgreSQL a batch exists only for changed rows: an update or delete that found
        // its row gone (another clerk was faster) leaves none.
        const bool onlyChangesRecorded = m_backend == QLatin1String(ScratchDatabase::Postgres);
        // Entries still positive are committed batches that never reached the trail; entries at 0
        // or below, including those created only by trail texts, are skipped.
        for (auto it = unmatched.cbegin(); it != unmatched.cend(); ++it) {
            if (it.value() <= 0 || (onlyChangesRecorded && !isInsertBatch(it.key())))
                continue;
            tally.lost += it.value();
            broken << QStringLiteral("operator %1: %2 committed batch(es) not in the trail: %3")
                          .arg(result.operatorCode)
                          .arg(it.value())
                          .arg(it.key().left(120));
        }
    }
    // Every clerk's batch under its own login, and every batch of a clerk's login under
    // that clerk's operator.
    if (m_backend == QLatin1String(ScratchDatabase::Postgres)) {
        // Each row reads operator|login|count from tbAudit; a failed query comes back as its
        // single failure line.
        for (const QString& row : rowsOf(
                 database,
                 QStringLiteral("select f_operator, f_login, count(*) as n from tbAudit"
                                " group by f_operator, f_login"),
                 {QStringLiteral("f_operator"), QStringLiteral("f_login"), QStringLiteral("n")})) {
            if (row.startsWith(QLatin1String("query failed: "))) {
                broken << QStringLiteral("cannot read the trail's logins: ") + row;
                continue;
            }
            const QStringList cells = row.split(QLatin1Char('|'));
            const int index = m_clerkLogins.indexOf(cells.value(1));
            const bool clerkOperator =
                std::any_of(results.cbegin(), results.cend(), [&](const ClerkResult& result) {
                    return result.operatorCode == cells.value(0);
                });
            // A row matters when its login is a clerk login or its operator is a clerk's, and then
            // it is a break unless the login belongs to the clerk of that operator:
            // nelvo_load_clerk_2 with 1002 holds, with 1001 breaks, and a non-clerk login under a
            // non-clerk operator is ignored.
            if ((index >= 0 || clerkOperator) &&
                (index < 0 || operatorCode(index) != cells.value(0)))
                broken << QStringLiteral("%1 batch(es) of operator '%2' under login %3")
                              .arg(cells.value(2), cells.value(0), cells.value(1));
        }
    }
    return broken;
}

// Settings a PostgreSQL database may give its sessions by default, from the first
// connection and after a lost connection is made again: none of them may change what a
// statement does or what a text becomes. A session that holds a lock keeps nobody waiting
// for long, is named to whoever waited, and can be listed and ended by the owner.
#include "AdminRun.h"
#include "AreaSession.h"
#include "ClerkConnection.h"
#include "ScratchDatabase.h"
#include "SessionFixture.h"

#include "area/TfrmArea.h"
#include "server/PostgresSessionSettings.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>

namespace {

const QStringList OriginalAreas{
    QStringLiteral("A01|一号拣货区|PICK"), QStringLiteral("A02|二号拣货区|PICK"),
    QStringLiteral("B01|A01备用|PUT"), QStringLiteral("M01|管理区|MPICK")};
const QStringList OriginalMappings{QStringLiteral("PICK|A01|S01"), QStringLiteral("PICK|A02|S02")};

// A clerk's own client (psql) that leaves its transaction open after a statement. The server
// ends it after HeldSeconds idle: an action that waits for it longer than its own limit then
// passes, and the test fails instead of hanging.
class OpenTransaction {
public:
    static constexpr int HeldSeconds = 15;
    explicit OpenTransaction(const QString& uri) : m_connection(PQconnectdb(uri.toUtf8())) {}
    ~OpenTransaction() { PQfinish(m_connection); }
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;

    // Begins the transaction and runs statement in it; false with error.
    bool start(const QString& statement, QString& error)
    {
        return run(QStringLiteral("set idle_in_transaction_session_timeout = '%1s'; begin; %2")
                       .arg(HeldSeconds)
                       .arg(statement),
                   error);
    }
    bool commit(QString& error) { return run(QStringLiteral("commit"), error); }
    int pid() const { return PQbackendPID(m_connection); }

private:
    bool run(const QString& sql, QString& error)
    {
        PGresult* result = PQexec(m_connection, sql.toUtf8().constData());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok)
            error = QString::fromUtf8(PQerrorMessage(m_connection));
        PQclear(result);
        return ok;
    }

    PGconn* m_connection;
};

// The owner's tables with an employee to name as operator.
bool createClerkDatabase(ClerkConnection& connection, QString& error)
{
    return connection.create(QString::fromLatin1(ScratchDatabase::Postgres),
                             QString::fromUtf8(WarehouseScript) +
                                 QStringLiteral("insert into tbZyda(f_zybm, f_zymc) "
                                                "values ('0001', '店长');"),
                             QStringLiteral("0002"), error);
}

// The login of a postgresql:// URI.
QString loginOf(const QString& uri)
{
    return QUrl(uri).userName();
}

} // namespace

class PostgresSessionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void serverDefaultsCannotChangeWhatIsStored_data();
    void serverDefaultsCannotChangeWhatIsStored();
    void lockWaitFailsNamingTheHolderThenPasses_data();
    void lockWaitFailsNamingTheHolderThenPasses();
    void ownerListsAndEndsTheSessionThatHoldsALock();
    void readOnlySessionWritesInNoTransaction();

private:
    std::unique_ptr<ScratchDatabase> m_database;
    std::unique_ptr<SessionFixture> m_fixture;
};

void PostgresSessionTest::init()
{
    m_database = std::make_unique<ScratchDatabase>();
    m_fixture = std::make_unique<SessionFixture>();
}

void PostgresSessionTest::cleanup()
{
    m_fixture.reset(); // closes the connection before the database is dropped
    m_database.reset();
}

void PostgresSessionTest::serverDefaultsCannotChangeWhatIsStored_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reconnect"); // the server connection is lost and made again first
    // Sessions that read a backslash in a literal as an escape character: the doubled quote
    // after it would end the literal, and the rest would run as statements.
    QTest::newRow("backslash escapes") << QStringLiteral("standard_conforming_strings = off")
                                       << QStringLiteral("\\'; delete from tbqydz; --") << false;
    QTest::newRow("backslash escapes after a reconnect")
        << QStringLiteral("standard_conforming_strings = off")
        << QStringLiteral("\\'; delete from tbqydz; --") << true;
    // Sessions that take the bytes of the texts for another character set.
    QTest::newRow("latin-1 client")
        << QStringLiteral("client_encoding = 'LATIN1'") << QString(30, QChar(0x533A)) << false;
    QTest::newRow("latin-1 client after a reconnect")
        << QStringLiteral("client_encoding = 'LATIN1'") << QString(30, QChar(0x533A)) << true;
}

void PostgresSessionTest::serverDefaultsCannotChangeWhatIsStored()
{
    QFETCH(QString, setting);
    QFETCH(QString, name);
    QFETCH(bool, reconnect);
    const QString backend = QString::fromLatin1(ScratchDatabase::Postgres);
    if (const QString reason = ScratchDatabase::unavailableReason(backend); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QString error;
    QVERIFY2(m_database->create(backend, error), qPrintable(error));
    QVERIFY2(m_database->setDefault(setting, error), qPrintable(error));
    QVERIFY2(SessionFixture::createWarehouse(m_database->database(), error), qPrintable(error));
    QVERIFY2(m_fixture->attach(m_database->database(), error), qPrintable(error));
    m_fixture->startWindow();
    TfrmArea* window = m_fixture->window();
    QVERIFY(select(window, QStringLiteral("B01 A01备用")));
    if (reconnect) {
        QVERIFY2(m_database->endSessions(error), qPrintable(error));
        m_fixture->dump(); // meets the broken connection and fails; the next call reconnects
    }

    DialogOutcome outcome;
    renameSelectedArea(*m_fixture, name, outcome);
    QCOMPARE(m_fixture->messages(), QStringList());
    QStringList areas = OriginalAreas;
    areas.replace(areas.indexOf(QStringLiteral("B01|A01备用|PUT")),
                  QStringLiteral("B01|") + name + QStringLiteral("|PUT"));
    QCOMPARE(m_fixture->dump(), (TableDump{areas, OriginalMappings}));
    window->LoadAreaTree();
    QVERIFY(captureState(window).tree.contains(QStringLiteral("  B01 ") + name));
}

void PostgresSessionTest::lockWaitFailsNamingTheHolderThenPasses_data()
{
    QTest::addColumn<QString>("left");   // what an earlier transaction left in the session
    QTest::addColumn<QString>("held");   // what the other clerk's open transaction did
    QTest::addColumn<QString>("action"); // "batch", "query" or "import"
    QTest::addColumn<QString>("text");
    const QString none;
    const QString lockTable = QStringLiteral("lock table tbqyda in access exclusive mode");
    const QString changeRow =
        QStringLiteral("update tbqyda set f_qymc = '占用' where f_qybm = 'A01'");
    const QString batch = QStringLiteral("update tbqyda set f_qymc = '二号' where f_qybm = 'A02'");
    QTest::newRow("table locked, a batch") << none << lockTable << "batch" << batch;
    QTest::newRow("table locked, the window reading") << none << lockTable << "query"
                                                      << "select f_qybm from tbqyda";
    QTest::newRow("row changed, a batch on that row")
        << none << changeRow << "batch"
        << "update tbqyda set f_qymc = '一号' where f_qybm = 'A01'";
    QTest::newRow("row changed, the owner's import") << none << changeRow << "import" << none;
    // As a transaction-mode pooler hands over a server session another client left so.
    QTest::newRow("table locked, a session left without limits")
        << "set lock_timeout = 0; set statement_timeout = 0" << lockTable << "batch" << batch;
}

void PostgresSessionTest::lockWaitFailsNamingTheHolderThenPasses()
{
    QFETCH(QString, left);
    QFETCH(QString, held);
    QFETCH(QString, action);
    QFETCH(QString, text);
    if (const QString reason = ScratchDatabase::unavailableReason(ScratchDatabase::Postgres);
        !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ClerkConnection connection;
    QString error;
    QVERIFY2(createClerkDatabase(connection, error), qPrintable(error));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("areas.csv"));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("f_qybm,f_qymc,f_qylx\r\nA07,七号,PICK\r\n");
    csv.close();
    const auto act = [&] {
        if (action == QLatin1String("import")) {
            QString output;
            return runAdmin({"--database", connection.database(), "--operator", "0001", "import",
                             "areas", file},
                            output) == 0
                       ? QStringList()
                       : QStringList{output};
        }
        return runAsClient(connection.clerk(), text, action == QLatin1String("query"));
    };

    if (!left.isEmpty())
        QCOMPARE(runAsClient(connection.clerk(), left), QStringList());
    OpenTransaction other(connection.clerkDatabase());
    QVERIFY2(other.start(held, error), qPrintable(error));
    const QStringList errors = act();
    QVERIFY2(!errors.isEmpty(), "the action waited until the other transaction was ended");
    const QString named = errors.first();
    // Who holds the lock: login, process and since when.
    static const QRegularExpression since(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    QVERIFY2(named.contains(loginOf(connection.clerkDatabase())) &&
                 named.contains(QString::number(other.pid())) && since.match(named).hasMatch(),
             qPrintable(errors.join('\n')));

    QVERIFY2(other.commit(error), qPrintable(error));
    QCOMPARE(act(), QStringList());
}

void PostgresSessionTest::ownerListsAndEndsTheSessionThatHoldsALock()
{
    if (const QString reason = ScratchDatabase::unavailableReason(ScratchDatabase::Postgres);
        !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ClerkConnection connection;
    QString error;
    QVERIFY2(createClerkDatabase(connection, error), qPrintable(error));
    OpenTransaction other(connection.clerkDatabase());
    QVERIFY2(other.start(QStringLiteral("lock table tbqydz in access exclusive mode"), error),
             qPrintable(error));

    // The clerk's window names program, version and operator; the open transaction shows.
    QString output;
    QCOMPARE(runAdmin({"--database", connection.database(), "sessions"}, output), 0);
    const QStringList lines = output.split('\n');
    const auto line = [&lines](const QString& part) {
        const QStringList found = lines.filter(part);
        return found.value(0);
    };
    const QString held = line(QStringLiteral("%1 ").arg(other.pid()));
    QVERIFY2(held.contains(loginOf(connection.clerkDatabase())) &&
                 held.contains(QLatin1String("idle in transaction")),
             qPrintable(output));
    QVERIFY2(line(QStringLiteral(" 0002")).contains(QLatin1String("hardening_pgsession ")),
             qPrintable(output));

    QVERIFY(!runAsClient(connection.clerk(), QStringLiteral("delete from tbqydz")).isEmpty());
    QCOMPARE(runAdmin({"--database", connection.database(), "sessions", "--end",
                       QString::number(other.pid())},
                      output),
             0);
    QCOMPARE(runAsClient(connection.clerk(), QStringLiteral("delete from tbqydz")), QStringList());
    QCOMPARE(runAdmin({"--database", connection.database(), "sessions", "--end",
                       QString::number(other.pid())},
                      output),
             1);

    // A session forgotten inside a transaction is ended by the server after a while.
    PGconn* clerk = PQconnectdb(connection.clerkDatabase().toUtf8().constData());
    PGresult* result = PQexec(clerk, "show idle_in_transaction_session_timeout");
    const QString idleLimit = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    PQfinish(clerk);
    QCOMPARE(idleLimit, QString::fromLatin1(server::PostgresLimits::IdleInTransactionTimeout));
}

void PostgresSessionTest::readOnlySessionWritesInNoTransaction()
{
    if (const QString reason = ScratchDatabase::unavailableReason(ScratchDatabase::Postgres);
        !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ClerkConnection connection;
    QString error;
    QVERIFY2(createClerkDatabase(connection, error), qPrintable(error));
    server::DataServerOptions options;
    options.readOnly = true;
    auto reader = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(connection.database(), options, &error));
    QVERIFY2(reader, qPrintable(error));
    const QString before = connection.dump();
    // Each transaction is read-only of its own, whatever the session was left with.
    QVERIFY(!reader->executeScript(QStringLiteral("delete from tbqydz")));
    QVERIFY(!runAsClient(*reader.get(), QStringLiteral("delete from tbqydz"), true).isEmpty());
    QVERIFY2(
        reader->executeScript(QStringLiteral("set default_transaction_read_only = off"), &error),
        qPrintable(error));
    QVERIFY(!reader->executeScript(QStringLiteral("delete from tbqydz")));
    QVERIFY(!runAsClient(*reader.get(), QStringLiteral("delete from tbqydz"), true).isEmpty());
    QCOMPARE(connection.dump(), before);
}

QTEST_MAIN(PostgresSessionTest)
#include "PostgresSessionTest.moc"

#include "AdminTool.h"
#include "../support/ScratchPostgres.h"
#include "AuditLog.h"
#include "Console.h"
#include "ServerFixture.h"
#include "ServerSession.h"
#include "platform/ClientDataset.h"
#include "platform/CoorDisp.h"

#include "AdminTable.h"
#include "ExitStatus.h"

#include <QBuffer>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

QBuffer& openedForWriting(QBuffer& buffer)
{
    buffer.open(QIODevice::WriteOnly);
    return buffer;
}

// A console whose output and errors are kept in out and err.
struct CapturedConsole {
    QByteArray out;
    QByteArray err;
    QBuffer outBuffer{&out};
    QBuffer errBuffer{&err};
    admin::Console console{openedForWriting(outBuffer), openedForWriting(errBuffer)};
};

// Runs the tool in this process, as its main() would, on the given arguments.
Run runTool(const QStringList& arguments)
{
    CapturedConsole captured;
    Run run;
    run.status = admin::AdminTool(captured.console).run(QStringList{"nelvo-admin"} + arguments);
    run.out = QString::fromUtf8(captured.out);
    run.err = QString::fromUtf8(captured.err);
    return run;
}

// A write-only device that keeps what is written and runs action once, when trigger has
// been written.
class TriggerDevice : public QIODevice {
public:
    TriggerDevice(QByteArray trigger, std::function<void()> action)
        : m_trigger(std::move(trigger)), m_action(std::move(action))
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray written;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        written.append(data, size);
        if (m_action && written.contains(m_trigger))
            std::exchange(m_action, nullptr)();
        return size;
    }
    qint64 readData(char*, qint64) override { return -1; }

private:
    QByteArray m_trigger;
    std::function<void()> m_action;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The seed every test starts from: two areas, three storage areas, one mapping, with
// the texts that need quoting in a CSV file or a statement; and the employee 9001 who
// makes the changes.
const char* const SeedScript =
    "insert into tbZyda (f_zybm, f_zymc) values ('9001', '管理员');\n"
    "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '一号,拣货区', 'PICK');\n"
    "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('B01', 'O''Brien \"补货\"', 'PUT');\n"
    "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S01', '储位 一');\n"
    "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S02', ' 前导空格');\n"
    "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S03', '三');\n"
    "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'A01', 'S01');\n";

} // namespace

// Each test runs on SQLite and on PostgreSQL (when NELVO_TEST_PG_URI names a server),
// on a fresh database holding the seed.
class AdminToolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void exportedTablesImportIntoAnEmptyDatabase_data();
    void exportedTablesImportIntoAnEmptyDatabase();
    void exportIsOrderedAndFilteredByKind();
    void badRowsNameTheirLineAndColumn_data();
    void badRowsNameTheirLineAndColumn();
    void dryRunChangesNothing();
    void oneBadRowAmongTenThousandAppliesNothing();
    void largeFilesShowProgress();
    void exitStatuses_data();
    void exitStatuses();
    void auditListsNewestFirstAndFilters();
    void auditWithoutTrailIsAnError();
    void readOnlyCommandsWriteNothing_data();
    void readOnlyCommandsWriteNothing();
    void carryForwardMovesOnlyForward_data();
    void carryForwardMovesOnlyForward();
    void programWritesExportToStandardOutput();
    void programSpeaksTheLocalesLanguage_data();
    void programSpeaksTheLocalesLanguage();
    void importChecksHoldUntilCommit();
    void exportNeverOverwritesTheDatabase_data();
    void exportNeverOverwritesTheDatabase();
    void exportReportsRowsImportRefuses();
    void reportsAreCapped();
    void passwordsAreNeverShown_data();
    void passwordsAreNeverShown();
    void loginPairsALoginWithAnEmployee();

private:
    QString database() const { return m_fixture->database(); }
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // runTool on the test database: "--database <it>" before arguments.
    Run runOnDatabase(const QStringList& arguments) const
    {
        return runTool(QStringList{"--database", database()} + arguments);
    }
    // runOnDatabase of a command that changes data, made by the employee 9001.
    Run changeOnDatabase(const QStringList& arguments) const
    {
        return runOnDatabase(arguments + QStringList{"--operator", "9001"});
    }
    // The three tables as sorted text lines, to compare databases.
    QStringList dump(server::DataServer* server) const;

    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void AdminToolTest::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QString(ServerFixture::Sqlite);
    QTest::newRow("postgresql") << QString(ServerFixture::Postgres);
}

void AdminToolTest::init()
{
    QFETCH_GLOBAL(QString, backend);
    const QString reason = ServerFixture::unavailableReason(backend);
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    m_folder = std::make_unique<QTemporaryDir>();
    m_fixture = std::make_unique<ServerFixture>();
    QString error;
    QVERIFY2(m_fixture->open(backend, {QStringLiteral("0001"), {}}, error), qPrintable(error));
    QVERIFY2(m_fixture->server()->executeScript(QString::fromUtf8(SeedScript), &error),
             qPrintable(error));
}

void AdminToolTest::cleanup()
{
    m_fixture.reset();
    m_folder.reset();
}

QStringList AdminToolTest::dump(server::DataServer* server) const
{
    QStringList lines;
    const QStringList queries{"select f_qybm, f_qymc, f_qylx from tbQyda",
                              "select f_ccqybm, f_ccqymc from tbCCQyda",
                              "select f_qylx, f_qybm, f_ccqybm from tbqydz"};
    for (const QString& sql : queries) {
        platform::Variant data;
        if (!ServerCall::queryData(server, sql, data))
            return {QStringLiteral("query failed: ") + sql};
        platform::ClientDataset rows;
        rows.loadPacket(data);
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList values;
            for (const QString& column : rows.table().columns)
                values << rows.fieldText(column);
            lines << sql.section(' ', -1) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    lines.sort();
    return lines;
}

void AdminToolTest::exportedTablesImportIntoAnEmptyDatabase_data()
{
    QTest::addColumn<QStringList>("encoding");
    QTest::newRow("utf-8") << QStringList();
    QTest::newRow("gb18030") << QStringList{"--encoding", "gb18030"};
}

void AdminToolTest::exportedTablesImportIntoAnEmptyDatabase()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QStringList, encoding);
    QString error;
    // Invisible characters are refused in codes only: a name keeps them.
    QVERIFY2(m_fixture->server()->executeScript(
                 "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S04', '四\u200B\u3000号');",
                 &error),
             qPrintable(error));
    const QStringList tables{"areas", "storage-areas", "mappings"};
    for (const QString& table : tables) {
        const Run run =
            runOnDatabase(QStringList{"export", table, path(table + ".csv")} + encoding);
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }
    ServerFixture empty;
    QVERIFY2(empty.open(backend, {}, error), qPrintable(error));
    QVERIFY(empty.server()->executeScript(
        "insert into tbZyda (f_zybm, f_zymc) values ('9001', '管理员');", &error));
    // Storage areas and areas first: mappings are checked against them.
    for (const QString& table : QStringList{"storage-areas", "areas", "mappings"}) {
        const Run run = runTool(QStringList{"--database", empty.database(), "import", table,
                                            path(table + ".csv"), "--operator", "9001"} +
                                encoding);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("added"), qPrintable(run.out));
    }
    QCOMPARE(dump(empty.server()), dump(m_fixture->server()));
    QCOMPARE(dump(empty.server()).size(), 7);
}

void AdminToolTest::exportIsOrderedAndFilteredByKind()
{
    QString error;
    // Rows an older program wrote (the database refuses a kind in lower case now).
    QVERIFY(m_fixture->server()->executeUncheckedScript(
        "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A00', '零', 'pick');\n"
        "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PUT', 'B01', 'S01');\n",
        &error));
    Run run = runOnDatabase({"export", "areas", "--kind", "PICK", "-"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString::fromUtf8("f_qybm,f_qymc,f_qylx\r\n"
                                        "A00,零,pick\r\n"
                                        "A01,\"一号,拣货区\",PICK\r\n"));
    run = runOnDatabase({"export", "storage-areas", "-"});
    QCOMPARE(run.out, QString::fromUtf8("f_ccqybm,f_ccqymc\r\n"
                                        "S01,储位 一\r\n"
                                        "S02,\" 前导空格\"\r\n"
                                        "S03,三\r\n"));
    run = runOnDatabase({"export", "mappings", "-"});
    QCOMPARE(run.out, QString::fromUtf8("f_qylx,f_qybm,f_ccqybm\r\n"
                                        "PICK,A01,S01\r\n"
                                        "PUT,B01,S01\r\n"));
}

void AdminToolTest::badRowsNameTheirLineAndColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QByteArray areas = "f_qybm,f_qymc,f_qylx\nC01,好的,PICK\n";
    const QByteArray storage = "f_ccqybm,f_ccqymc\nS10,好的\n";
    const QByteArray mappings = "f_qylx,f_qybm,f_ccqybm\nPUT,B01,S02\n";
    QTest::newRow("wrong header") << "areas" << QByteArray("f_qybm,f_qymc\nC02,x\n")
                                  << "FILE:1: header: expected \"f_qybm,f_qymc,f_qylx\"";
    QTest::newRow("empty file") << "areas" << QByteArray() << "FILE:1: header: empty file";
    QTest::newRow("code in the database, other kind")
        << "areas" << areas + "B01,重复,PICK\n"
        << "FILE:3: column f_qybm: area B01 exists already (a PUT area)";
    QTest::newRow("code twice in the file")
        << "areas" << areas + "C01,再来,MPICK\n"
        << "FILE:3: column f_qybm: area C01 is already on line 2";
    QTest::newRow("kind in lower case") << "areas" << areas + "C02,名,pick\n"
                                        << "FILE:3: column f_qylx: kind \"pick\" is none of";
    QTest::newRow("kind with a blank") << "areas" << areas + "C02,名,PUT \n"
                                       << "FILE:3: column f_qylx: kind \"PUT \"";
    QTest::newRow("code blank after trimming") << "areas" << areas + "\"  \",名,PUT\n"
                                               << "FILE:3: column f_qybm: empty code";
    QTest::newRow("name blank after trimming") << "storage-areas" << storage + "S11, \n"
                                               << "FILE:3: column f_ccqymc: empty name";
    QTest::newRow("code with a blank inside")
        << "storage-areas" << storage + "S 11,名\n"
        << "FILE:3: column f_ccqybm: code \"S 11\" contains a blank";
    QTest::newRow("control character") << "storage-areas" << storage + "S11,\"a\tb\"\n"
                                       << "FILE:3: column f_ccqymc: control character U+0009";
    QTest::newRow("line break in a name") << "storage-areas" << storage + "S11,\"a\nb\"\n"
                                          << "FILE:3: column f_ccqymc: control character U+000A";
    QTest::newRow("invalid utf-8") << "storage-areas" << storage + "S11,\xB0\xA1\n"
                                   << "FILE:3: column f_ccqymc: not valid UTF-8 text";
    QTest::newRow("too long for the column")
        << "storage-areas" << storage + "S11," + QByteArray(61, 'x') + "\n"
        << "FILE:3: column f_ccqymc: 61 characters, at most 60 fit";
    QTest::newRow("storage area in the database")
        << "storage-areas" << storage + "S03,又一个\n"
        << "FILE:3: column f_ccqybm: storage area S03 exists already";
    QTest::newRow("storage area twice in the file")
        << "storage-areas" << storage + "S10,又一个\n"
        << "FILE:3: column f_ccqybm: storage area S10 is already on line 2";
    QTest::newRow("wrong field count") << "storage-areas" << storage + "S11,a,b\n"
                                       << "FILE:3: 3 fields, expected 2";
    QTest::newRow("malformed quoting names its column")
        << "storage-areas" << storage + "S11,a\"b\n"
        << "FILE:3: column f_ccqymc: quote inside a field";
    QTest::newRow("unclosed quote names its column")
        << "storage-areas" << storage + "\"S11,a\n"
        << "FILE:3: column f_ccqybm: quoted field opened on line 3 is not closed";
    QTest::newRow("mapping of an unknown storage area")
        << "mappings" << mappings + "PUT,B01,S99\n"
        << "FILE:3: column f_ccqybm: no storage area S99 in the database";
    QTest::newRow("mapping to an unknown area")
        << "mappings" << mappings + "PUT,Z01,S03\n"
        << "FILE:3: column f_qybm: no area Z01 in the database";
    QTest::newRow("mapping to an area of another kind")
        << "mappings" << mappings + "PICK,B01,S03\n"
        << "FILE:3: column f_qybm: area B01 is a PUT area, not PICK";
    QTest::newRow("mapping of an unknown kind") << "mappings" << mappings + "PUTS,B01,S03\n"
                                                << "FILE:3: column f_qylx: kind \"PUTS\"";
    QTest::newRow("storage area mapped in the database names its area")
        << "mappings" << mappings + "PICK,A01,S01\n"
        << "FILE:3: column f_ccqybm: storage area S01 is already mapped in PICK to area A01";
    QTest::newRow("storage area mapped twice in the file names the first")
        << "mappings" << mappings + "PUT,B01,S02\n"
        << "FILE:3: column f_ccqybm: storage area S02 is already mapped in PUT to area B01 on line "
           "2";
    QTest::newRow("zero-width space in a code")
        << "storage-areas"
        << storage + "S1\xE2\x80\x8B"
                     "1,名\n"
        << "FILE:3: column f_ccqybm: code \"S1\\u200b1\" contains the invisible character "
           "U+200B at position 3";
    QTest::newRow("ideographic space in a code")
        << "storage-areas"
        << storage + "S\xE3\x80\x80"
                     "1,名\n"
        << "FILE:3: column f_ccqybm: code \"S\u30001\" contains the invisible character U+3000";
    QTest::newRow("no-break space in a code")
        << "areas"
        << areas + "C\xC2\xA0"
                   "2,名,PUT\n"
        << "FILE:3: column f_qybm: code \"C\u00A02\" contains the invisible character U+00A0";
    QTest::newRow("byte-order mark in a mapped code")
        << "mappings" << mappings + "PUT,B01,\xEF\xBB\xBFS03\n"
        << "FILE:3: column f_ccqybm: code \"\\ufeffS03\" contains the invisible character U+FEFF";
    QTest::newRow("escape codes are shown escaped")
        << "areas" << areas + "C03,名,\"\x1B[2J\x07\"\n"
        << "FILE:3: column f_qylx: kind \"\\u001b[2J\\u0007\" is none of";
    QTest::newRow("a long header is cut")
        << "areas"
        << "f_qybm," + QByteArray(300, 'x') + "\n"
        << "found \"f_qybm," + QString(73, 'x') + "…\" (307 characters)";
    QTest::newRow("gb18030 file read as utf-8 hints at the encoding")
        << "storage-areas" << storage + "S11,\xB0\xA1\n"
        << "FILE: the file reads as GB18030 text; try --encoding gb18030";
    QByteArray manyRows = "f_ccqybm,f_ccqymc\n";
    for (int i = 0; i < 1500; ++i)
        manyRows += "T" + QByteArray::number(i) + ",名\n";
    QTest::newRow("duplicate far apart in a long file")
        << "storage-areas" << manyRows + "T5,又一个\n"
        << "FILE:1502: column f_ccqybm: storage area T5 is already on line 7";
    QTest::newRow("bad row after a multi-line record")
        << "areas" << QByteArray("f_qybm,f_qymc,f_qylx\n\"C05\",\"两\"\"行\"\"\",PUT\n\nC06,,PUT\n")
        << "FILE:4: column f_qymc: empty name";
}

void AdminToolTest::badRowsNameTheirLineAndColumn()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString file = path("in.csv");
    QVERIFY(writeFile(file, content));
    const QStringList before = dump(m_fixture->server());
    const Run run = changeOnDatabase({"import", table, file});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QString(message).replace("FILE", file)), qPrintable(run.err));
    QVERIFY2(run.err.contains("nothing added"), qPrintable(run.err));
    QCOMPARE(dump(m_fixture->server()), before);
}

void AdminToolTest::dryRunChangesNothing()
{
    const QString file = path("in.csv");
    QVERIFY(writeFile(file, "f_qylx,f_qybm,f_ccqybm\nPICK,A01,S02\nPUT,B01,S01\n"));
    const QStringList before = dump(m_fixture->server());
    Run run = runOnDatabase({"import", "mappings", file, "--dry-run"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains("2 rows valid, would add 2 mappings to " + database() +
                              "; dry run, nothing changed"),
             qPrintable(run.out));
    QCOMPARE(dump(m_fixture->server()), before);

    // The same report for a bad file, and still nothing changed.
    QVERIFY(writeFile(file, "f_qylx,f_qybm,f_ccqybm\nPICK,A01,S02\nPICK,A01,S01\n"));
    run = runOnDatabase({"import", "mappings", "--dry-run", file});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(file + ":3: column f_ccqybm: storage area S01 is already mapped "
                                     "in PICK to area A01"),
             qPrintable(run.err));
    QVERIFY2(run.err.contains("1 bad of 2 rows; dry run, nothing changed"), qPrintable(run.err));
    QCOMPARE(dump(m_fixture->server()), before);

    // Without --dry-run the good file is applied.
    QVERIFY(writeFile(file, "f_qylx,f_qybm,f_ccqybm\nPICK,A01,S02\nPUT,B01,S01\n"));
    run = changeOnDatabase({"import", "mappings", file});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains("added 2 mappings to " + database()), qPrintable(run.out));
    QCOMPARE(dump(m_fixture->server()).size(), before.size() + 2);
}

void AdminToolTest::oneBadRowAmongTenThousandAppliesNothing()
{
    QByteArray content = "f_ccqybm,f_ccqymc\n";
    for (int i = 0; i < 10000; ++i)
        content += "T" + QByteArray::number(i) + (i == 7321 ? ",\n" : ",库位\n");
    const QString file = path("big.csv");
    QVERIFY(writeFile(file, content));
    const QStringList before = dump(m_fixture->server());
    const Run run = changeOnDatabase({"import", "storage-areas", file});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(file + ":7323: column f_ccqymc: empty name"), qPrintable(run.err));
    QVERIFY2(run.err.contains("1 bad of 10000 rows"), qPrintable(run.err));
    QCOMPARE(dump(m_fixture->server()), before);
}

void AdminToolTest::largeFilesShowProgress()
{
    QByteArray content = "f_ccqybm,f_ccqymc\n";
    for (int i = 0; i < 10001; ++i)
        content += "T" + QByteArray::number(i) + ",'库位'\n";
    const QString file = path("big.csv");
    QVERIFY(writeFile(file, content));
    const Run run = changeOnDatabase({"import", "storage-areas", file});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains("checked 10000 rows"), qPrintable(run.err));
    QVERIFY2(run.out.contains("added 10001 storage areas"), qPrintable(run.out));
    QCOMPARE(dump(m_fixture->server()).size(), 6 + 10001);
    QVERIFY(dump(m_fixture->server()).contains(QString::fromUtf8("tbCCQyda:T0|'库位'")));
}

void AdminToolTest::exitStatuses_data()
{
    QTest::addColumn<QStringList>("arguments"); // DB stands for the test database
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "";
    QTest::newRow("options after the command")
        << QStringList{"export", "areas", "-", "--database", "DB"} << 0 << "";
    QTest::newRow("empty database") << QStringList{"--database", "", "export", "areas", "-"} << 2
                                    << "--database needs a value, not an empty text";
    QTest::newRow("database that does not exist")
        << QStringList{"--database", "NODB", "import", "areas", "BADFILE", "--dry-run"} << 2
        << "no database file at";
    QTest::newRow("import without an operator")
        << QStringList{"--database", "DB", "import", "areas", "BADFILE"} << 2
        << "import changes data: give --operator CODE";
    QTest::newRow("carry-forward without an operator")
        << QStringList{"--database", "DB", "carry-forward"} << 2 << "give --operator CODE";
    QTest::newRow("empty operator")
        << QStringList{"--database", "DB", "--operator", "", "carry-forward"} << 2
        << "--operator needs a value";
    QTest::newRow("operator who is no employee")
        << QStringList{"--database", "DB", "--operator", "NOBODY", "carry-forward"} << 2
        << "--operator NOBODY is no employee";
    QTest::newRow("option given twice")
        << QStringList{"--database", "DB", "audit", "--operator", "1", "--operator=2"} << 2
        << "--operator is given twice";
    QTest::newRow("export") << QStringList{"--database", "DB", "export", "areas", "-"} << 0 << "";
    QTest::newRow("no command") << QStringList{"--database", "DB"} << 2 << "no command given";
    QTest::newRow("unknown command")
        << QStringList{"--database", "DB", "drop"} << 2 << "unknown command drop";
    QTest::newRow("unknown table")
        << QStringList{"--database", "DB", "export", "zones", "-"} << 2 << "unknown table zones";
    QTest::newRow("kind of storage areas")
        << QStringList{"--database", "DB", "export", "storage-areas", "--kind", "PICK", "-"} << 2
        << "storage areas have no kind";
    QTest::newRow("unknown kind") << QStringList{"--database", "DB",   "export", "areas",
                                                 "--kind",     "pick", "-"}
                                  << 2 << "unknown kind pick";
    QTest::newRow("dry run of an export")
        << QStringList{"--database", "DB", "export", "areas", "-", "--dry-run"} << 2
        << "export does not take --dry-run";
    QTest::newRow("bad date") << QStringList{"--database", "DB", "audit", "--since", "2024-13-01"}
                              << 2 << "--since needs a date";
    QTest::newRow("missing value") << QStringList{"--database"} << 2 << "--database needs a value";
    QTest::newRow("session to end that is no process id")
        << QStringList{"--database", "DB", "sessions", "--end", "0"} << 2
        << "--end needs a process id";
    QTest::newRow("missing file") << QStringList{"--database", "DB",     "import",
                                                 "areas",      "NOFILE", "--dry-run"}
                                  << 2 << "cannot read";
    QTest::newRow("unwritable file")
        << QStringList{"--database", "DB", "export", "areas", "NODIR/out.csv"} << 2
        << "cannot write";
    QTest::newRow("database in a missing folder")
        << QStringList{"--database", "NODIR/db.sqlite", "export", "areas", "-"} << 2
        << "no database file at";
    QTest::newRow("bad rows") << QStringList{"--database", "DB",         "import", "areas",
                                             "BADFILE",    "--operator", "9001"}
                              << 1 << "nothing added";
}

void AdminToolTest::exitStatuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QVERIFY(writeFile(path("bad.csv"), "f_qybm,f_qymc,f_qylx\nA01,x,PICK\n"));
    for (QString& argument : arguments) {
        if (argument == "DB")
            argument = database();
        argument.replace("NOFILE", path("missing.csv"))
            .replace("NODIR", path("missing-folder"))
            .replace("NODB", path("typo.sqlite"))
            .replace("BADFILE", path("bad.csv"));
    }
    const Run run = runTool(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(path("typo.sqlite"))); // a wrong path creates no database
    if (status == 2 && arguments.size() < 5)
        QVERIFY2(run.err.contains("usage: nelvo-admin"), qPrintable(run.err));
}

void AdminToolTest::auditListsNewestFirstAndFilters()
{
    QString error;
    QVERIFY2(m_fixture->server()->executeScript(
                 "delete from tbAuditRow;\ndelete from tbAudit;\n"
                 "insert into tbAudit (f_time, f_operator, f_text) values "
                 "('2024-05-01 09:00:00', '0001', 'insert into tbQyda values (''X'');');\n"
                 "insert into tbAudit (f_time, f_operator, f_text) values "
                 "('2024-05-03 10:00:00', '0002', 'delete from tbqydz;\ndelete from tbQyda;');\n"
                 "insert into tbAudit (f_time, f_operator, f_text) values "
                 "('2024-05-02 11:00:00', '0001', 'update tbQyda set f_qymc = ''y'';');\n",
                 &error),
             qPrintable(error));
    Run run = runOnDatabase({"audit"});
    QCOMPARE(run.status, 0);
    const qsizetype third = run.out.indexOf("2024-05-03 10:00:00 operator 0002");
    const qsizetype second = run.out.indexOf("2024-05-02 11:00:00 operator 0001");
    const qsizetype first = run.out.indexOf("2024-05-01 09:00:00 operator 0001");
    QVERIFY2(third >= 0 && third < second && second < first, qPrintable(run.out));
    QVERIFY(run.out.contains("    delete from tbqydz;\n    delete from tbQyda;\n"));

    // Options mean the same before and after the command.
    run = runOnDatabase({"--operator", "0001", "audit", "--since", "2024-05-02"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains("2024-05-02 11:00:00 operator 0001"), qPrintable(run.out));
    QVERIFY(!run.out.contains("2024-05-01"));
    QVERIFY(!run.out.contains("operator 0002"));
}

void AdminToolTest::auditWithoutTrailIsAnError()
{
    QString error;
    QVERIFY2(
        m_fixture->server()->executeScript("drop table tbAuditRow; drop table tbAudit;", &error),
        qPrintable(error));
    // A database opened afresh gets the table again; so the check runs on this server.
    admin::ServerSession session{platform::DispatchRef<server::DataServer>(m_fixture->server())};
    CapturedConsole captured;
    QCOMPARE(admin::AuditLog(session, captured.console).run({}), 2);
    QVERIFY2(captured.err.contains("no audit trail in this database"), captured.err.constData());
    QVERIFY(captured.out.isEmpty());
}

void AdminToolTest::readOnlyCommandsWriteNothing_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("dropped"); // tables dropped first
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on standard output (success) or standard error
    QTest::newRow("export") << QStringList{"export", "areas", "-"} << QString() << 0
                            << QString("A01");
    QTest::newRow("audit") << QStringList{"audit"} << QString() << 0 << QString("seed");
    QTest::newRow("history") << QStringList{"history"} << QString() << 0 << QString("seed");
    QTest::newRow("export without its table")
        << QStringList{"export", "mappings", "-"} << QString("tbqydz") << 2 << QString("tbqydz");
    QTest::newRow("history without the trail")
        << QStringList{"history"} << QString("tbAuditRow;tbAudit") << 2 << QString("trail");
}

void AdminToolTest::readOnlyCommandsWriteNothing()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String(ServerFixture::Sqlite))
        QSKIP("a file's journal and locks");
    QFETCH(QStringList, command);
    QFETCH(QString, dropped);
    QFETCH(int, status);
    QFETCH(QString, said);

    // A file in the rollback journal mode, with a clerk's write transaction held open.
    QTemporaryDir folder;
    const QString path = folder.filePath("shop.sqlite");
    QString error;
    {
        server::DataServerOptions options{
            .operatorCode = "0001", .sqlTraceFile = {}, .createSchema = true};
        const auto server = platform::DispatchRef<server::DataServer>::adopt(
            server::DataServer::open(path, options, &error));
        QVERIFY2(server && server->executeScript(QString::fromUtf8(SeedScript), &error, "seed"),
                 qPrintable(error));
    }
    sqlite3* clerk = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &clerk), SQLITE_OK);
    QString script = "pragma journal_mode=delete;";
    for (const QString& table : dropped.split(';', Qt::SkipEmptyParts))
        script += QStringLiteral("drop table %1;").arg(table);
    QCOMPARE(sqlite3_exec(clerk, script.toUtf8().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QCOMPARE(bytes.mid(18, 2), QByteArray("\x01\x01", 2)); // not WAL
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // A write lock, as a clerk in the middle of a batch holds it.
    QCOMPARE(sqlite3_exec(clerk, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);

    const Run run = runTool(QStringList{"--database", path} + command);
    sqlite3_exec(clerk, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(clerk);
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY2((status == 0 ? run.out : run.err).contains(said), qPrintable(run.out + run.err));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files);
}

void AdminToolTest::carryForwardMovesOnlyForward_data()
{
    QTest::addColumn<QString>("period"); // before; "+1" for next month
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // MONTH stands for this month
    QTest::addColumn<bool>("moved");
    QTest::newRow("forward") << "200001" << QStringList() << 0 << "open period 200001 → MONTH"
                             << true;
    QTest::newRow("backward refused")
        << "+1" << QStringList() << 1 << "carry-forward does not move it back" << false;
    QTest::newRow("backward forced") << "+1" << QStringList{"--force"} << 0 << "→ MONTH" << true;
}

void AdminToolTest::carryForwardMovesOnlyForward()
{
    QFETCH(QString, period);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, moved);
    const QString month = QDate::currentDate().toString("yyyyMM");
    if (period == "+1")
        period = QDate::currentDate().addMonths(1).toString("yyyyMM");
    QString error;
    QVERIFY(m_fixture->server()->executeScript(
        "delete from tbKjqj;\n" +
            QStringLiteral("insert into tbKjqj (f_dqny) values ('%1');").arg(period),
        &error));
    const Run run = changeOnDatabase(QStringList{"carry-forward"} + options);
    QCOMPARE(run.status, status);
    QVERIFY2((run.out + run.err).contains(QString(message).replace("MONTH", month)),
             qPrintable(run.out + run.err));
    platform::Variant value;
    QVERIFY(
        ServerCall::byRefCall(m_fixture->server(), platform::CoorDisp::GetServerYearMonth, value)
            .toBool());
    QCOMPARE(value.toText(), moved ? month : period);
}

void AdminToolTest::programWritesExportToStandardOutput()
{
    QProcess program;
    program.start(
        qEnvironmentVariable("NELVO_TEST_BINARY_DIR") + "/bin/nelvo-admin",
        {"--database", database(), "export", "storage-areas", "-", "--encoding", "gb18030"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput();
    QVERIFY2(out.startsWith("f_ccqybm,f_ccqymc\r\nS01,"), out.constData());
    QVERIFY(out.contains("\xC8\xFD")); // 三 in GB18030

    program.start(program.program(), {"--database", database(), "import", "areas"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("import takes a table and a file"));

    // An empty file name is refused before Qt is asked to open it (and warns).
    program.start(program.program(),
                  {"--database", database(), "import", "areas", "", "--dry-run"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(err.contains("the file name is empty") && !err.contains("QFSFileEngine"),
             err.constData());
}

void AdminToolTest::programSpeaksTheLocalesLanguage_data()
{
    QTest::addColumn<QString>("language"); // LANG
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("sqliteOnly"); // the command answers otherwise on PostgreSQL
    const QStringList unknown{"frobnicate"};
    const QStringList restore{"restore", "999", "--dry-run"};
    QTest::newRow("C: the tool's text")
        << "C" << unknown << "nelvo-admin: unknown command frobnicate" << false;
    QTest::newRow("zh_CN: the tool's text")
        << "zh_CN.UTF-8" << unknown << "nelvo-admin：未知命令 frobnicate" << false;
    QTest::newRow("en_GB: the server's text after the tool's")
        << "en_GB.UTF-8" << restore
        << "nelvo-admin: cannot restore batch 999: the trail has no batch 999" << false;
    QTest::newRow("zh_CN: the server's text after the tool's")
        << "zh_CN.UTF-8" << restore << "nelvo-admin：无法恢复批次 999：操作记录中没有批次 999"
        << false;
    QTest::newRow("C: a server text on a command's line")
        << "C" << QStringList{"sessions"}
        << "nelvo-admin: cannot list the sessions: only a PostgreSQL database has sessions to "
           "show or end"
        << true;
    QTest::newRow("zh_CN: a command's refusal")
        << "zh_CN.UTF-8" << QStringList{"login", "list"}
        << "nelvo-admin：login 把 PostgreSQL 服务器的登录对应到职员；SQLite 数据库没有登录"
           "（它的操作员就是给各个程序指定的操作员）"
        << true;
}

void AdminToolTest::programSpeaksTheLocalesLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    QFETCH(bool, sqliteOnly);
    QFETCH_GLOBAL(QString, backend);
    if (sqliteOnly && backend != ServerFixture::Sqlite)
        QSKIP("the command answers this on SQLite only");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(name);
    environment.insert("LANG", language);
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("NELVO_TEST_BINARY_DIR") + "/bin/nelvo-admin",
                  QStringList{"--database", database()} + arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output =
        QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    QVERIFY2(output.split('\n').contains(line), qPrintable(output));
    if (language.startsWith("zh")) {
        // Each of the tool's lines in Chinese, the one naming the database included.
        QVERIFY2(!output.contains("nelvo-admin: "), qPrintable(output));
    } else {
        // Not one Chinese character or full-width mark anywhere, the usage text included.
        for (const QChar c : output)
            QVERIFY2(c.script() != QChar::Script_Han &&
                         (c.unicode() < 0x3000 || c.unicode() > 0x303f) &&
                         (c.unicode() < 0xff00 || c.unicode() > 0xffef),
                     qPrintable(output));
    }
}

void AdminToolTest::importChecksHoldUntilCommit()
{
    // 20,000 storage areas and an unused area A09; the file maps them all to A09.
    QList<QStringList> storageAreas;
    QByteArray content = "f_qylx,f_qybm,f_ccqybm\n";
    for (int i = 0; i < 20000; ++i) {
        const QString code = QStringLiteral("T%1").arg(i);
        storageAreas << QStringList{code, QStringLiteral("库位")};
        content += "PICK,A09," + code.toUtf8() + "\n";
    }
    QString error;
    QVERIFY2(m_fixture->server()->executeScript(
                 "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A09', '九', 'PICK');\n" +
                     admin::insertStatements(admin::AdminTable::StorageAreas, storageAreas),
                 &error),
             qPrintable(error));
    const QString file = path("mappings.csv");
    QVERIFY(writeFile(file, content));

    // Half-way through the checks a clerk deletes A09 as the window does, only while no
    // storage area is mapped to it; the import waits at most a second for that.
    std::thread clerk;
    std::atomic<bool> clerkDone = false;
    bool deleted = false;
    TriggerDevice errors("checked 10000", [&] {
        clerk = std::thread([&] {
            deleted = m_fixture->server()->executeScript(
                "delete from tbQyda where f_qybm = 'A09' and "
                "not exists (select 1 from tbqydz where f_qybm = 'A09');");
            clerkDone = true;
        });
        const QDeadlineTimer deadline(1000);
        while (!clerkDone && !deadline.hasExpired())
            QThread::msleep(10);
    });
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    admin::Console console(output, errors);
    const int status =
        admin::AdminTool(console).run({"nelvo-admin", "--database", database(), "import",
                                       "mappings", file, "--operator", "9001"});
    if (clerk.joinable())
        clerk.join();
    QVERIFY2(deleted, "the clerk's statement failed");

    // Whichever went first, no mapping names an area that does not exist.
    const QStringList rows = dump(m_fixture->server());
    const bool areaKept = rows.contains(QString::fromUtf8("tbQyda:A09|九|PICK"));
    QCOMPARE(status == admin::ExitSuccess, areaKept);
    QCOMPARE(rows.filter("tbqydz:PICK|A09|").size(), areaKept ? 20000 : 0);
}

void AdminToolTest::exportNeverOverwritesTheDatabase_data()
{
    QTest::addColumn<QString>("spelling"); // DB stands for the database's path
    QTest::newRow("the path itself") << "DB";
    QTest::newRow("another spelling") << "SPELLED";
    QTest::newRow("a symbolic link") << "SYMLINK";
    QTest::newRow("a hard link") << "HARDLINK";
    QTest::newRow("its write-ahead log") << "DB-wal";
    QTest::newRow("its shared memory file") << "DB-shm";
}

void AdminToolTest::exportNeverOverwritesTheDatabase()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != ServerFixture::Sqlite)
        QSKIP("a file of the database exists on SQLite only");
    QFETCH(QString, spelling);
    const QFileInfo db(database());
    QVERIFY(QFile::link(database(), path("link.sqlite")));
    QCOMPARE(::link(QFile::encodeName(database()).constData(),
                    QFile::encodeName(path("hard.sqlite")).constData()),
             0);
    spelling.replace("SPELLED", db.absolutePath() + "/./" + db.fileName())
        .replace("SYMLINK", path("link.sqlite"))
        .replace("HARDLINK", path("hard.sqlite"))
        .replace("DB", database());
    const QStringList before = dump(m_fixture->server());
    const Run run = runOnDatabase({"export", "areas", spelling});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("is the database itself"), qPrintable(run.err));
    QFile file(database());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(16).startsWith("SQLite format 3"));
    QString error;
    platform::DispatchRef<server::DataServer> server =
        platform::DispatchRef<server::DataServer>::adopt(
            server::DataServer::open(database(), {}, &error));
    QVERIFY2(server, qPrintable(error));
    QCOMPARE(dump(server.get()), before);
}

void AdminToolTest::exportReportsRowsImportRefuses()
{
    QString error;
    // Rows an older program wrote (the database refuses them now).
    QVERIFY2(m_fixture->server()->executeUncheckedScript(
                 "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A07', null, 'PUT');\n"
                 "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A08', '  ', 'mpick');\n"
                 "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S05', '两\n行');\n"
                 "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S06', '');\n",
                 &error),
             qPrintable(error));
    const QString file = path("areas.csv");
    Run run = runOnDatabase({"export", "areas", file});
    QCOMPARE(run.status, 0);
    // Lines of the file: header, A01, A07, A08, B01.
    for (const QString& message :
         {file + ":3: column f_qymc: NULL, written as an empty field (area A07); import refuses it",
          file + ":4: column f_qymc: empty name (area A08)",
          file + ":4: column f_qylx: kind \"mpick\" is none of PICK, PUT, MPICK (area A08)",
          file + ": 2 rows will not import as they are"})
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Lines of standard output: header, S01, S02, S03, S05 (two lines), S06.
    run = runOnDatabase({"export", "storage-areas", "-", "--strict"});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    for (const QString& message :
         {QString("standard output:5: column f_ccqymc: control character U+000A at position 2 "
                  "(storage area S05)"),
          QString("standard output:7: column f_ccqymc: empty name (storage area S06)"),
          QString("2 rows would not import; nothing written (--strict)")})
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(QFile::remove(file));
    QCOMPARE(runOnDatabase({"export", "areas", file, "--strict"}).status, 1);
    QVERIFY(!QFile::exists(file));
}

void AdminToolTest::reportsAreCapped()
{
    QByteArray content = "f_qybm,f_qymc,f_qylx\n";
    for (int i = 0; i < 1500; ++i)
        content += "C" + QByteArray::number(i) + ",名,\"\x1B]0;x\x07\"\n";
    const QString file = path("bad.csv");
    QVERIFY(writeFile(file, content));
    const Run run = runOnDatabase({"import", "areas", file, "--dry-run"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count(file + ":"), 1000 + 2); // the rows shown, the rest, the sum
    QVERIFY2(run.err.contains(file + ": 500 more bad rows not shown\n" + file +
                              ": 1500 bad of 1500 rows; dry run, nothing changed"),
             qPrintable(run.err.right(300)));
    QVERIFY(!run.err.contains(QChar(0x1B)) && !run.err.contains(QChar(0x07)));
}

void AdminToolTest::passwordsAreNeverShown_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "postgresql://admin:S3cretPw@127.0.0.1:1/db"
                                       << "postgresql://admin@127.0.0.1:1/db";
    QTest::newRow("password parameter")
        << "postgres://127.0.0.1:1/db?sslmode=disable&password=S3cretPw&connect_timeout=5"
        << "postgres://127.0.0.1:1/db?sslmode=disable&connect_timeout=5";
    QTest::newRow("@ in the password") << "postgresql://admin:S3c@retPw@127.0.0.1:1"
                                       << "postgresql://admin@127.0.0.1:1";
    QTest::newRow("no password") << "postgresql://admin@127.0.0.1:1/db"
                                 << "postgresql://admin@127.0.0.1:1/db";
}

void AdminToolTest::passwordsAreNeverShown()
{
    QFETCH(QString, database);
    QFETCH(QString, shown);
    QCOMPARE(admin::ServerSession::withoutPassword(database), shown);
    const Run run = runTool({"--database", database, "export", "areas", "-"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("cannot open " + shown + ":"), qPrintable(run.err));
    QVERIFY2(!run.err.contains("S3c"), qPrintable(run.err));
}

void AdminToolTest::loginPairsALoginWithAnEmployee()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == QLatin1String(ServerFixture::Sqlite)) {
        const Run run = runOnDatabase({"login", "list"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("SQLite database has no logins"), qPrintable(run.err));
        return;
    }
    const QString login = ScratchPostgres::uniqueName("clerk_").toLower();
    QString error;
    QVERIFY2(ScratchPostgres::run("create role " + login + " login", error), qPrintable(error));
    const auto dropLogin = qScopeGuard([&login] {
        QString ignored;
        ScratchPostgres::run("drop role if exists " + login, ignored);
    });
    QCOMPARE(runOnDatabase({"login", "add", login, "9009"}).status, 1); // no such employee
    QCOMPARE(runOnDatabase({"login", "add", "no_such_login", "9001"}).status, 1);
    QCOMPARE(runOnDatabase({"login", "add", login, "9001"}).status, 0);
    Run run = runOnDatabase({"login", "list"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, login + " 9001 管理员\n");
    QCOMPARE(runOnDatabase({"login", "remove", login}).status, 0);
    QCOMPARE(runOnDatabase({"login", "remove", login}).status, 1);
    QCOMPARE(runOnDatabase({"login", "list"}).out, QString());
    QCOMPARE(runOnDatabase({"login", "add", login}).status, 2); // a word missing
}

QTEST_GUILESS_MAIN(AdminToolTest)
#include "AdminToolTest.moc"

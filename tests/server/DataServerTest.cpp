/*
 * Tests the data server on SQLite and PostgreSQL, through its dispatch ids and its direct methods:
 * queries decoded into typed tables, batches that commit whole or not at all and report errors as
 * text arrays, the audit trail of committed batches, clock and period calls, argument checks, demo
 * data and the SQL trace. initTestCase_data gives every test a global backend row. init opens a
 * fresh fixture for that backend, or skips it, and cleanup drops it, so no rows pass between
 * tests. The helpers rows, count and batch wrap ServerCall and record a test failure themselves,
 * so test bodies only compare decoded DataTables.
 */
#include "ServerFixture.h"
#include "platform/CoorDisp.h"
#include "platform/DataPacket.h"
#include "platform/Error.h"
#include "server/DemoData.h"
#include "server/SqlLiteral.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <thread>

using platform::DispatchArgument;
using platform::DispatchArguments;
using platform::Variant;
using server::sqlLiteral;
namespace Ids = platform::CoorDisp;

// A change of a recorded table: a batch without one leaves no batch in the trail.
const char* const RecordedChange =
    "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S1', '一');\n";

// Every test runs once per backend (the global data rows), each on a fresh database.
class DataServerTest : public QObject {
    Q_OBJECT

private slots:
    // Supplies the global backend column, so every slot below runs once for SQLite and once for
    // PostgreSQL.
    void initTestCase_data();
    void init();
    void cleanup();

    void queryReturnsTypedRowsAndNulls();
    void queryReportsTheDatabaseMessage();
    void queryOfSeveralStatementsAnswersTheLast();
    void namesResolveIgnoringCase();
    void quotesNullsAndLongChineseTextRoundTrip();
    void batchIsAtomic();
    void longFailingStatementIsShortenedInThePayload();
    void batchWithoutStatementsChangesNothing_data();
    void batchWithoutStatementsChangesNothing();
    void batchMayNotEndItsTransaction();
    void uniqueConstraints_data();
    void uniqueConstraints();
    void mappingUnderAnotherStoredKindIsExplained();
    void serverDatesFollowTheClock();
    void yearMonthIsTheOpenPeriod();
    void carryForwardOpensTheCurrentMonth();
    void employeeNameIsLookedUpWithABoundCode();
    void employeeNameOfAnotherKindFails();
    void systemParametersKeepInsertionOrder();
    void databaseType();
    void wrongArgumentsRaiseDispatchError_data();
    void wrongArgumentsRaiseDispatchError();
    void demoDataIsAWholeWarehouse();
    void traceRecordsEveryTextSent();
    void openFailureNamesTheCause();
    void writerWaitsForAnotherConnectionsLock();
    void emptyStatementsDoNotEndTheBatch();
    void textsWithNulAreRefused();
    void auditRecordsCommittedBatchesWithTheirOperator();
    void auditKeepsTheTextExactly_data();
    void auditKeepsTheTextExactly();
    void auditRowIsPartOfTheBatchTransaction();

private:
    platform::DataTable rows(const QString& sql);
    // Reads the first cell of a count(*) query as an int; through rows, a failing query is
    // reported with its SQL.
    int count(const QString& table)
    {
        return int(rows("select count(*) from " + table).rows[0][0].toInt32());
    }
    // Runs sql as one batch and fails the current test with the database's message if the batch is
    // refused.
    void batch(const QString& sql);

    // m_fixture owns the open server; m_server only borrows it, so cleanup clears the pointer
    // before the fixture is destroyed.
    std::unique_ptr<ServerFixture> m_fixture;
    server::DataServer* m_server = nullptr;
    QString m_backend;
};

void DataServerTest::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QString(ServerFixture::Sqlite);
    QTest::newRow("postgresql") << QString(ServerFixture::Postgres);
}

void DataServerTest::init()
{
    // QFETCH_GLOBAL reads the row that initTestCase_data added for this run.
    QFETCH_GLOBAL(QString, backend);
    const QString reason = ServerFixture::unavailableReason(backend);
    // A backend that cannot run here skips the test with the fixture's reason, rather than failing
    // it.
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    m_backend = backend;
    m_fixture = std::make_unique<ServerFixture>();
    QString error;
    // The server's own behaviour, with batches that may write every table (the clerk's
    // rules have their own tests).
    server::DataServerOptions options;
    options.ownerBatches = true;
    QVERIFY2(m_fixture->open(backend, options, error), qPrintable(error));
    // Every test reaches the server through this pointer, which stays valid until cleanup resets
    // the fixture.
    m_server = m_fixture->server();
}

void DataServerTest::cleanup()
{
    m_server = nullptr;
    m_fixture.reset();
}

// Returns the decoded packet of a successful query; on failure it records the failing SQL with
// qFail and hands back an empty table.
platform::DataTable DataServerTest::rows(const QString& sql)
{
    Variant data;
    if (!ServerCall::queryData(m_server, sql, data)) {
        QTest::qFail(qPrintable("query failed: " + sql), __FILE__, __LINE__);
        return {};
    }
    // The query fills data with packet bytes, which decodePacket turns into column names and rows
    // of Variants.
    return platform::decodePacket(data.bytes());
}

void DataServerTest::batch(const QString& sql)
{
    Variant payload;
    // On failure the payload is an array whose first element holds the database's message, and
    // that text goes into the failure report.
    if (!ServerCall::executeBatch(m_server, sql, &payload))
        QTest::qFail(qPrintable("batch failed: " + payload.elements().value(0).toText()), __FILE__,
                     __LINE__);
}

void DataServerTest::queryReturnsTypedRowsAndNulls()
{
    // A02 is inserted first, but order by 1 puts A01 first, so rows[0] is A01 and its null value.
    batch("insert into tbXtcs (f_Csmc, f_csz) values ('A02', '二号');"
          "insert into tbXtcs (f_Csmc, f_csz) values ('A01', null);");
    const platform::DataTable table =
        rows("select f_Csmc as f_qybm, f_csz as f_qymc from tbXtcs order by 1");
    // The aliases become the column names, so the packet names the columns as the select names
    // them.
    QCOMPARE(table.columns, QStringList({"f_qybm", "f_qymc"}));
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows[0][0], Variant("A01"));
    QVERIFY(table.rows[0][1].isNull());
    QCOMPARE(table.rows[1][1], Variant("二号"));

    const platform::DataTable typed =
        rows("select cast(7 as bigint) as i, cast(2.5 as double precision) as d, 'x' as t");
    // A bigint may come back as Int64 or as Int32 depending on the backend, so either type is
    // accepted as long as the value reads as 7.
    QVERIFY(typed.rows[0][0].type() == Variant::Type::Int64 ||
            typed.rows[0][0].type() == Variant::Type::Int32);
    QCOMPARE(typed.rows[0][0].toInt32(), 7);
    QCOMPARE(typed.rows[0][1].type(), Variant::Type::Double);
    QCOMPARE(typed.rows[0][1].toDouble(), 2.5);
    QCOMPARE(typed.rows[0][2], Variant("x"));
}

void DataServerTest::queryReportsTheDatabaseMessage()
{
    Variant data;
    // A failed query still fills data: an array of texts whose first text names the missing table.
    QVERIFY(!ServerCall::queryData(m_server, "select * from tbNoSuchTable", data));
    QVERIFY(data.isArray());
    QVERIFY(!data.elements().isEmpty());
    for (const Variant& element : data.elements())
        QVERIFY(element.isText());
    QVERIFY2(data.elements()[0].toText().contains("nosuchtable", Qt::CaseInsensitive),
             qPrintable(data.elements()[0].toText()));

    // Blank SQL also fails with an array, not a packet.
    QVERIFY(!ServerCall::queryData(m_server, "  ", data));
    QVERIFY(data.isArray());

    // A failure in the middle of a text of several statements; the connection then still
    // answers the next query.
    QVERIFY(
        !ServerCall::queryData(m_server, "select 1; select * from tbNoSuchTable; select 2", data));
    QVERIFY(data.elements()[0].toText().contains("nosuchtable", Qt::CaseInsensitive));
    QCOMPARE(rows("select 3 as c").rows[0][0].toInt32(), 3);
}

void DataServerTest::queryOfSeveralStatementsAnswersTheLast()
{
    // Only the last statement's result comes back, so the columns are just b and the value is 2.
    const platform::DataTable table = rows("select 1 as a; select 2 as b");
    QCOMPARE(table.columns, QStringList{"b"});
    QCOMPARE(table.rows[0][0].toInt32(), 2);
}

void DataServerTest::namesResolveIgnoringCase()
{
    // Table and column names are written in mixed case, and each one must still find the same
    // table and column.
    batch("insert into TBQYDA (F_QYBM, f_QyMc, f_qylx) values ('A01', '一号', 'PICK');"
          "insert into tbccqyda (f_ccqybm, f_ccqymc) values ('S01', '一排');"
          "insert into tbQydz (F_QYLX, f_qybm, f_ccqybm) values ('PICK', 'A01', 'S01');");
    for (const char* table : {"tbQyda", "tbqyda", "TBQYDA"})
        QCOMPARE(rows(QString("select F_QYMC from %1").arg(table)).rows[0][0], Variant("一号"));
    // Written as a client sends it, with leading, trailing and doubled spaces and a table alias.
    const platform::DataTable joined =
        rows(" select dz.*,ccqy.f_ccqymc from tbqydz dz left join tbccqyda ccqy on "
             "dz.f_ccqybm=ccqy.f_ccqybm  where f_qylx='PICK' and dz.f_qybm='A01' order by "
             "dz.f_ccqybm ");
    QCOMPARE(joined.rows.size(), 1);
    // The case of the column name may differ by backend, so it is matched ignoring case.
    QVERIFY(joined.columns.contains("f_ccqymc", Qt::CaseInsensitive));
}

void DataServerTest::quotesNullsAndLongChineseTextRoundTrip()
{
    const QString quoted = "O'Brien's \"库\" ''";
    // Seven characters repeated nine times make 63; left(60) keeps exactly 60, which the next line
    // checks.
    const QString longName = QString("长文本区域名称").repeated(9).left(60);
    QCOMPARE(longName.size(), 60);
    // Ten characters repeated twenty times give a 200-character value.
    const QString longValue = QString("系统参数的很长的值，").repeated(20);
    QCOMPARE(longValue.size(), 200);
    // sqlLiteral quotes every value, so the single quotes, double quotes and doubled quotes in
    // quoted must come back unchanged.
    batch(QString("insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('Q1', %1, 'PICK');"
                  "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('Q2', %2, 'PUT');"
                  "insert into tbXtcs (f_Csmc, f_csz) values ('long', %3);"
                  "insert into tbXtcs (f_Csmc, f_csz) values ('null', null);")
              .arg(sqlLiteral(quoted), sqlLiteral(longName), sqlLiteral(longValue)));
    const platform::DataTable table = rows("select f_qymc, f_qylx from tbQyda order by f_qybm");
    QCOMPARE(table.rows[0][0].toText(), quoted);
    QCOMPARE(table.rows[1][0].toText(), longName);
    // Ordering by f_id returns the parameters in insertion order: the long value, then the null.
    const platform::DataTable parameters = rows("select f_csz from tbXtcs order by f_id");
    QCOMPARE(parameters.rows[0][0].toText(), longValue);
    QVERIFY(parameters.rows[1][0].isNull());

    // 5000 repeats give 10000 characters, 5000 of them quotes, which must round-trip through a
    // query literal.
    const QString huge = QString("汉字'").repeated(5000);
    QCOMPARE(rows("select " + sqlLiteral(huge) + " as t").rows[0][0].toText(), huge);

    // A name longer than its column is refused, not cut, on both backends.
    Variant payload;
    // longName plus one character is 61 characters, so the batch must fail rather than store a
    // shortened name.
    QVERIFY(!ServerCall::executeBatch(m_server,
                                      "insert into tbQyda (f_qybm, f_qymc) values ('Q3', " +
                                          sqlLiteral(longName + "超") + ");",
                                      &payload));
}

void DataServerTest::batchIsAtomic()
{
    batch("insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '一号', 'PICK');");
    Variant payload;
    // The third statement repeats A01, so the whole batch rolls back: A02 is not kept and the
    // rename is undone.
    QVERIFY(!ServerCall::executeBatch(
        m_server,
        "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A02', '二号', 'PICK');\n"
        "update tbQyda set f_qymc = '改名' where f_qybm = 'A01';\n"
        "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '重复', 'PUT');\n",
        &payload));
    QVERIFY(payload.isArray());
    const QString message = payload.elements().value(0).toText();
    // Each backend words a duplicate key in its own way, so either word is accepted.
    QVERIFY2(message.contains("unique", Qt::CaseInsensitive) ||
                 message.contains("duplicate", Qt::CaseInsensitive),
             qPrintable(message));
    // The failing statement is named after the database's message.
    QVERIFY(payload.elements().size() >= 2);
    // The payload's last element is the failing statement, recognised by its duplicate name.
    QVERIFY(payload.elements().last().toText().contains("'重复'"));

    // Only the row from the first batch is left, still with its first name.
    const platform::DataTable table = rows("select f_qybm, f_qymc from tbQyda");
    QCOMPARE(table.rows.size(), 1);
    QCOMPARE(table.rows[0][1], Variant("一号"));
    // The connection is usable again after the rollback.
    batch("insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A02', '二号', 'PICK');");
    QCOMPARE(count("tbQyda"), 2);
}

void DataServerTest::longFailingStatementIsShortenedInThePayload()
{
    // A 10000-character name makes the failing statement far longer than its copy in the payload
    // may be.
    const QString name(10000, QChar(u'名'));
    Variant payload;
    QVERIFY(!ServerCall::executeBatch(
        m_server,
        "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('L01', '" + name + "', 'PICK');",
        &payload));
    QVERIFY(payload.isArray());
    QVERIFY(payload.elements().size() >= 2);
    const QString statement = payload.elements().last().toText();
    // The statement in the payload is cut to under 600 characters, keeping its start and ending in
    // a fixed suffix.
    QVERIFY2(statement.size() < 600, qPrintable(QString::number(statement.size())));
    QVERIFY(statement.startsWith("insert into tbQyda"));
    QVERIFY(statement.endsWith(QStringLiteral("个字符）")));
    // The failed insert wrote nothing.
    QCOMPARE(count("tbQyda"), 0);
}

// Texts with no statement in them: empty, only whitespace, only a terminator, or only a comment.
void DataServerTest::batchWithoutStatementsChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QString(" \r\n\t ");
    QTest::newRow("terminator only") << QString(";");
    QTest::newRow("comment only") << QString("-- nothing to do\n");
}

void DataServerTest::batchWithoutStatementsChangesNothing()
{
    QFETCH(QString, text);
    // The setup batch writes a recorded table, so it leaves exactly one audit batch to compare
    // against.
    batch(QString(RecordedChange) + "insert into tbZyda (f_zybm, f_zymc) values ('0001', '张三');");
    Variant value(text);
    DispatchArguments arguments{DispatchArgument::byRef(value)};
    // Called directly with the text by reference: the call succeeds and leaves the text as it was,
    // with no error array.
    QCOMPARE(m_server->invoke(Ids::ExecuteBatch, arguments), Variant(true));
    QCOMPARE(value, Variant(text));
    QCOMPARE(count("tbZyda"), 1);
    QCOMPARE(count("tbAudit"), 1); // only the insert above is recorded
}

void DataServerTest::batchMayNotEndItsTransaction()
{
    Variant payload;
    // A batch that ends its own transaction with commit is refused.
    QVERIFY(!ServerCall::executeBatch(
        m_server, "insert into tbXtcs (f_Csmc, f_csz) values ('dwlx', '00'); commit;", &payload));
    QVERIFY(payload.isArray());
    // Only SQLite checks the table, because there the batch is refused before any statement runs.
    if (m_backend == QLatin1String(ServerFixture::Sqlite))
        QCOMPARE(count("tbXtcs"), 0); // refused before it ran
    // The refused batch leaves no audit batch on either backend.
    QCOMPARE(count("tbAudit"), 0);
    // The connection must still accept a batch after the refusal, or batch fails the test.
    batch("insert into tbZyda (f_zybm, f_zymc) values ('0002', '李四');");
}

void DataServerTest::uniqueConstraints_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("accepted");
    // The base data maps S01 to A01 under PICK, so a second PICK area on S01 is refused; another
    // kind on S01, or another storage area for A01, is accepted.
    QTest::newRow("same storage area, same kind, other area")
        << "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'A02', 'S01');" << false;
    QTest::newRow("same storage area, other kind")
        << "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PUT', 'B01', 'S01');" << true;
    QTest::newRow("other storage area, same kind")
        << "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'A01', 'S02');" << true;
    // Area codes are unique across kinds, so A01 cannot be added again as a PUT area.
    QTest::newRow("area code of another kind")
        << "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '另一个', 'PUT');" << false;
}

void DataServerTest::uniqueConstraints()
{
    QFETCH(QString, statement);
    QFETCH(bool, accepted);
    batch("insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('A01', '一号', 'PICK'),"
          " ('A02', '二号', 'PICK'), ('B01', '补货', 'PUT');"
          "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S01', '一'), ('S02', '二');"
          "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'A01', 'S01');");
    Variant payload;
    QCOMPARE(ServerCall::executeBatch(m_server, statement, &payload), accepted);
    // The base data is three areas plus one mapping, 4 rows; an accepted statement adds one,
    // making 5.
    QCOMPARE(count("tbQyda") + count("tbqydz"), accepted ? 5 : 4);
}

void DataServerTest::mappingUnderAnotherStoredKindIsExplained()
{
    // The tree shows a03 of stored kind "pick" under PICK; its key names no area of kind PICK.
    // Such a row is an old one (the rules refuse it now), written as an older program did.
    QString error;
    // executeUncheckedScript writes these rows without the batch rules, which is how the old
    // lower-case row gets in.
    QVERIFY2(m_server->executeUncheckedScript(
                 "insert into tbQyda (f_qybm, f_qymc, f_qylx) values ('a03', '小写', 'pick');"
                 "insert into tbCCQyda (f_ccqybm, f_ccqymc) values ('S01', '一');",
                 &error),
             qPrintable(error));
    Variant payload;
    QVERIFY(!ServerCall::executeBatch(
        m_server, "insert into tbqydz (f_qylx, f_qybm, f_ccqybm) values ('PICK', 'a03', 'S01');",
        &payload));
    // The refusal explains the kind mismatch in a fixed message; the comparison is exact.
    QCOMPARE(payload.elements().value(0).toText(),
             QStringLiteral("区域 a03 存储的类型 pick 与所在分支 拣货区域(PICK) 的类型不同，"
                            "不能对照到这里"));
    QCOMPARE(count("tbqydz"), 0);
}

void DataServerTest::serverDatesFollowTheClock()
{
    // setClock replaces the server's time source, so both answers come from this fixed moment.
    m_server->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)); });
    Variant value;
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerDate, value), Variant(true));
    // The date comes back as eight digits, year month day; the date-time as year-month-day
    // hours:minutes:seconds.
    QCOMPARE(value, Variant("20240305"));
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerDateTime, value), Variant(true));
    QCOMPARE(value, Variant("2024-03-05 08:09:10"));
}

void DataServerTest::yearMonthIsTheOpenPeriod()
{
    Variant value;
    // With no row in tbKjqj the call returns false and puts a text message in an array.
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerYearMonth, value), Variant(false));
    QVERIFY(value.isArray());
    QVERIFY(value.elements().value(0).isText());

    // Once a period row exists, its value is returned as it is.
    batch("insert into tbKjqj (f_dqny) values ('202402');");
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerYearMonth, value), Variant(true));
    QCOMPARE(value, Variant("202402"));
}

void DataServerTest::carryForwardOpensTheCurrentMonth()
{
    m_server->setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 0)); });
    Variant value;
    // With no period yet, carryForward opens the month of the clock.
    QVERIFY(m_server->carryForward()); // no period yet: one is opened
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerYearMonth, value), Variant(true));
    QCOMPARE(value, Variant("202403"));

    m_server->setClock([] { return QDateTime(QDate(2024, 4, 1), QTime(0, 0)); });
    // A later clock moves the period to the new month.
    QVERIFY(m_server->carryForward());
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerYearMonth, value), Variant(true));
    QCOMPARE(value, Variant("202404"));
    // The period is changed in place, so tbKjqj still holds one row.
    QCOMPARE(count("tbKjqj"), 1);
}

void DataServerTest::employeeNameIsLookedUpWithABoundCode()
{
    batch("insert into tbZyda (f_zybm, f_zymc) values ('0001', '张晓明');"
          "insert into tbZyda (f_zybm, f_zymc) values ('x''y', '引号');");
    auto lookUp = [this](const QString& code) {
        Variant value(code);
        // The kind is an int32 passed by value, and the code is passed by reference; on success
        // the value is replaced by a result packet.
        DispatchArguments arguments{DispatchArgument::byValue(int32_t(1)),
                                    DispatchArgument::byRef(value)};
        if (m_server->invoke(Ids::GetEmployeeName, arguments) != Variant(true))
            return platform::DataTable{{"failed"}, {}};
        return platform::decodePacket(value.bytes());
    };
    platform::DataTable found = lookUp("0001");
    QCOMPARE(found.columns, QStringList{"f_zymc"});
    QCOMPARE(found.rows.size(), 1);
    QCOMPARE(found.rows[0][0], Variant("张晓明"));
    QCOMPARE(lookUp("x'y").rows.value(0).value(0), Variant("引号"));
    // A code that would change a spliced statement is only a code that matches nobody.
    found = lookUp("' or '1'='1");
    // The injection-shaped code returns the normal column with zero rows.
    QCOMPARE(found.columns, QStringList{"f_zymc"});
    QCOMPARE(found.rows.size(), 0);
}

void DataServerTest::employeeNameOfAnotherKindFails()
{
    Variant value("0001");
    // Kind 2 makes the call return false and replace the value with an error array.
    DispatchArguments arguments{DispatchArgument::byValue(int32_t(2)),
                                DispatchArgument::byRef(value)};
    QCOMPARE(m_server->invoke(Ids::GetEmployeeName, arguments), Variant(false));
    QVERIFY(value.isArray());
}

void DataServerTest::systemParametersKeepInsertionOrder()
{
    // zz appears twice and the names are not in alphabetical order, so the result proves insertion
    // order and that duplicates are kept.
    batch("insert into tbXtcs (f_Csmc, f_csz) values ('zz', '1');"
          "insert into tbXtcs (f_Csmc, f_csz) values ('DWLX', '00');"
          "insert into tbXtcs (f_Csmc, f_csz) values ('aa', null);"
          "insert into tbXtcs (f_Csmc, f_csz) values ('zz', '2');");
    Variant value;
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetSystemParameters, value), Variant(true));
    const platform::DataTable table = platform::decodePacket(value.bytes());
    // The column names come back with the table's own casing.
    QCOMPARE(table.columns, QStringList({"f_Csmc", "f_csz"}));
    QCOMPARE(table.rows.size(), 4);
    QCOMPARE(table.rows[0], QList<Variant>({"zz", "1"}));
    QCOMPARE(table.rows[1], QList<Variant>({"DWLX", "00"}));
    QCOMPARE(table.rows[2][0], Variant("aa"));
    QVERIFY(table.rows[2][1].isNull());
    QCOMPARE(table.rows[3], QList<Variant>({"zz", "2"}));
}

void DataServerTest::databaseType()
{
    // The expected name is upper case and depends only on the backend in use.
    const QString expected =
        m_backend == QLatin1String(ServerFixture::Sqlite) ? "SQLITE" : "POSTGRESQL";
    QCOMPARE(m_server->invoke(Ids::GetDatabaseType, DispatchArguments{}), Variant(expected));
}

void DataServerTest::wrongArgumentsRaiseDispatchError_data()
{
    using Builder = std::function<DispatchArguments(Variant&)>;
    // Each row pairs a dispatch id with a builder that makes a wrong argument list; the builder
    // binds by-reference arguments to a Variant the test function owns.
    QTest::addColumn<int>("id");
    QTest::addColumn<Builder>("arguments");
    const Builder none = [](Variant&) { return DispatchArguments{}; };
    const Builder oneByRef = [](Variant& v) {
        return DispatchArguments{DispatchArgument::byRef(v)};
    };
    const Builder oneByValue = [](Variant&) {
        return DispatchArguments{DispatchArgument::byValue(Variant("x"))};
    };
    // 77 is used as an id that the dispatcher does not know.
    QTest::newRow("unknown id") << 77 << oneByRef;
    QTest::newRow("QueryData without data") << Ids::QueryData << oneByValue;
    QTest::newRow("QueryData data by value") << Ids::QueryData << Builder([](Variant&) {
        return DispatchArguments{DispatchArgument::byValue(Variant("select 1")),
                                 DispatchArgument::byValue(Variant())};
    });
    QTest::newRow("QueryData sql not text") << Ids::QueryData << Builder([](Variant& v) {
        return DispatchArguments{DispatchArgument::byValue(int32_t(1)), DispatchArgument::byRef(v)};
    });
    QTest::newRow("ExecuteBatch by value") << Ids::ExecuteBatch << oneByValue;
    QTest::newRow("ExecuteBatch not text") << Ids::ExecuteBatch << oneByRef; // v is empty
    QTest::newRow("GetServerYearMonth none") << Ids::GetServerYearMonth << none;
    QTest::newRow("GetServerDate by value") << Ids::GetServerDate << oneByValue;
    QTest::newRow("GetServerDateTime none") << Ids::GetServerDateTime << none;
    QTest::newRow("GetEmployeeName one") << Ids::GetEmployeeName << oneByRef;
    // The kind is passed as the text "1" instead of an int32.
    QTest::newRow("GetEmployeeName kind text") << Ids::GetEmployeeName << Builder([](Variant& v) {
        v = Variant("0001");
        return DispatchArguments{DispatchArgument::byValue(Variant("1")),
                                 DispatchArgument::byRef(v)};
    });
    QTest::newRow("GetDatabaseType one") << Ids::GetDatabaseType << oneByRef;
    QTest::newRow("GetSystemParameters by value") << Ids::GetSystemParameters << oneByValue;
}

void DataServerTest::wrongArgumentsRaiseDispatchError()
{
    using Builder = std::function<DispatchArguments(Variant&)>;
    QFETCH(int, id);
    QFETCH(Builder, arguments);
    // value is declared before built, so the references the builder binds to it stay valid for the
    // call.
    Variant value;
    DispatchArguments built = arguments(value);
    // Wrong arguments must throw DispatchError from invoke, not return false.
    QVERIFY_THROWS_EXCEPTION(platform::DispatchError, m_server->invoke(id, built));
}

void DataServerTest::demoDataIsAWholeWarehouse()
{
    // The fixed clock sets the period that the demo data opens.
    m_server->setClock([] { return QDateTime(QDate(2025, 7, 9), QTime(10, 0)); });
    for (int round = 0; round < 2; ++round) { // loading again replaces, not adds
        QString error;
        QVERIFY2(m_server->loadDemoData(&error), qPrintable(error));
    }
    const platform::DataTable kinds =
        rows("select f_qylx, count(*) from tbQyda group by f_qylx order by f_qylx");
    // Three area kinds, each with AreasPerKind areas.
    QCOMPARE(kinds.rows.size(), 3);
    for (const auto& row : kinds.rows)
        QCOMPARE(row[1].toInt32(), server::DemoData::AreasPerKind);
    QCOMPARE(count("tbCCQyda"), server::DemoData::StorageAreaCount);
    QVERIFY(count("tbqydz") > 0);
    QCOMPARE(rows("select f_ccqymc from tbCCQyda where f_ccqybm = 'S013'").rows[0][0],
             Variant("二号库区一排"));

    Variant value;
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetServerYearMonth, value), Variant(true));
    QCOMPARE(value, Variant("202507"));
    QCOMPARE(ServerCall::byRefCall(m_server, Ids::GetSystemParameters, value), Variant(true));
    const platform::DataTable parameters = platform::decodePacket(value.bytes());
    QCOMPARE(parameters.rows.size(), server::DemoData::parameterCount());
    QStringList names;
    for (const auto& row : parameters.rows)
        names << row[0].toText();
    // removeDuplicates returns the number it removed, so 0 means every parameter name is unique.
    QCOMPARE(names.removeDuplicates(), 0);
    // The parameters come back in insertion order, so the demo data must insert dwlx first, with
    // the value 00.
    QCOMPARE(names.first(), "dwlx");
    QCOMPARE(parameters.rows.first()[1], Variant("00"));
    for (const char* key : {"qyny", "dybm", "djphmrz", "ypphchsclfs", "zbbm", "ypthphkz", "mdzdyjj",
                            "sljd", "BalanceWorkFlow", "SpecialAuditCyc", "Psdjzycts"})
        QVERIFY2(names.contains(key), key);

    // The demo operator's code must resolve to the demo operator's name through kind 1.
    value = Variant(server::DemoData::OperatorCode);
    DispatchArguments arguments{DispatchArgument::byValue(int32_t(1)),
                                DispatchArgument::byRef(value)};
    QCOMPARE(m_server->invoke(Ids::GetEmployeeName, arguments), Variant(true));
    QCOMPARE(platform::decodePacket(value.bytes()).rows.value(0).value(0),
             Variant(server::DemoData::OperatorName));
}

void DataServerTest::traceRecordsEveryTextSent()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("trace.log");
    ServerFixture fixture;
    QString error;
    QFETCH_GLOBAL(QString, backend);
    // The braces set operatorCode and sqlTraceFile, so this server writes its trace to path.
    server::DataServerOptions options{"0001", path};
    options.ownerBatches = true; // the batch below writes the employee table
    QVERIFY2(fixture.open(backend, options, error), qPrintable(error));
    server::DataServer* traced = fixture.server();
    QVERIFY(traced->isTracing());

    const QString batchText = "insert into tbZyda (f_zybm, f_zymc) values ('1', '甲');\n\n"
                              "insert into tbZyda (f_zybm, f_zymc) values ('2', '乙');";
    Variant data;
    // The batch text includes a blank line, which the trace must keep byte for byte.
    QVERIFY(ServerCall::executeBatch(traced, batchText));
    QVERIFY(!ServerCall::queryData(traced, "select nothing from nowhere", data));
    QVERIFY(ServerCall::queryData(traced, "select * from tbZyda ", data));
    // Date calls send no SQL text, so they add no record to the trace.
    QCOMPARE(ServerCall::byRefCall(traced, Ids::GetServerDate, data), Variant(true)); // not traced

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    struct Record {
        QByteArray call, result, text;
    };
    QList<Record> records;
    qsizetype at = 0;
    // Each record is a header line of five space-separated fields (mark, timestamp, call, result,
    // length), then exactly length bytes of text, then two newlines.
    while (at < content.size()) {
        const qsizetype lineEnd = content.indexOf('\n', at);
        // The check lineEnd > at rejects a missing newline or an empty header line.
        QVERIFY(lineEnd > at);
        const QList<QByteArray> header = content.mid(at, lineEnd - at).split(' ');
        QCOMPARE(header.size(), 5);
        QCOMPARE(header[0], QByteArray(server::SqlTrace::HeaderMark));
        QVERIFY(QDateTime::fromString(QString::fromUtf8(header[1]), Qt::ISODateWithMs).isValid());
        // The length counts UTF-8 bytes, and content is sliced by bytes to match.
        const qsizetype length = header[4].toLongLong();
        records.append({header[2], header[3], content.mid(lineEnd + 1, length)});
        at = lineEnd + 1 + length;
        QCOMPARE(content.mid(at, 2), QByteArray("\n\n"));
        at += 2;
    }
    // Three records: the batch, the failed query and the successful query; the date call is not
    // among them.
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].call, "ExecuteBatch");
    QCOMPARE(records[0].result, "true");
    QCOMPARE(QString::fromUtf8(records[0].text), batchText);
    QCOMPARE(records[1].call, "QueryData");
    QCOMPARE(records[1].result, "false");
    QCOMPARE(records[1].text, "select nothing from nowhere");
    QCOMPARE(records[2].result, "true");
    // The trailing space is kept, so the text is recorded exactly as sent.
    QCOMPARE(records[2].text, "select * from tbZyda ");
}

void DataServerTest::openFailureNamesTheCause()
{
    QTemporaryDir folder;
    // SQLite gets a path inside a folder that does not exist; PostgreSQL gets a port where nothing
    // listens, with a two-second connect timeout so the attempt ends quickly.
    const QString database =
        m_backend == QLatin1String(ServerFixture::Sqlite)
            ? folder.filePath("missing-folder/db.sqlite")
            : QString("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2");
    QString error;
    server::DataServer* opened = server::DataServer::open(
        database, {.operatorCode = {}, .sqlTraceFile = {}, .createSchema = true}, &error);
    QVERIFY(!opened);
    QVERIFY(!error.isEmpty());
}

void DataServerTest::writerWaitsForAnotherConnectionsLock()
{
    if (m_backend != QLatin1String(ServerFixture::Sqlite))
        QSKIP("PostgreSQL waits for row locks without any setting");
    // Another connection (as another process would) holds the write lock for a while.
    QSemaphore locked;
    // The thread takes SQLite's write lock with begin immediate and holds it for 400 ms before
    // committing.
    std::thread other([&] {
        sqlite3* db = nullptr;
        sqlite3_open(m_fixture->database().toUtf8().constData(), &db);
        sqlite3_exec(db, "begin immediate; insert into tbXtcs (f_Csmc) values ('他人')", nullptr,
                     nullptr, nullptr);
        locked.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    // Waiting on the semaphore ensures the lock is held before our batch starts, so the batch must
    // wait for the lock and succeed rather than fail.
    locked.acquire();
    Variant payload;
    const bool ok = ServerCall::executeBatch(
        m_server, "insert into tbXtcs (f_Csmc) values ('本人');", &payload);
    // The thread is joined before the checks, so both commits are done when the rows are counted.
    other.join();
    QVERIFY2(ok, qPrintable(payload.isArray() ? payload.elements().value(0).toText() : ""));
    // Two rows: the other connection's and ours.
    QCOMPARE(count("tbXtcs"), 2);
}

void DataServerTest::emptyStatementsDoNotEndTheBatch()
{
    // Empty statements and a comment sit between the inserts; both inserts must run as one batch.
    batch(";\n; insert into tbZyda (f_zybm, f_zymc) values ('1', '甲');;\n"
          "-- between\n; insert into tbZyda (f_zybm, f_zymc) values ('2', '乙');");
    QCOMPARE(count("tbZyda"), 2);
}

void DataServerTest::textsWithNulAreRefused()
{
    // The databases would read only up to the NUL and run the first statement alone.
    QString text = "insert into tbZyda (f_zybm, f_zymc) values ('1', '甲');";
    text += QChar::Null;
    text += "insert into tbZyda (f_zybm, f_zymc) values ('2', '乙');";
    Variant payload;
    QVERIFY(!ServerCall::executeBatch(m_server, text, &payload));
    QVERIFY(payload.isArray());
    // Nothing runs and nothing is audited, so the statement before the NUL is not applied either.
    QCOMPARE(count("tbZyda"), 0);
    QCOMPARE(count("tbAudit"), 0);
    Variant data;
    // Queries containing NUL are refused the same way, with an error array.
    QVERIFY(!ServerCall::queryData(m_server, QString("select 1") + QChar::Null + "x", data));
    QVERIFY(data.isArray());
}

void DataServerTest::auditRecordsCommittedBatchesWithTheirOperator()
{
    QString error;
    // A second server on the same database with operator 0077, so the trail can show two
    // operators.
    auto other = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(m_fixture->database(),
                                 {.operatorCode = "0077",
                                  .sqlTraceFile = {},
                                  .createSchema = true,
                                  .readOnly = false,
                                  .ownerBatches = true},
                                 &error));
    QVERIFY2(other, qPrintable(error));
    auto opened = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(m_fixture->database(),
                                 {.operatorCode = "0042",
                                  .sqlTraceFile = {},
                                  .createSchema = true,
                                  .readOnly = false,
                                  .ownerBatches = true},
                                 &error));
    QVERIFY2(opened, qPrintable(error));
    server::DataServer* first = opened.get();

    const QString added =
        QString(RecordedChange) + "insert into tbZyda (f_zybm, f_zymc) values ('1', '甲');";
    const QString renamed = "update tbCCQyda set f_ccqymc = '乙' where f_ccqybm = 'S1';";
    QVERIFY(ServerCall::executeBatch(first, added));
    // Running the same text again repeats the keys, so it rolls back and must leave no batch.
    QVERIFY(!ServerCall::executeBatch(first, added)); // duplicate key: rolled back
    QVERIFY(!ServerCall::executeBatch(first, "insert into tbNoSuchTable values (1);"));
    // Blank and comment-only batches succeed but record nothing.
    QVERIFY(ServerCall::executeBatch(first, " \n "));
    QVERIFY(ServerCall::executeBatch(first, "-- only a comment\n"));
    // A fixture script that changes no recorded table leaves no batch; the carry-forward
    // is recorded with its row of the period table.
    QVERIFY(first->executeScript("insert into tbXtcs (f_Csmc, f_csz) values ('dwlx', '00');"));
    QVERIFY(first->carryForward());
    QVERIFY(ServerCall::executeBatch(other.get(), renamed));

    QList<server::TrailBatch> batches;
    QVERIFY2(first->trail({}, batches, &error), qPrintable(error));
    // Three batches: the first insert and the carry-forward, both by 0042, and the rename by 0077.
    QCOMPARE(batches.size(), 3);
    QCOMPARE(batches[0].text, renamed); // newest first
    QCOMPARE(batches[0].operatorCode, "0077");
    QVERIFY(batches[1].text.startsWith("结转会计期间"));
    QCOMPARE(batches[1].rows.size(), 1);
    QCOMPARE(batches[1].rows[0].table, "tbKjqj");
    QCOMPARE(batches[2].text, added);
    QCOMPARE(batches[2].operatorCode, "0042");
    // Ids grow with each batch, so newest first means ids in descending order.
    QVERIFY(batches[0].id > batches[1].id && batches[1].id > batches[2].id);
    // The database's clock, one time per batch.
    const QDateTime recorded =
        QDateTime::fromString(batches[0].time, server::DataServer::AuditTimeFormat);
    QVERIFY2(recorded.isValid(), qPrintable(batches[0].time));
    // The database clock and the test machine may differ a little, so any time within ten minutes
    // is accepted.
    QVERIFY(qAbs(recorded.secsTo(QDateTime::currentDateTime())) < 600);

    server::TrailFilter filter;
    // 0042 owns the insert and the carry-forward, so two batches match.
    filter.operatorCode = "0042";
    QVERIFY(first->trail(filter, batches, &error));
    QCOMPARE(batches.size(), 2);
    // The filter value is compared as a value, so this operator code matches nobody.
    filter.operatorCode = "0042' or '1'='1";
    QVERIFY(first->trail(filter, batches, &error));
    QCOMPARE(batches.size(), 0);
    filter = {};
    // since set to the day after the batches and until set to the day before both exclude every
    // batch.
    filter.since = recorded.date().addDays(1);
    QVERIFY(first->trail(filter, batches, &error));
    QCOMPARE(batches.size(), 0);
    filter.since = {};
    filter.until = recorded.date().addDays(-1);
    QVERIFY(first->trail(filter, batches, &error));
    QCOMPARE(batches.size(), 0);
    // until on the batches' own day includes them, and limit 2 keeps two of the three.
    filter.until = recorded.date();
    filter.limit = 2;
    QVERIFY(first->trail(filter, batches, &error));
    QCOMPARE(batches.size(), 2);
}

void DataServerTest::auditKeepsTheTextExactly_data()
{
    QTest::addColumn<QString>("text");
    // Doubled quotes, placeholder-like marks, backslashes, CRLF line ends, comments and trailing
    // blanks must all be stored exactly as sent.
    QTest::newRow("quotes") << QString("insert into tbZyda (f_zybm, f_zymc) values "
                                       "('O''B', 'it''s \"库\" ''''');");
    QTest::newRow("placeholders and backslashes")
        << QString("insert into tbZyda (f_zybm, f_zymc) values ('$1', '? \\ $2 %1 :a');");
    QTest::newRow("lines, blanks and comments")
        << QString("\r\n  -- 增加 'x\r\ninsert into tbZyda (f_zybm, f_zymc) values ('1', "
                   "'多行\n文本');\t\n\n");
}

void DataServerTest::auditKeepsTheTextExactly()
{
    QFETCH(QString, text);
    // The recorded change is put first, so the batch leaves an audit entry with the whole text.
    text.prepend(RecordedChange);
    batch(text);
    QCOMPARE(count("tbZyda"), 1);
    QList<server::TrailBatch> entries;
    QString error;
    QVERIFY2(m_server->trail({}, entries, &error), qPrintable(error));
    QCOMPARE(entries.size(), 1);
    // The text in the trail and the text stored in tbAudit must both equal the text sent.
    QCOMPARE(entries[0].text, text);
    QCOMPARE(rows("select f_text from tbAudit").rows.value(0).value(0), Variant(text));
}

void DataServerTest::auditRowIsPartOfTheBatchTransaction()
{
    // Without its audit table the server cannot record a batch, so it runs none.
    QString error;
    // executeScript runs outside the batch rules, so it can drop both audit tables.
    QVERIFY2(m_server->executeScript("drop table tbAuditRow; drop table tbAudit;", &error),
             qPrintable(error));
    Variant payload;
    // The batch fails with a message that names tbAudit.
    QVERIFY(!ServerCall::executeBatch(m_server, RecordedChange, &payload));
    QVERIFY2(payload.elements().value(0).toText().contains("tbaudit", Qt::CaseInsensitive),
             qPrintable(payload.elements().value(0).toText()));
    // The change was rolled back along with the failed audit write.
    QCOMPARE(count("tbCCQyda"), 0);

    // Opening the database again creates the missing table.
    auto reopened = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(m_fixture->database(),
                                 {.operatorCode = "0042",
                                  .sqlTraceFile = {},
                                  .createSchema = true,
                                  .readOnly = false,
                                  .ownerBatches = true},
                                 &error));
    QVERIFY2(reopened, qPrintable(error));
    // Reopening with createSchema restored the audit tables, so the same change now commits and is
    // recorded once.
    QVERIFY(ServerCall::executeBatch(reopened.get(), RecordedChange));
    QCOMPARE(count("tbCCQyda"), 1);
    QCOMPARE(count("tbAudit"), 1);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every slot once per global backend row.
QTEST_GUILESS_MAIN(DataServerTest)
#include "DataServerTest.moc"

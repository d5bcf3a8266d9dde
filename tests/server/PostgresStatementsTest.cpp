// The split of a PostgreSQL query text into statements: a semicolon ends a statement only
// outside quoted texts, quoted names, dollar quotes and comments.
#include "server/PostgresStatements.h"

#include <QtTest>

// Data-driven: every row of the _data function runs the check once, with a text and the statements
// it must yield.
class PostgresStatementsTest : public QObject {
    Q_OBJECT
private slots:
    void splitsAtTopLevelSemicolons_data();
    void splitsAtTopLevelSemicolons();
};

void PostgresStatementsTest::splitsAtTopLevelSemicolons_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("statements");
    using List = QList<QByteArray>;
    // Without a semicolon the whole text is one statement.
    QTest::newRow("one") << QByteArray("select 1") << List{"select 1"};
    QTest::newRow("two, blanks and a last semicolon")
        << QByteArray("select 1;\n select 2 ;") << List{"select 1", "\n select 2 "};
    // A piece holding only blanks and comments is no statement, so this text yields none at all.
    QTest::newRow("only blanks and comments") << QByteArray(" ; -- a; b\n /* c; */ ;") << List{};
    // A doubled quote stays inside the text, so the first semicolon does not end the statement.
    QTest::newRow("quoted text") << QByteArray("select 'a;''b'; select 2")
                                 << List{"select 'a;''b'", " select 2"};
    // In an E'' text a backslash escapes the quote that follows it.
    QTest::newRow("escaped text") << QByteArray("select E'\\';'; select 2")
                                  << List{"select E'\\';'", " select 2"};
    // In a plain text a backslash is an ordinary character, so the next quote closes the text.
    QTest::newRow("backslash in a plain text")
        << QByteArray("select '\\'; select 2") << List{"select '\\'", " select 2"};
    QTest::newRow("quoted name") << QByteArray("select 1 as \"a;\"\"b\"; select 2")
                                 << List{"select 1 as \"a;\"\"b\"", " select 2"};
    // Only the same tag closes a dollar quote. The $$ inside $x$ is content, and $$;$$ keeps its
    // semicolon.
    QTest::newRow("dollar quotes") << QByteArray("select $x$ a; $$ b; $x$, $$;$$; select $1")
                                   << List{"select $x$ a; $$ b; $x$, $$;$$", " select $1"};
    QTest::newRow("nested block comment") << QByteArray("select /* a /* ; */ ; */ 1; select 2")
                                          << List{"select /* a /* ; */ ; */ 1", " select 2"};
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("select 'a; select 2") << List{"select 'a; select 2"};
}

void PostgresStatementsTest::splitsAtTopLevelSemicolons()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, statements);
    QCOMPARE(server::splitPostgresStatements(text), statements);
}

QTEST_GUILESS_MAIN(PostgresStatementsTest)
#include "PostgresStatementsTest.moc"

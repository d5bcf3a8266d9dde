// The data server's UTF-8 of a batch: the bytes of QString::toUtf8(), in a buffer no larger
// than they are.
#include "server/Utf8Text.h"

#include <QtTest>

class Utf8TextTest : public QObject {
    Q_OBJECT
private slots:
    void convertsToExactlyTheBytes_data();
    void convertsToExactlyTheBytes();
};

void Utf8TextTest::convertsToExactlyTheBytes_data()
{
    QTest::addColumn<QString>("text");
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("insert into tbqydz values ('PICK');");
    QTest::newRow("chinese") << QStringLiteral("区域档案与对照");
    QTest::newRow("pair across a part") << QString(65535, u'a') + pair + QStringLiteral("区");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x");
    QTest::newRow("long batch")
        << QStringLiteral("insert into tbqydz values ('区域');\n").repeated(20000);
}

void Utf8TextTest::convertsToExactlyTheBytes()
{
    QFETCH(QString, text);
    const QByteArray bytes = server::exactUtf8(text);
    QCOMPARE(bytes, text.toUtf8());
    QCOMPARE(bytes.capacity(), bytes.size());
}

QTEST_GUILESS_MAIN(Utf8TextTest)
#include "Utf8TextTest.moc"

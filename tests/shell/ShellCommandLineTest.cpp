// nelvo-shell's command line, run as a real process the way a terminal or a script runs
// it: without a display, or on a platform nobody sees.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class ShellCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();

private:
    // Shared by every row as HOME and as the parent of the XDG config and data folders, so the
    // child process never reads or writes the real user's settings; it is removed when the test
    // object is destroyed.
    QTemporaryDir m_home;
};

// Each row gives the display platform, the arguments, the expected exit code and a text that
// stdout and stderr must each contain; an empty text is contained in any string, so "" checks
// nothing for that stream.
void ShellCommandLineTest::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutHolds");
    QTest::addColumn<QString>("stderrHolds");

    QTest::newRow("help") << QString() << QStringList{"--help"} << 0 << "用法：nelvo-shell"
                          << "";
    QTest::newRow("version") << QString() << QStringList{"--version"} << 0 << "nelvo-shell"
                             << "";
    // Rows with bad arguments expect status 2 and nothing required on stdout; stderr must mention
    // --database, except the extra-argument row, which must name the rejected word "extra" itself.
    QTest::newRow("unknown option") << QString() << QStringList{"--bogus"} << 2 << ""
                                    << "--database";
    QTest::newRow("missing value") << QString() << QStringList{"--database"} << 2 << ""
                                   << "--database";
    QTest::newRow("extra argument") << QString() << QStringList{"extra"} << 2 << ""
                                    << "extra";
    // Offscreen draws where nobody looks: the usage must not wait on a box.
    QTest::newRow("offscreen unknown option") << "offscreen" << QStringList{"--bogus"} << 2 << ""
                                              << "--database";
}

void ShellCommandLineTest::answersWithoutADisplay()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, stdoutHolds);
    QFETCH(QString, stderrHolds);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited DISPLAY or WAYLAND_DISPLAY would let the child reach a real display and hide a
    // wait on a window, so all three are dropped before a row's own platform is put back.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    // All three folders live inside m_home; the config and data subfolders need not exist
    // beforehand.
    environment.insert("HOME", m_home.path());
    environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(qEnvironmentVariable("NELVO_TEST_BINARY_DIR") + "/bin/nelvo-shell", arguments);
    QVERIFY(shell.waitForStarted());
    // A 20-second limit turns a hang into a failure; the kill is followed by a wait so the process
    // has ended before QFAIL returns and the QProcess is destroyed.
    if (!shell.waitForFinished(20000)) {
        shell.kill();
        shell.waitForFinished();
        QFAIL("nelvo-shell waited instead of ending");
    }
    const QString out = QString::fromLocal8Bit(shell.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    // Checked before the code so that a crash is reported as a crash rather than as a misleading
    // status number.
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QVERIFY2(shell.exitCode() == status,
             qPrintable(QString("status %1, stderr: %2").arg(shell.exitCode()).arg(err)));
    QVERIFY2(out.contains(stdoutHolds), qPrintable(out));
    QVERIFY2(err.contains(stderrHolds), qPrintable(err));
    // Case-sensitive check that no stderr message mentions a display, which would mean the child
    // still tried to open one.
    QVERIFY2(!err.contains("display"), qPrintable(err));
}

// The runner itself uses a core application, so the test process also starts without any display.
QTEST_GUILESS_MAIN(ShellCommandLineTest)
#include "ShellCommandLineTest.moc"

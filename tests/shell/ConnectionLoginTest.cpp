#include "ConnectionDialog.h"
#include "ConnectionErrors.h"
#include "ConnectionSettings.h"
#include "LoginDialog.h"
#include "ShellStartup.h"
#include "ShellWindow.h"
#include "server/DemoData.h"
#include "server/PostgresBackend.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalScript.h"
#include "support/ScratchPostgres.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using testsupport::MessageBoxRecorder;
using testsupport::ModalScript;

// The connection dialog, the password prompt, the login and the start-up sequence as
// widgets, against real SQLite files and the suite's private PostgreSQL server.
class ConnectionLoginTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sqliteChoice_data();
    void sqliteChoice();
    void postgresChoice_data();
    void postgresChoice();
    void severalHostsReachTheWritableOneNamedInTheStatusBar();
    void passwordIsAskedOnlyWhenNeededAndNeverStored();
    void loginRefusesAnUnknownOperatorAndAllowsARetry();
    void loginNoteSaysHowToGoOn_data();
    void loginNoteSaysHowToGoOn();
    void failedConnectionKeepsTheCurrentOne();
    void unknownCauseIsSaidOnce();
    void rememberedChoiceIsUsedAtTheNextStart();
    void clerksLoginIsItsPairedEmployee();
    void startupOffersTheDialogWhenTheDatabaseCannotBeOpened_data();
    void startupOffersTheDialogWhenTheDatabaseCannotBeOpened();
    void failureMessagesNeverShowThePassword();
    void demoMakesTheFileItNames();
    void screenshotToAnUnwritablePathFails();
    void helpSpeaksChineseWhateverTheLocale_data();
    void helpSpeaksChineseWhateverTheLocale();

private:
    // A SQLite demo database in the test folder.
    QString demoFile(const QString& name);
    // A new PostgreSQL database with the schema and the demo data; empty without a server.
    QString demoPostgresDatabase();
    static PostgresTarget server();
    static QString uriOf(const QString& database, const QString& user = "postgres");
    // Fills the connection dialog and presses 连接 once; when the dialog stays open the
    // clerk gives up (Cancel).
    static ModalScript::Handler connectWith(std::function<void(QDialog&)> fill);
    static std::function<void(QDialog&)> sqliteFields(const QString& path);
    static std::function<void(QDialog&)> postgresFields(const PostgresTarget& target);
    static ModalScript::Handler logInAs(const QString& code);
    static ModalScript::Handler answerPassword(const QString& password, QString* label);

    QTemporaryDir m_folder;
    QStringList m_postgresDatabases;
    QStringList m_postgresRoles;
};

void ConnectionLoginTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.filePath("config"));
}

void ConnectionLoginTest::cleanupTestCase()
{
    QString error;
    for (const QString& database : std::as_const(m_postgresDatabases))
        ScratchPostgres::run("drop database if exists " + database + " with (force)", error);
    for (const QString& role : std::as_const(m_postgresRoles))
        ScratchPostgres::run("drop role if exists " + role, error);
}

void ConnectionLoginTest::init()
{
    QSettings().clear();
    qunsetenv("PGSERVICE");
    qunsetenv("PGSERVICEFILE");
    qunsetenv("PGPASSFILE");
}

QString ConnectionLoginTest::demoFile(const QString& name)
{
    const QString path = m_folder.filePath(name);
    if (QFile::exists(path))
        return path;
    QString error;
    auto session = platform::DispatchRef<server::DataServer>::adopt(server::DataServer::open(
        path, {.operatorCode = "", .sqlTraceFile = {}, .createSchema = true}, &error));
    if (!session || !session->loadDemoData(&error))
        qWarning("cannot create %s: %s", qPrintable(path), qPrintable(error));
    return path;
}

PostgresTarget ConnectionLoginTest::server()
{
    PostgresTarget target;
    PostgresTarget::parse(ScratchPostgres::serverUri(), target);
    return target;
}

QString ConnectionLoginTest::uriOf(const QString& database, const QString& user)
{
    PostgresTarget target = server();
    target.database = database;
    target.user = user;
    return target.uri();
}

QString ConnectionLoginTest::demoPostgresDatabase()
{
    if (ScratchPostgres::serverUri().isEmpty())
        return {};
    const QString name = ScratchPostgres::uniqueName("nelvo_connection_");
    QString error;
    if (!ScratchPostgres::run("create database " + name, error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    m_postgresDatabases << name;
    auto session = platform::DispatchRef<server::DataServer>::adopt(server::DataServer::open(
        uriOf(name), {.operatorCode = "", .sqlTraceFile = {}, .createSchema = true}, &error));
    if (!session || !session->loadDemoData(&error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return name;
}

ModalScript::Handler ConnectionLoginTest::connectWith(std::function<void(QDialog&)> fill)
{
    return [fill](QDialog& dialog) {
        if (dialog.objectName() != "connectionDialog") {
            QTest::qFail(qPrintable("unexpected dialog " + dialog.objectName()), __FILE__,
                         __LINE__);
            return int(QDialog::Rejected);
        }
        fill(dialog);
        dialog.findChild<QPushButton*>("connectionConnect")->click();
        return dialog.result() == QDialog::Accepted ? int(QDialog::Accepted)
                                                    : int(QDialog::Rejected);
    };
}

std::function<void(QDialog&)> ConnectionLoginTest::sqliteFields(const QString& path)
{
    return [path](QDialog& dialog) {
        dialog.findChild<QRadioButton*>("connectionSqlite")->click();
        dialog.findChild<QLineEdit*>("connectionFile")->setText(path);
    };
}

std::function<void(QDialog&)> ConnectionLoginTest::postgresFields(const PostgresTarget& target)
{
    return [target](QDialog& dialog) {
        dialog.findChild<QRadioButton*>("connectionPostgres")->click();
        dialog.findChild<QLineEdit*>("connectionHost")->setText(target.host);
        dialog.findChild<QLineEdit*>("connectionPort")->setText(target.port);
        dialog.findChild<QLineEdit*>("connectionDatabase")->setText(target.database);
        dialog.findChild<QLineEdit*>("connectionUser")->setText(target.user);
    };
}

ModalScript::Handler ConnectionLoginTest::logInAs(const QString& code)
{
    return [code](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("loginCode");
        edit->clear();
        QTest::keyClicks(edit, code);
        dialog.findChild<QPushButton*>("loginOk")->click();
        return dialog.result();
    };
}

ModalScript::Handler ConnectionLoginTest::answerPassword(const QString& password, QString* label)
{
    return [password, label](QDialog& dialog) {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        if (label)
            *label = input->labelText();
        if (password.isNull())
            return int(QDialog::Rejected);
        input->setTextValue(password);
        return int(QDialog::Accepted);
    };
}

void ConnectionLoginTest::sqliteChoice_data()
{
    QTest::addColumn<QString>("file");    // under the test folder; "demo" is a demo database
    QTest::addColumn<QString>("content"); // written to a new file first, unless empty
    QTest::addColumn<int>("createAnswer"); // the answer to "要新建一个数据库吗", 0: not asked
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // a piece of the refusal shown

    QTest::newRow("existing database") << "demo"
                                       << "" << 0 << true << "";
    QTest::newRow("new file gets the schema") << "fresh.sqlite"
                                              << "" << platform::IDYES << true << "";
    QTest::newRow("new file declined") << "declined.sqlite"
                                       << "" << platform::IDNO << false << "";
    QTest::newRow("not a database")
        << "notes.txt"
        << "plain text, no database, long enough" << 0 << false << "这个文件不是数据库";
    QTest::newRow("folder missing") << "no-such-folder/x.sqlite"
                                    << "" << platform::IDYES << false << "文件夹不存在或者没有权限";
}

void ConnectionLoginTest::sqliteChoice()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(int, createAnswer);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    const QString path = file == "demo" ? demoFile("choice-demo.sqlite") : m_folder.filePath(file);
    if (!content.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8().repeated(200));
    }

    MessageBoxRecorder boxes;
    if (createAnswer)
        boxes.queueAnswer(createAnswer);
    ModalScript modals;
    ConnectionDialog dialog("", "0001", {}, nullptr);
    sqliteFields(path)(dialog);
    dialog.findChild<QPushButton*>("connectionConnect")->click();

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(boxes.count(), (createAnswer ? 1 : 0) + (message.isEmpty() ? 0 : 1));
    if (createAnswer)
        QVERIFY2(boxes.requests().first().text.contains("要新建一个数据库吗"),
                 qPrintable(boxes.texts().join('\n')));
    if (!message.isEmpty())
        QVERIFY2(boxes.last().text.contains(message), qPrintable(boxes.last().text));
    if (!accepted)
        return;
    auto session = dialog.takeSession();
    QVERIFY(session);
    QCOMPARE(session->databaseType(), "SQLITE");
    QCOMPARE(dialog.target().database, path);
    QCOMPARE(dialog.target().createSchema, createAnswer == platform::IDYES);
    QString error;
    QVERIFY2(session->executeScript("select count(*) from tbQyda", &error), qPrintable(error));
}

void ConnectionLoginTest::postgresChoice_data()
{
    QTest::addColumn<QString>("database"); // "demo": a demo database made for the row
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("port");    // empty: the suite's server
    QTest::addColumn<bool>("viaService"); // fields empty, PGSERVICE names the server
    QTest::addColumn<QString>("message"); // empty: connects

    QTest::newRow("existing database") << "demo"
                                       << "postgres"
                                       << "" << false << "";
    QTest::newRow("service from PGSERVICE") << "demo"
                                            << "postgres"
                                            << "" << true << "";
    QTest::newRow("unknown database") << "nelvo_no_such_database"
                                      << "postgres"
                                      << "" << false << "数据库服务器上没有这个数据库";
    QTest::newRow("unknown user") << "demo"
                                  << "nelvo_no_such_user"
                                  << "" << false << "数据库服务器上没有这个用户";
    QTest::newRow("server down") << "demo"
                                 << "postgres"
                                 << "1" << false << "数据库服务器没有响应";
}

void ConnectionLoginTest::postgresChoice()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, port);
    QFETCH(bool, viaService);
    QFETCH(QString, message);
    if (ScratchPostgres::serverUri().isEmpty())
        QSKIP("no PostgreSQL server (run under tools/with-postgres.sh)");
    if (database == "demo")
        database = demoPostgresDatabase();
    QVERIFY(!database.isEmpty());

    PostgresTarget fields = server();
    fields.database = database;
    fields.user = user;
    if (!port.isEmpty())
        fields.port = port;
    if (viaService) {
        const QString serviceFile = m_folder.filePath("pg_service.conf");
        QFile out(serviceFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QString("[warehouse]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\n")
                      .arg(fields.host, fields.port, fields.database, fields.user)
                      .toUtf8());
        out.close();
        qputenv("PGSERVICEFILE", serviceFile.toUtf8());
        qputenv("PGSERVICE", "warehouse");
        fields = {};
    }

    MessageBoxRecorder boxes;
    ModalScript modals;
    ConnectionDialog dialog("", "0001", {}, nullptr);
    postgresFields(fields)(dialog);
    dialog.findChild<QPushButton*>("connectionConnect")->click();

    QVERIFY2(modals.seen().isEmpty(), "no password is asked of a trusted user");
    if (!message.isEmpty()) {
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(message), qPrintable(boxes.last().text));
        return;
    }
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join('\n')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    auto session = dialog.takeSession();
    QCOMPARE(session->databaseType(), "POSTGRESQL");
    QCOMPARE(session->operatorCode(), "0001");
    QString error;
    QVERIFY2(session->executeScript("select count(*) from tbQyda", &error), qPrintable(error));
}

void ConnectionLoginTest::severalHostsReachTheWritableOneNamedInTheStatusBar()
{
    if (ScratchPostgres::serverUri().isEmpty())
        QSKIP("no PostgreSQL server (run under tools/with-postgres.sh)");
    const QString database = demoPostgresDatabase();
    QVERIFY(!database.isEmpty());
    PostgresTarget fields = server();
    const QString live = fields.host + ':' + fields.port;
    // The first host is down: libpq goes on to the next, as after a failover.
    fields.host = fields.host + ',' + fields.host;
    fields.port = "1," + fields.port;
    fields.database = database;

    MessageBoxRecorder boxes;
    ConnectionDialog dialog("postgresql://nobody@elsewhere/x?application_name=warehouse", "0001",
                            {}, nullptr);
    postgresFields(fields)(dialog);
    QVERIFY(dialog.findChild<QLineEdit*>("connectionPort")->hasAcceptableInput());
    dialog.findChild<QPushButton*>("connectionConnect")->click();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join('\n')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The options of the URI the dialog was opened with stay; several hosts ask for the one
    // that takes writes.
    QCOMPARE(dialog.target().database,
             QString("postgresql://postgres@%1:1,%2/%3?application_name=warehouse"
                     "&target_session_attrs=read-write")
                 .arg(server().host, live, database));
    auto session = dialog.takeSession();
    QCOMPARE(session->serverNode(), live);
    ShellWindow window(session.get(), nullptr, "0001");
    QVERIFY2(window.findChild<QLabel*>("connectionStatus")->text().contains("节点：" + live),
             qPrintable(window.findChild<QLabel*>("connectionStatus")->text()));
}

void ConnectionLoginTest::passwordIsAskedOnlyWhenNeededAndNeverStored()
{
    if (ScratchPostgres::serverUri().isEmpty())
        QSKIP("no PostgreSQL server (run under tools/with-postgres.sh)");
    const QString database = demoPostgresDatabase();
    QVERIFY(!database.isEmpty());
    const QString role = ScratchPostgres::uniqueName("nelvo_clerk_");
    const QString password = "Secret'9";
    QString error;
    // Members of this group must give a password (tools/with-postgres.sh).
    ScratchPostgres::run("do $$ begin create role nelvo_password_clerks nologin; "
                         "exception when others then null; end $$",
                         error);
    QVERIFY2(ScratchPostgres::run("create role " + role +
                                      " login superuser password 'Secret''9' "
                                      "in role nelvo_password_clerks",
                                  error),
             qPrintable(error));
    m_postgresRoles << role;
    PostgresTarget fields = server();
    fields.database = database;
    fields.user = role;

    MessageBoxRecorder boxes;
    {
        // No password at hand: asked; a wrong one is refused and asked again; the clerk
        // cancels and nothing is connected.
        ModalScript modals;
        QString firstLabel;
        QString secondLabel;
        modals.queue(answerPassword("wrong", &firstLabel));
        modals.queue(answerPassword(QString(), &secondLabel));
        ConnectionDialog dialog("", "0001", {}, nullptr);
        postgresFields(fields)(dialog);
        dialog.findChild<QPushButton*>("connectionConnect")->click();
        if (modals.seen().isEmpty())
            QSKIP("the server does not ask this role for a password");
        QCOMPARE(modals.seenObjectNames(), QStringList({"passwordDialog", "passwordDialog"}));
        QVERIFY2(firstLabel.contains("要求输入密码"), qPrintable(firstLabel));
        QVERIFY2(secondLabel.contains("密码不正确"), qPrintable(secondLabel));
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(boxes.count(), 0); // cancelling is no error

        // The right password connects; it is remembered nowhere on disk.
        modals.queue(answerPassword(password, nullptr));
        dialog.findChild<QPushButton*>("connectionConnect")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.target().password, password);
        QVERIFY(!dialog.target().shownName().contains("Secret"));
        ConnectionSettings::rememberDatabase(dialog.target().database);
        QSettings().sync();
        QFile settings(QSettings().fileName());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray stored = settings.readAll();
        QVERIFY(stored.contains(role.toUtf8()));
        QVERIFY(!stored.contains("Secret"));
    }
    {
        // A password in ~/.pgpass (here PGPASSFILE) is used by libpq: nothing is asked.
        const QString passFile = m_folder.filePath("pgpass");
        QFile out(passFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QString("%1:%2:%3:%4:Secret'9\n")
                      .arg(fields.host, fields.port, database, role)
                      .toUtf8());
        out.close();
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", passFile.toUtf8());
        ModalScript modals;
        ConnectionDialog dialog("", "0001", {}, nullptr);
        postgresFields(fields)(dialog);
        dialog.findChild<QPushButton*>("connectionConnect")->click();
        QCOMPARE(modals.seenObjectNames(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.target().password.isEmpty());
    }
    QCOMPARE(boxes.count(), 0);
}

void ConnectionLoginTest::loginRefusesAnUnknownOperatorAndAllowsARetry()
{
    QString error;
    auto session = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(demoFile("login.sqlite"), {"", {}}, &error));
    QVERIFY2(session, qPrintable(error));
    MessageBoxRecorder boxes;
    LoginDialog dialog(session.get(), "", nullptr);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("loginCode");
    QVERIFY(edit && !edit->accessibleName().isEmpty());

    const QList<QPair<QString, QString>> refused = {
        {"9999", "职员编码 9999 不存在"}, {"  ", "请输入职员编码"}, {"0001' or '1'='1", "不存在"}};
    for (const auto& [code, message] : refused) {
        edit->setText(code);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY2(dialog.isVisible() && dialog.result() != QDialog::Accepted, qPrintable(code));
        QVERIFY2(boxes.last().text.contains(message), qPrintable(boxes.last().text));
    }
    QCOMPARE(boxes.count(), refused.size());
    edit->setText("0002");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.operatorCode(), "0002");
    QCOMPARE(dialog.operatorName(), "李建国");
}

void ConnectionLoginTest::loginNoteSaysHowToGoOn_data()
{
    QTest::addColumn<bool>("withEmployees");
    QTest::addColumn<bool>("demoDatabase");
    QTest::addColumn<QString>("note"); // empty: no note shown
    QTest::newRow("no employees") << false << false << "nelvo-admin employees add";
    QTest::newRow("demo database") << true << true << "0001 张晓明，0002 李建国，0003 王丽华";
    QTest::newRow("another database") << true << false << "";
}

void ConnectionLoginTest::loginNoteSaysHowToGoOn()
{
    QFETCH(bool, withEmployees);
    QFETCH(bool, demoDatabase);
    QFETCH(QString, note);
    const QString path =
        withEmployees ? demoFile("note.sqlite") : m_folder.filePath("empty.sqlite");
    QString error;
    auto session = platform::DispatchRef<server::DataServer>::adopt(server::DataServer::open(
        path, {.operatorCode = "", .sqlTraceFile = {}, .createSchema = true}, &error));
    QVERIFY2(session, qPrintable(error));
    LoginDialog dialog(session.get(), "", nullptr, demoDatabase);
    auto* label = dialog.findChild<QLabel*>("loginNote");
    QCOMPARE(label != nullptr, !note.isEmpty());
    if (label)
        QVERIFY2(label->text().contains(note), qPrintable(label->text()));
}

void ConnectionLoginTest::failedConnectionKeepsTheCurrentOne()
{
    QString error;
    const QString current = demoFile("current.sqlite");
    auto session = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(current, {"0001", {}}, &error));
    QVERIFY2(session, qPrintable(error));
    ShellWindow window(session.get(), nullptr, "0001");
    window.setConnection({current, {}, false}, {});
    const QString status = window.statusText();
    QVERIFY2(status.contains(server::DemoData::OperatorName), qPrintable(status));

    const QString garbage = m_folder.filePath("garbage.sqlite");
    QFile out(garbage);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, 'x'));
    out.close();

    MessageBoxRecorder boxes;
    ModalScript modals;
    modals.queue(connectWith(sqliteFields(garbage)));
    QVERIFY(!window.connectDatabase());
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains("这个文件不是数据库"), qPrintable(boxes.last().text));
    QCOMPARE(window.server(), session.get());
    QCOMPARE(window.statusText(), status);
    QVERIFY(ConnectionSettings::rememberedDatabase().isEmpty());
}

void ConnectionLoginTest::unknownCauseIsSaidOnce()
{
    const QString text =
        ConnectionErrors::describe("postgresql://db/x", "invalid URI query parameter: \"bogus\"");
    QCOMPARE(text.count("无法打开数据库"), 1);
    QVERIFY2(text.contains("postgresql://db/x") && text.contains("bogus"), qPrintable(text));
}

void ConnectionLoginTest::rememberedChoiceIsUsedAtTheNextStart()
{
    // A clerk of the first database who is unknown in the second logs in there again.
    QString error;
    const QString first = demoFile("first.sqlite");
    const QString second = demoFile("second.sqlite");
    auto session = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(second, {}, &error));
    QVERIFY(session->executeScript("delete from tbZyda where f_zybm = '0001'", &error));
    session = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(first, {"0001", {}}, &error));
    ShellWindow window(session.get(), nullptr, "0001");
    window.setConnection({first, {}, false}, {});

    {
        MessageBoxRecorder boxes;
        ModalScript modals;
        modals.queue(connectWith(sqliteFields(second)));
        modals.queue(logInAs("0003"));
        QVERIFY(window.connectDatabase());
        QCOMPARE(modals.seenObjectNames(), QStringList({"connectionDialog", "loginDialog"}));
        QCOMPARE(boxes.count(), 0);
    }
    QVERIFY(window.server() != session.get());
    QCOMPARE(window.server()->operatorCode(), "0003");
    QVERIFY2(window.statusText().contains("second.sqlite") &&
                 window.statusText().contains("0003 王丽华"),
             qPrintable(window.statusText()));
    QCOMPARE(ConnectionSettings::rememberedDatabase(), second);
    QCOMPARE(ConnectionSettings::lastOperator(), "0003");

    // The next start opens it, the login offers the last operator; --database overrides
    // it for one run without changing what is remembered.
    ShellOptions options;
    QVERIFY(ShellOptions::parse({"nelvo-shell"}, options, error));
    QCOMPARE(ShellStartup::startupTarget(options).database, second);
    ShellOptions once;
    QVERIFY(ShellOptions::parse({"nelvo-shell", "--database", first}, once, error));
    QCOMPARE(ShellStartup::startupTarget(once).database, first);

    ModalScript modals;
    QString offered;
    modals.queue([&offered](QDialog& dialog) {
        offered = dialog.findChild<QLineEdit*>("loginCode")->text();
        dialog.findChild<QPushButton*>("loginOk")->click();
        return dialog.result();
    });
    ShellStartup startup;
    QVERIFY(startup.run(options));
    QCOMPARE(offered, "0003");
    QCOMPARE(startup.target.database, second);
    QCOMPARE(startup.operatorCode, "0003");
    QCOMPARE(startup.session->operatorCode(), "0003");
    QCOMPARE(ConnectionSettings::rememberedDatabase(), second);
}

void ConnectionLoginTest::clerksLoginIsItsPairedEmployee()
{
    const QString database = demoPostgresDatabase();
    if (database.isEmpty())
        QSKIP("no PostgreSQL server (run under tools/with-postgres.sh)");
    const QString login = ScratchPostgres::uniqueName("clerk_").toLower();
    QString error;
    QVERIFY2(ScratchPostgres::run(
                 QStringLiteral("create role %1 login in role %2%3")
                     .arg(login, server::PostgresBackend::DefaultClerkRolePrefix, database),
                 error),
             qPrintable(error));
    m_postgresRoles << login;
    ShellOptions options;
    QVERIFY(
        ShellOptions::parse({"nelvo-shell", "--database", uriOf(database, login)}, options, error));

    // Without a pair: told so (on standard error, the only place offscreen), and the shell
    // does not start.
    {
        MessageBoxRecorder boxes;
        ShellStartup startup;
        QTemporaryFile said;
        QVERIFY(said.open());
        std::fflush(stderr);
        const int standardError = ::dup(2);
        ::dup2(said.handle(), 2);
        const bool started = startup.run(options);
        std::fflush(stderr);
        ::dup2(standardError, 2);
        ::close(standardError);
        QVERIFY(!started);
        QCOMPARE(startup.exitStatus, 1);
        QCOMPARE(boxes.count(), 0);
        said.seek(0);
        const QString text = QString::fromUtf8(said.readAll());
        QVERIFY2(text.contains("nelvo-admin login add"), qPrintable(text));
    }
    auto owner = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(uriOf(database), {}, &error));
    QVERIFY2(owner && owner->executeScript(QStringLiteral("insert into tbLoginEmployee (f_login, "
                                                          "f_zybm) values ('%1', '0002')")
                                               .arg(login),
                                           &error),
             qPrintable(error));
    // Paired: the employee is the operator, and no login dialog is shown.
    ModalScript modals;
    ShellStartup startup;
    QVERIFY(startup.run(options));
    QCOMPARE(modals.seenObjectNames(), QStringList());
    QCOMPARE(startup.operatorCode, "0002");
    QCOMPARE(startup.session->operatorCode(), "0002");

    // Nor can the clerk switch to another operator in the window.
    ShellWindow window(startup.session.get(), nullptr, startup.operatorCode);
    MessageBoxRecorder boxes;
    QVERIFY(!window.switchOperator());
    QCOMPARE(modals.seenObjectNames(), QStringList());
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains("0002"), qPrintable(boxes.last().text));
    QCOMPARE(window.server()->operatorCode(), "0002");
}

void ConnectionLoginTest::startupOffersTheDialogWhenTheDatabaseCannotBeOpened_data()
{
    QTest::addColumn<int>("boxAnswer");
    QTest::addColumn<bool>("started");
    QTest::newRow("another database chosen") << platform::IDOK << true;
    QTest::newRow("clerk quits") << platform::IDCANCEL << false;
}

void ConnectionLoginTest::startupOffersTheDialogWhenTheDatabaseCannotBeOpened()
{
    QFETCH(int, boxAnswer);
    QFETCH(bool, started);
    const QString broken = m_folder.filePath("remembered.sqlite");
    QFile out(broken);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, 'y'));
    out.close();
    ConnectionSettings::rememberDatabase(broken);
    const QString good = demoFile("rescue.sqlite");

    MessageBoxRecorder boxes;
    boxes.queueAnswer(boxAnswer);
    ModalScript modals;
    if (started) {
        modals.queue(connectWith(sqliteFields(good)));
        modals.queue(logInAs(server::DemoData::OperatorCode));
    }
    ShellOptions options;
    QString error;
    QVERIFY(ShellOptions::parse({"nelvo-shell"}, options, error));
    ShellStartup startup;
    QCOMPARE(startup.run(options), started);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(broken) && boxes.last().text.contains("这个文件不是数据库"),
             qPrintable(boxes.last().text));
    QCOMPARE(modals.pending(), 0);
    if (!started) {
        QCOMPARE(startup.exitStatus, 1);
        return;
    }
    QCOMPARE(startup.target.database, good);
    QCOMPARE(startup.session->operatorCode(), server::DemoData::OperatorCode);
    QCOMPARE(ConnectionSettings::rememberedDatabase(), good);
}

void ConnectionLoginTest::failureMessagesNeverShowThePassword()
{
    // Nothing listens on port 1; the URI's password must not reach the box.
    ShellOptions options;
    QString error;
    QVERIFY(ShellOptions::parse(
        {"nelvo-shell", "--database", "postgresql://clerk:Hidden%2742@127.0.0.1:1/warehouse"},
        options, error));
    MessageBoxRecorder boxes;
    boxes.queueAnswer(platform::IDCANCEL);
    ModalScript modals;
    ShellStartup startup;
    QVERIFY(!startup.run(options));
    QCOMPARE(startup.exitStatus, 1);
    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.contains("postgresql://clerk@127.0.0.1:1/warehouse"), qPrintable(text));
    QVERIFY2(!text.contains("Hidden"), qPrintable(text));
    QVERIFY(ConnectionSettings::rememberedDatabase().isEmpty());
}

void ConnectionLoginTest::demoMakesTheFileItNames()
{
    // Without --demo a missing file is refused; with it the file is made with the demo.
    const QString path = m_folder.filePath("made-by-demo.sqlite");
    for (const bool demo : {false, true}) {
        QStringList arguments{"nelvo-shell", "--database", path, "--operator", "0001"};
        if (demo)
            arguments << "--demo";
        ShellOptions options;
        QString error;
        QVERIFY2(ShellOptions::parse(arguments, options, error), qPrintable(error));
        MessageBoxRecorder boxes;
        boxes.queueAnswer(platform::IDCANCEL);
        ModalScript modals;
        ShellStartup startup;
        QCOMPARE(startup.run(options), demo);
        QCOMPARE(QFileInfo::exists(path), demo);
    }
    ShellStartup reopened;
    ShellOptions options;
    QString error;
    QVERIFY(ShellOptions::parse({"nelvo-shell", "--database", path, "--operator", "0001"}, options,
                                error));
    QVERIFY(reopened.run(options));
    QCOMPARE(reopened.session->operatorCode(), "0001");
}

void ConnectionLoginTest::screenshotToAnUnwritablePathFails()
{
    const QString binaries = qEnvironmentVariable("NELVO_TEST_BINARY_DIR");
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_folder.filePath("xdg-config"));
    environment.insert("XDG_DATA_HOME", m_folder.filePath("xdg-data"));
    shell.setProcessEnvironment(environment);
    shell.start(binaries + "/bin/nelvo-shell",
                {"--database", demoFile("screenshot.sqlite"), "--operator", "0001", "--module",
                 binaries + "/lib/libnelvo_area.so", "--screenshot",
                 m_folder.filePath("no-such-folder/shot.png")});
    QVERIFY2(shell.waitForFinished(60000), "nelvo-shell did not end");
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QVERIFY(shell.exitCode() != 0);
    QVERIFY2(shell.readAllStandardError().contains("shot.png"), "the failure names the file");
}

void ConnectionLoginTest::helpSpeaksChineseWhateverTheLocale_data()
{
    QTest::addColumn<QString>("language"); // LANG
    QTest::newRow("C") << "C";
    QTest::newRow("en_US") << "en_US.UTF-8";
    QTest::newRow("zh_CN") << "zh_CN.UTF-8";
}

void ConnectionLoginTest::helpSpeaksChineseWhateverTheLocale()
{
    QFETCH(QString, language);
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(name);
    environment.insert("LANG", language);
    shell.setProcessEnvironment(environment);
    shell.start(qEnvironmentVariable("NELVO_TEST_BINARY_DIR") + "/bin/nelvo-shell", {"--help"});
    QVERIFY2(shell.waitForFinished(60000), "nelvo-shell did not end");
    QCOMPARE(shell.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 10, qPrintable(lines.join('\n')));
    // Option names, value names and the names of things stay as they are; nothing else is
    // English. The first line names the program by its path.
    static const QRegularExpression names(QStringLiteral("--?[a-z-]+|postgresql://|SQLite|SQL|Qt"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& line : lines.mid(1)) {
        QString rest = line;
        rest.remove(names);
        QVERIFY2(!rest.contains(word), qPrintable(line));
    }
    QVERIFY2(lines.first().startsWith(QStringLiteral("用法：")), qPrintable(lines.first()));
}

QTEST_MAIN(ConnectionLoginTest)
#include "ConnectionLoginTest.moc"

/*
 * Drives start-up after the command line. run() calls openDatabase() and then logIn(), which ends
 * in reopenFor(); all three share the target, session, operatorCode and exitStatus members.
 * openDatabase picks the target and opens a session, offers the connection dialog when that fails,
 * and loads demo data on --demo or for a newly created file. logIn settles the operator from a
 * PostgreSQL pairing, --operator or the login dialog, then reopens the session when the open one
 * is not that operator's. With --screenshot every modal dialog is rejected at once, so nothing
 * waits for input.
 */
#include "ShellStartup.h"

#include "ConnectionDialog.h"
#include "ConnectionSettings.h"
#include "LoginDialog.h"
#include "OperatorLookup.h"
#include "StartupErrors.h"
#include "platform/MessageBox.h"
#include "server/PrivateFiles.h"

#include <QFileInfo>

DatabaseTarget ShellStartup::startupTarget(const ShellOptions& options)
{
    // An explicit --database is used as given, with the last field false.
    if (!options.defaultDatabase)
        return {options.database, {}, false};
    const QString remembered = ConnectionSettings::rememberedDatabase();
    // The embedded default sets itself up wherever it is named from.
    if (!remembered.isEmpty())
        return {remembered, {}, remembered == ShellOptions::defaultDatabasePath()};
    return {ShellOptions::defaultDatabasePath(), {}, true};
}

bool ShellStartup::run(const ShellOptions& options)
{
    const bool windowless = !options.screenshot.isEmpty();
    if (!windowless)
        return openDatabase(options, false) && logIn(options, false);
    // Nobody answers a dialog while a picture is taken: each one is cancelled at once.
    platform::setModalInterceptor([](QDialog&) { return int(QDialog::Rejected); });
    const bool ok = openDatabase(options, true) && logIn(options, true);
    platform::setModalInterceptor({});
    return ok;
}

bool ShellStartup::openDatabase(const ShellOptions& options, bool windowless)
{
    target = startupTarget(options);
    // --demo replaces every row anyway: a SQLite file it names is made when missing.
    if (options.demo && !server::DataServer::isPostgresUri(target.database))
        target.createSchema = true;
    // The embedded default is created, with the demo warehouse, on first run.
    bool loadDemo = options.demo;
    // Only a missing file gets its folder made and the demo data loaded; an existing default file
    // keeps its rows unless --demo was given.
    if (target.createSchema && !QFileInfo::exists(target.database)) {
        server::makePrivateFolder(QFileInfo(target.database).absolutePath());
        loadDemo = true;
    }
    QString error;
    // The first session opens for --operator's code, which may be empty; logIn may open it again
    // for another code.
    session = openSession(nullptr, target, options.operatorCode, options.sqlTrace, error);
    if (!session) {
        if (windowless) {
            exitStatus = StartupErrors::report(
                error.isEmpty() ? QStringLiteral("数据库服务器要求输入密码") : error, 1, true);
            return false;
        }
        const QString offer = QStringLiteral("\n\n按“确定”选择数据库，按“取消”退出。");
        // With an empty error the message box is skipped and the connection dialog opens at once;
        // Cancel in the box ends with status 1.
        if (!error.isEmpty() &&
            platform::showMessageBox(0, error + offer, QStringLiteral("仓储业务后台"),
                                     platform::MessageBoxButtons::OkCancel,
                                     platform::MessageBoxIcon::Stop) != platform::IDOK) {
            exitStatus = 1;
            return false;
        }
        ConnectionDialog dialog(target.shownName(), options.operatorCode, options.sqlTrace,
                                nullptr);
        if (platform::execModal(dialog) != QDialog::Accepted) {
            exitStatus = 1;
            return false;
        }
        target = dialog.target();
        session = dialog.takeSession();
        // Only a database chosen in the dialog is remembered for the next start.
        ConnectionSettings::rememberDatabase(target.database);
    }
    // Demo data goes into whichever session was finally opened, including one from the connection
    // dialog.
    if (loadDemo && !session->loadDemoData(&error)) {
        exitStatus =
            StartupErrors::report(QStringLiteral("无法写入演示数据：%1").arg(error), 1, windowless);
        return false;
    }
    return true;
}

bool ShellStartup::logIn(const ShellOptions& options, bool windowless)
{
    operatorCode = options.operatorCode;
    // A clerk's PostgreSQL login is the employee the owner paired it with: the trail records
    // that one, whatever code is given, so none is asked.
    const bool clerk = !session->mayCarryForward();
    QString paired;
    QString error;
    switch (OperatorLookup::pairedEmployee(*session.get(), paired, error)) {
    case OperatorLookup::Outcome::Found:
        // A pairing replaces the code for a clerk always, and for anyone else only when no
        // --operator was given.
        if (clerk || operatorCode.isEmpty())
            operatorCode = paired;
        break;
    case OperatorLookup::Outcome::Failed:
        exitStatus = StartupErrors::report(error, 1, windowless);
        return false;
    case OperatorLookup::Outcome::Unknown:
        // Unknown is fine on SQLite or for a non-clerk; a clerk with no pairing on PostgreSQL
        // cannot start.
        if (clerk && session->databaseType() == QLatin1String("POSTGRESQL")) {
            exitStatus = StartupErrors::report(
                QStringLiteral("当前登录没有对应的职员，不能修改数据。\n请由管理员用 "
                               "nelvo-admin login add 登录名 职员编码 配对后再启动。"),
                1, windowless);
            return false;
        }
        break;
    }
    if (!operatorCode.isEmpty())
        return reopenFor(options, windowless);
    if (windowless) {
        // Without a window and without a code, the demo operator is used instead of asking.
        operatorCode = QString::fromLatin1(ShellOptions::DemoOperator);
    } else {
        LoginDialog login(session.get(), ConnectionSettings::lastOperator(), nullptr,
                          options.demo || ShellOptions::isDemoDatabase(target.database));
        if (platform::execModal(login) != QDialog::Accepted) {
            // Cancelling the login is an ordinary end, so the status is 0.
            exitStatus = 0;
            return false;
        }
        operatorCode = login.operatorCode();
        ConnectionSettings::rememberOperator(operatorCode);
    }
    return reopenFor(options, windowless);
}

bool ShellStartup::reopenFor(const ShellOptions& options, bool windowless)
{
    // Codes are compared, so a session already opened for this operator is kept without a second
    // connection.
    if (operatorCode == session->operatorCode())
        return true;
    // The session that was opened for the login becomes the operator's own.
    QString error;
    session = openSession(nullptr, target, operatorCode, options.sqlTrace, error);
    if (!session) {
        // An empty error is reported as cancelled.
        exitStatus = StartupErrors::report(error.isEmpty() ? QStringLiteral("已取消") : error, 1,
                                           windowless);
        return false;
    }
    return true;
}

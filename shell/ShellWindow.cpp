/*
 * Shell main window: module panels in closable tabs, business and system menus and a permanent
 * status label. It holds the session (m_server), the target, and the operator's code and name.
 * openModule hands these to the module's entry point. connectDatabase and switchOperator build a
 * new session and pass it to adoptSession, which replaces them. A timer repaints the status so a
 * changed server node shows, and HostNotificationWindow reports module windows that close so their
 * tabs are removed.
 */
#include "ShellWindow.h"

#include "AuditHistoryDialog.h"
#include "ConnectionDialog.h"
#include "ConnectionSettings.h"
#include "HostNotificationWindow.h"
#include "LoginDialog.h"
#include "ModulePanel.h"
#include "OperatorLookup.h"
#include "PeriodCarryForward.h"
#include "ShellOptions.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

ShellWindow::ShellWindow(server::DataServer* server, const ModuleLibrary* module,
                         QString operatorCode, QWidget* parent)
    : QMainWindow(parent), m_server(server), m_module(module),
      m_operatorCode(std::move(operatorCode)), m_tabs(new QTabWidget(this)),
      m_status(new QLabel(this)), m_notification(new HostNotificationWindow(this))
{
    setObjectName(QStringLiteral("shellWindow"));
    setWindowTitle(QStringLiteral("仓储业务后台"));
    resize(1180, 720);
    // The area window's lists, its transfer buttons between them and the headers stay
    // usable down to this size.
    setMinimumSize(MinimumWidth, MinimumHeight);

    m_tabs->setObjectName(QStringLiteral("moduleTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setTabsClosable(true);
    setCentralWidget(m_tabs);
    // Closing a tab destroys its panel and the module window with it (no notification).
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        QWidget* page = m_tabs->widget(index);
        m_tabs->removeTab(index);
        page->deleteLater();
    });
    // The signal does not say which panel closed, so removeClosedPanels checks every tab.
    connect(m_notification, &HostNotificationWindow::moduleWindowClosed, this,
            &ShellWindow::removeClosedPanels);

    addSystemMenu();
    QMenu* menu = menuBar()->addMenu(QStringLiteral("业务(&B)"));
    QAction* open = menu->addAction(QStringLiteral("打开区域档案与对照"), this, [this] {
        platform::runGuarded(platform::windowHandle(this), [this] { openModule(); });
    });
    open->setObjectName(QStringLiteral("actionOpenArea"));
    QAction* carry = menu->addAction(QStringLiteral("结转到当前月份"), this, [this] {
        platform::runGuarded(platform::windowHandle(this), [this] { carryForward(); });
    });
    carry->setObjectName(QStringLiteral("actionCarryForward"));
    QAction* history = menu->addAction(QStringLiteral("操作历史…"), this, [this] {
        platform::runGuarded(platform::windowHandle(this), [this] { showAuditHistory(); });
    });
    history->setObjectName(QStringLiteral("actionAuditHistory"));

    // A permanent widget: menu hints (temporary messages) never take its place.
    m_status->setObjectName(QStringLiteral("connectionStatus"));
    statusBar()->addPermanentWidget(m_status, 1);
    // The node of a PostgreSQL cluster changes under the session after a failover.
    auto* nodeRefresh = new QTimer(this);
    connect(nodeRefresh, &QTimer::timeout, this, &ShellWindow::showStatus);
    // Polls every NodeRefreshMilliseconds; statusText asks the server for its node each time.
    nodeRefresh->start(NodeRefreshMilliseconds);
    QString error;
    // Only Unknown gets the placeholder; on Failed employeeName leaves m_operatorName empty, so
    // the status shows the code alone.
    if (OperatorLookup::employeeName(*m_server.get(), m_operatorCode, m_operatorName, error) ==
        OperatorLookup::Outcome::Unknown)
        m_operatorName = QStringLiteral("（未知职员）");
    showStatus();
}

ShellWindow::~ShellWindow() = default;

QByteArray ShellWindow::operatorShortString(const QString& operatorCode)
{
    // One length byte followed by the GB18030 bytes, cut to 255 so the length fits: "0001" becomes
    // the byte 4 followed by "0001".
    const QByteArray bytes = platform::encodeGb18030(operatorCode).left(255);
    return char(bytes.size()) + bytes;
}

ModulePanel* ShellWindow::openModule()
{
    // The panel is added and given the session before the module's entry is called, so it is ready
    // when the module uses it.
    auto* panel = new ModulePanel(m_tabs);
    m_tabs->setCurrentIndex(m_tabs->addTab(panel, QStringLiteral("区域档案与对照")));
    panel->setSession(m_server, m_operatorCode);
    // The tooltip is the status at opening time; showStatus only updates the label, not the
    // tooltips.
    m_tabs->setTabToolTip(m_tabs->indexOf(panel), statusText());
    const QByteArray operatorCode = operatorShortString(m_operatorCode);
    m_module->entry()(platform::windowHandle(this), m_notification,
                      reinterpret_cast<const unsigned char*>(operatorCode.constData()), panel,
                      m_server.get());
    // Called after the entry point returns, once the module has made its window.
    panel->adoptModuleWindow();
    return panel;
}

bool ShellWindow::carryForward()
{
    // True only for Moved; any other outcome gives false.
    return PeriodCarryForward::run(*m_server.get(), platform::windowHandle(this)) ==
           PeriodCarryForward::Outcome::Moved;
}

AuditHistoryDialog* ShellWindow::showAuditHistory()
{
    // An open history window is reloaded and brought forward instead of a second one being opened.
    if (m_auditHistory) {
        m_auditHistory->reload();
    } else {
        m_auditHistory = new AuditHistoryDialog(m_server.get(), this);
        m_auditHistory->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_auditHistory->show();
    m_auditHistory->raise();
    m_auditHistory->activateWindow();
    return m_auditHistory;
}

int ShellWindow::panelCount() const
{
    return m_tabs->count();
}

ModulePanel* ShellWindow::panel(int index) const
{
    return qobject_cast<ModulePanel*>(m_tabs->widget(index));
}

void ShellWindow::removeClosedPanels()
{
    // Walks backwards so that removing a tab does not shift the indexes still to be visited.
    for (int index = m_tabs->count() - 1; index >= 0; --index) {
        ModulePanel* page = panel(index);
        // panel() gives null for pages that are not ModulePanels, and those are left alone.
        if (page && page->isModuleClosed()) {
            m_tabs->removeTab(index);
            page->deleteLater();
        }
    }
}

void ShellWindow::addSystemMenu()
{
    QMenu* menu = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    QAction* connectAction = menu->addAction(QStringLiteral("连接数据库(&D)…"), this, [this] {
        platform::runGuarded(platform::windowHandle(this), [this] { connectDatabase(); });
    });
    connectAction->setObjectName(QStringLiteral("actionConnectDatabase"));
    QAction* login = menu->addAction(QStringLiteral("切换操作员(&O)…"), this, [this] {
        platform::runGuarded(platform::windowHandle(this), [this] { switchOperator(); });
    });
    login->setObjectName(QStringLiteral("actionSwitchOperator"));
    menu->addSeparator();
    // Quitting only closes this window, through QWidget::close.
    QAction* quit = menu->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("actionQuit"));
}

void ShellWindow::setConnection(DatabaseTarget target, QString sqlTraceFile)
{
    m_target = std::move(target);
    m_sqlTraceFile = std::move(sqlTraceFile);
    showStatus();
}

QString ShellWindow::statusText() const
{
    // Builds text such as "数据库：POSTGRESQL db    节点：n1    操作员：0001 name"; the node part drops out
    // when the server reports none.
    QString database = m_server->databaseType();
    if (!m_target.database.isEmpty())
        database += QLatin1Char(' ') + m_target.shownName();
    QString operatorText = m_operatorCode;
    if (!m_operatorName.isEmpty())
        operatorText += QLatin1Char(' ') + m_operatorName;
    const QString node = m_server->serverNode();
    const QString nodeText = node.isEmpty() ? QString() : QStringLiteral("    节点：") + node;
    return QStringLiteral("数据库：%1%2    操作员：%3").arg(database, nodeText, operatorText);
}

void ShellWindow::showStatus()
{
    m_status->setText(statusText());
}

void ShellWindow::adoptSession(platform::DispatchRef<server::DataServer> session,
                               QString operatorCode, QString operatorName)
{
    // The history window reads through the session it was opened with.
    delete m_auditHistory;
    m_server = std::move(session);
    m_operatorCode = std::move(operatorCode);
    m_operatorName = std::move(operatorName);
    // Every adopted operator is remembered, so the next login dialog starts with that code.
    ConnectionSettings::rememberOperator(m_operatorCode);
    showStatus();
}

bool ShellWindow::connectDatabase()
{
    ConnectionDialog dialog(m_target.shownName(), m_operatorCode, m_sqlTraceFile, this);
    if (platform::execModal(dialog) != QDialog::Accepted)
        return false;
    DatabaseTarget target = dialog.target();
    platform::DispatchRef<server::DataServer> session = dialog.takeSession();
    // The current operator is tried first on the new database.
    QString code = m_operatorCode;
    QString name;
    QString error;
    // A clerk's PostgreSQL login is the employee the administrator paired it with.
    QString paired;
    // Only a pairing that differs from the code forces a reopen; Unknown or Failed keep the code,
    // and that error is not shown.
    if (OperatorLookup::pairedEmployee(*session.get(), paired, error) ==
            OperatorLookup::Outcome::Found &&
        paired != code) {
        code = paired;
        session = openSession(this, target, code, m_sqlTraceFile, error);
        // Returning here leaves the window on its old session, target and operator.
        if (!session)
            return false;
    }
    // Any outcome but Found, a failed lookup included, sends the operator through the login
    // dialog.
    if (OperatorLookup::employeeName(*session.get(), code, name, error) !=
        OperatorLookup::Outcome::Found) {
        // Operators belong to a database: someone known there logs in.
        LoginDialog login(session.get(), code, this, ShellOptions::isDemoDatabase(target.database));
        if (platform::execModal(login) != QDialog::Accepted)
            return false;
        code = login.operatorCode();
        name = login.operatorName();
        // The session is opened again for the code chosen in the dialog before it is adopted.
        session = openSession(this, target, code, m_sqlTraceFile, error);
        if (!session) {
            if (!error.isEmpty())
                platform::showMessageBox(
                    platform::windowHandle(this), error, QStringLiteral("连接数据库"),
                    platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Stop);
            return false;
        }
    }
    // The target and remembered database change only once a session is in hand; every earlier
    // return leaves the old ones in place.
    m_target = std::move(target);
    ConnectionSettings::rememberDatabase(m_target.database);
    adoptSession(std::move(session), code, name);
    return true;
}

bool ShellWindow::switchOperator()
{
    QString paired;
    QString error;
    // A clerk's session with a pairing cannot switch; anyone else, or a clerk without a pairing,
    // goes on to the login dialog.
    if (!m_server->mayCarryForward() &&
        OperatorLookup::pairedEmployee(*m_server.get(), paired, error) ==
            OperatorLookup::Outcome::Found) {
        platform::showMessageBox(
            platform::windowHandle(this),
            QStringLiteral("这个登录由管理员配对为职员 %1，操作员不能切换。").arg(paired),
            QStringLiteral("切换操作员"), platform::MessageBoxButtons::Ok,
            platform::MessageBoxIcon::Information);
        return false;
    }
    // No code is pre-filled, unlike at start-up.
    LoginDialog login(m_server.get(), QString(), this,
                      ShellOptions::isDemoDatabase(m_target.database));
    if (platform::execModal(login) != QDialog::Accepted)
        return false;
    // Choosing the same operator keeps the session and only refreshes the name.
    if (login.operatorCode() == m_operatorCode) {
        m_operatorName = login.operatorName();
        showStatus();
        return true;
    }
    // The copy replaces m_target only after the new session has opened.
    DatabaseTarget target = m_target;
    auto session = openSession(this, target, login.operatorCode(), m_sqlTraceFile, error);
    if (!session) {
        if (!error.isEmpty())
            platform::showMessageBox(platform::windowHandle(this), error,
                                     QStringLiteral("切换操作员"), platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Stop);
        return false;
    }
    m_target = std::move(target);
    adoptSession(std::move(session), login.operatorCode(), login.operatorName());
    return true;
}

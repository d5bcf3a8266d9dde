/*
 * Builds the connection dialog. Two radio buttons choose between SQLite and PostgreSQL, and each
 * enables its own box of fields, pre-filled from the current target. accept turns the fields into
 * a DatabaseTarget with targetOfFields and opens a session. It keeps the target and the session
 * only when the session opened; otherwise the dialog stays open. PostgreSQL options of the current
 * URI other than host, port, database and user are kept in m_otherOptions and written back into
 * the new URI.
 */
#include "ConnectionDialog.h"

#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Sets the object name and accessible name. The layouts of the boxes reparent the edit later.
QLineEdit* namedEdit(const QString& objectName, const QString& accessibleName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

ConnectionDialog::ConnectionDialog(const QString& current, QString operatorCode,
                                   QString sqlTraceFile, QWidget* parent)
    : QDialog(parent), m_operatorCode(std::move(operatorCode)),
      m_sqlTraceFile(std::move(sqlTraceFile)),
      m_sqlite(new QRadioButton(QStringLiteral("SQLite 数据库文件(&S)"), this)),
      m_postgres(new QRadioButton(QStringLiteral("PostgreSQL 数据库服务器(&P)"), this)),
      m_file(namedEdit(QStringLiteral("connectionFile"), QStringLiteral("数据库文件"), this)),
      m_host(namedEdit(QStringLiteral("connectionHost"), QStringLiteral("主机"), this)),
      m_port(namedEdit(QStringLiteral("connectionPort"), QStringLiteral("端口"), this)),
      m_database(namedEdit(QStringLiteral("connectionDatabase"), QStringLiteral("数据库"), this)),
      m_user(namedEdit(QStringLiteral("connectionUser"), QStringLiteral("用户"), this))
{
    setObjectName(QStringLiteral("connectionDialog"));
    setWindowTitle(QStringLiteral("连接数据库"));
    m_sqlite->setObjectName(QStringLiteral("connectionSqlite"));
    m_postgres->setObjectName(QStringLiteral("connectionPostgres"));
    // One port, or one per host: "5432,5433".
    m_port->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,5}(,[0-9]{1,5})*")), m_port));
    // Must come after the member initializers, because the boxes put the already created edits
    // into their layouts, and showKind needs both boxes.
    m_sqliteBox = sqliteBox();
    m_postgresBox = postgresBox();

    PostgresTarget postgres;
    // Anything that is not a parsable PostgreSQL URI counts as a SQLite path, and the whole text
    // goes into the file field.
    if (server::DataServer::isPostgresUri(current) && PostgresTarget::parse(current, postgres)) {
        m_postgres->setChecked(true);
        m_host->setText(postgres.host);
        m_port->setText(postgres.port);
        m_database->setText(postgres.database);
        m_user->setText(postgres.user);
        m_otherOptions = postgres.otherOptions;
    } else {
        m_sqlite->setChecked(true);
        m_file->setText(current);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("连接"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("connectionConnect"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only m_sqlite is connected. The two radio buttons are exclusive, so switching to either one
    // toggles m_sqlite and this single connection covers both.
    connect(m_sqlite, &QRadioButton::toggled, this, &ConnectionDialog::showKind);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sqlite);
    layout->addWidget(m_sqliteBox);
    layout->addWidget(m_postgres);
    layout->addWidget(m_postgresBox);
    layout->addWidget(buttons);
    // Needed once, because setChecked above ran before the connection existed.
    showKind();
    resize(520, sizeHint().height());
}

QWidget* ConnectionDialog::sqliteBox()
{
    auto* box = new QWidget(this);
    auto* browse = new QPushButton(QStringLiteral("浏览(&B)…"), box);
    browse->setObjectName(QStringLiteral("connectionBrowse"));
    connect(browse, &QPushButton::clicked, this, &ConnectionDialog::browse);
    auto* row = new QHBoxLayout(box);
    // The left margin indents the fields under their radio button.
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(m_file, 1);
    row->addWidget(browse);
    return box;
}

QWidget* ConnectionDialog::postgresBox()
{
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(20, 0, 0, 0);
    form->addRow(QStringLiteral("主机(&H)："), m_host);
    form->addRow(QStringLiteral("端口(&O)："), m_port);
    form->addRow(QStringLiteral("数据库(&D)："), m_database);
    form->addRow(QStringLiteral("用户(&U)："), m_user);
    auto* hint = new QLabel(QStringLiteral("留空的项按 libpq 的设置：环境变量 PGHOST、PGPORT、"
                                           "PGDATABASE、PGUSER 和 PGSERVICE 指定的服务。"
                                           "主备两台服务器时主机和端口用逗号分隔（如 n1,n2 和 "
                                           "5432,5432），连接可写的主服务器。"
                                           "密码在服务器要求时询问（~/.pgpass 中有的不再询问），"
                                           "不会保存。"),
                            box);
    hint->setWordWrap(true);
    form->addRow(hint);
    return box;
}

void ConnectionDialog::showKind()
{
    m_sqliteBox->setEnabled(m_sqlite->isChecked());
    m_postgresBox->setEnabled(m_postgres->isChecked());
}

void ConnectionDialog::browse()
{
    QFileDialog chooser(this, QStringLiteral("选择或新建 SQLite 数据库文件"),
                        QFileInfo(m_file->text()).absolutePath());
    chooser.setObjectName(QStringLiteral("connectionFileChooser"));
    // Save mode lets the user type the name of a file that does not exist yet. Overwrite
    // confirmation is off because picking an existing file only selects it.
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.setNameFilters(
        {QStringLiteral("SQLite 数据库 (*.sqlite *.db)"), QStringLiteral("所有文件 (*)")});
    if (!m_file->text().isEmpty())
        chooser.selectFile(m_file->text());
    if (platform::execModal(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        m_file->setText(chooser.selectedFiles().first());
}

// The PostgreSQL branch always succeeds: empty fields go into the URI as they are, and libpq
// applies its own defaults, as the hint says. A SQLite path becomes absolute, and a missing file
// needs the user's Yes before it is created with the schema.
bool ConnectionDialog::targetOfFields(DatabaseTarget& target)
{
    const platform::WindowHandle owner = platform::windowHandle(this);
    if (m_postgres->isChecked()) {
        PostgresTarget postgres;
        postgres.host = m_host->text().trimmed();
        postgres.port = m_port->text().trimmed();
        postgres.database = m_database->text().trimmed();
        postgres.user = m_user->text().trimmed();
        // The options of the current URI (sslmode, target_session_attrs, ...) are kept.
        postgres.otherOptions = m_otherOptions;
        postgres.preferWritableHost();
        target.database = postgres.uri();
        return true;
    }
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        platform::showMessageBox(owner, QStringLiteral("请选择 SQLite 数据库文件。"), windowTitle(),
                                 platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Exclamation);
        return false;
    }
    target.database = QFileInfo(path).absoluteFilePath();
    // exists() checks the trimmed path, relative paths included, against the same directory that
    // absoluteFilePath resolved it from.
    target.createSchema = !QFileInfo::exists(path);
    if (target.createSchema &&
        platform::showMessageBox(
            owner, QStringLiteral("文件 %1 不存在。要新建一个数据库吗？").arg(target.database),
            windowTitle(), platform::MessageBoxButtons::YesNo,
            platform::MessageBoxIcon::Question) != platform::IDYES)
        return false;
    return true;
}

void ConnectionDialog::accept()
{
    DatabaseTarget target;
    if (!targetOfFields(target))
        return;
    QString error;
    // When this returns no session and an empty error, nothing is shown and the dialog stays open
    // as it is.
    auto session = openSession(this, target, m_operatorCode, m_sqlTraceFile, error);
    if (!session) {
        if (!error.isEmpty())
            platform::showMessageBox(platform::windowHandle(this), error, windowTitle(),
                                     platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Stop);
        return;
    }
    // The target and session are kept only here, after success, so a failed attempt leaves the
    // earlier values.
    m_target = std::move(target);
    m_session = std::move(session);
    QDialog::accept();
}

/*
 * Runs the operator login dialog. The constructor lays out a code field, an optional note and
 * OK/Cancel buttons. accept() looks up the trimmed code through OperatorLookup::employeeName and
 * closes the dialog only when the code is found, keeping the code and name for operatorCode() and
 * operatorName(). Each refusal goes through refuse(), which shows a message box and leaves the
 * dialog open with the field focused and selected for another try. noteText() runs one
 * OperatorLookup::firstEmployees query while the dialog is built, to fill the text under the
 * field.
 */
#include "LoginDialog.h"

#include "OperatorLookup.h"
#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(server::DataServer* server, const QString& code, QWidget* parent,
                         bool demoDatabase)
    : QDialog(parent), m_server(server), m_edit(new QLineEdit(code, this))
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(QStringLiteral("操作员登录"));
    setMinimumWidth(320);

    m_edit->setObjectName(QStringLiteral("loginCode"));
    m_edit->setAccessibleName(QStringLiteral("职员编码"));
    m_edit->setMaxLength(20);
    // With the pre-filled code selected, the first keystroke replaces it.
    m_edit->selectAll();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("职员编码(&C)："), m_edit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("loginOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // noteText queries the database during construction, so m_server must already be usable here;
    // an empty note adds no label at all.
    if (const QString note = noteText(demoDatabase); !note.isEmpty()) {
        auto* label = new QLabel(note, this);
        label->setObjectName(QStringLiteral("loginNote"));
        label->setAccessibleName(QStringLiteral("登录提示"));
        label->setWordWrap(true);
        // Selectable so that the listed codes or the command in the hint can be copied.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    layout->addWidget(buttons);
}

void LoginDialog::accept()
{
    // Trimming makes a code of only spaces count as empty, so it never reaches the server.
    const QString code = m_edit->text().trimmed();
    if (code.isEmpty()) {
        refuse(QStringLiteral("请输入职员编码。"));
        return;
    }
    QString name;
    QString error;
    // Unknown and Failed both refuse and return; only Found falls through to storing the result.
    switch (OperatorLookup::employeeName(*m_server, code, name, error)) {
    case OperatorLookup::Outcome::Unknown:
        refuse(QStringLiteral("职员编码 %1 不存在，请重新输入。").arg(code));
        return;
    case OperatorLookup::Outcome::Failed:
        refuse(QStringLiteral("无法查询职员：%1").arg(error));
        return;
    case OperatorLookup::Outcome::Found:
        break;
    }
    // m_code and m_name are set only here, so a rejected dialog leaves them as they were (empty
    // for a new dialog).
    m_code = code;
    m_name = name;
    QDialog::accept();
}

QString LoginDialog::noteText(bool demoDatabase) const
{
    QList<OperatorLookup::Employee> employees;
    bool more = false;
    QString error;
    // Unreadable: the login itself will say why.
    if (!OperatorLookup::firstEmployees(*m_server, ShownDemoEmployees, employees, more, error))
        return {};
    // A readable but empty employee table gets this hint on any database, demo or not, because no
    // code could ever be accepted.
    if (employees.isEmpty())
        return QStringLiteral("这个数据库还没有职员，无法登录。请由管理员添加职员：\n"
                              "nelvo-admin employees add 编码 姓名");
    // Outside the demo database, employee codes are never listed.
    if (!demoDatabase)
        return {};
    QStringList shown;
    for (const OperatorLookup::Employee& employee : std::as_const(employees))
        shown << employee.code + u' ' + employee.name;
    // With ShownDemoEmployees at 5 and seven employees, firstEmployees returns five with more set,
    // so the note lists five "code name" pairs joined by a full-width comma and ends in an
    // ellipsis.
    return QStringLiteral("演示数据库的职员编码：%1%2")
        .arg(shown.join(QStringLiteral("，")), more ? QStringLiteral("……") : QString());
}

void LoginDialog::refuse(const QString& message)
{
    platform::showMessageBox(platform::windowHandle(this), message, QStringLiteral("登录"),
                             platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Exclamation);
    m_edit->setFocus();
    m_edit->selectAll();
}

#pragma once

#include <QDialog>

class QLineEdit;

namespace server {
class DataServer;
}

// Asks for the operator's employee code and accepts only a code GetEmployeeName knows;
// an unknown code is refused in a message box and may be typed again. A note under the
// field says how to add an employee when the database has none, and on the demo database
// names its employees (demo data, no secret).
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // server (any session on the database) must outlive the dialog; code is pre-filled;
    // demoDatabase: the database holds the demo warehouse.
    LoginDialog(server::DataServer* server, const QString& code, QWidget* parent,
                bool demoDatabase = false);

    // Employees the note names on the demo database, at most.
    static constexpr int ShownDemoEmployees = 5;

    // The accepted operator.
    QString operatorCode() const { return m_code; }
    QString operatorName() const { return m_name; }

    // Checks the typed code; closes only when it is known.
    void accept() override;

private:
    void refuse(const QString& message);
    // The note under the field; empty when there is nothing to say.
    QString noteText(bool demoDatabase) const;

    server::DataServer* m_server;
    QLineEdit* m_edit;
    QString m_code;
    QString m_name;
};

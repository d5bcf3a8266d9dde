#pragma once

#include <QList>
#include <QString>

namespace server {
class DataServer;
}

// Finds an employee's name through the data server's GetEmployeeName, as the module does.
namespace OperatorLookup {

enum class Outcome { Found, Unknown, Failed };

// Found with name set; Unknown when no employee has code; Failed with error (the
// database's text) when the question could not be answered.
Outcome employeeName(server::DataServer& server, const QString& code, QString& name,
                     QString& error);

// The employee the owner paired the connection's PostgreSQL login with (nelvo-admin login):
// Found with code set; Unknown when the login has none or the database is SQLite; Failed
// with error when the question could not be answered.
Outcome pairedEmployee(server::DataServer& server, QString& code, QString& error);

struct Employee {
    QString code;
    QString name;
};

// The first limit employees by code, and whether there are more. False with error when
// the table could not be read.
bool firstEmployees(server::DataServer& server, int limit, QList<Employee>& employees, bool& more,
                    QString& error);

} // namespace OperatorLookup

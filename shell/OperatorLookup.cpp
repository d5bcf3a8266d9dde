/*
 * Answers three questions about operators through the data server: an employee's name by code, the
 * employee paired with the current PostgreSQL login, and the first employees by code. Each call
 * packs its input into DispatchArguments, invokes one CoorDisp method and reads the answer from a
 * by-reference Variant. When invoke returns false, that Variant holds an array of messages; when
 * it returns true, it holds a packet that decodePacket turns into a DataTable. Exceptions from
 * invoke or decodePacket become Failed or false with the exception's text, so callers only handle
 * outcomes and error strings.
 */
#include "OperatorLookup.h"

#include "platform/CoorDisp.h"
#include "platform/DataPacket.h"
#include "platform/Error.h"
#include "server/DataServer.h"

namespace OperatorLookup {

namespace {

// Joins an array of message variants into lines; a value that is not an array gives an empty
// string.
QString payloadText(const platform::Variant& value)
{
    QStringList messages;
    if (value.isArray())
        for (const platform::Variant& message : value.elements())
            messages << message.toText();
    return messages.join(QLatin1Char('\n'));
}

} // namespace

Outcome employeeName(server::DataServer& server, const QString& code, QString& name, QString& error)
{
    // The same variant carries the code in and, passed by reference, the result packet or the
    // error messages out.
    platform::Variant value(code);
    platform::DispatchArguments arguments{platform::DispatchArgument::byValue(int32_t(1)),
                                          platform::DispatchArgument::byRef(value)};
    try {
        if (!server.invoke(platform::CoorDisp::GetEmployeeName, arguments).toBool()) {
            error = payloadText(value);
            return Outcome::Failed;
        }
        const platform::DataTable table = platform::decodePacket(value.bytes());
        // No row, an empty first row or a NULL first column all count as an unknown code rather
        // than a failure.
        if (table.rows.isEmpty() || table.rows.first().isEmpty() ||
            table.rows.first().first().isNull())
            return Outcome::Unknown;
        // name is written only on Found, so on Unknown or Failed the caller's string keeps its
        // earlier value.
        name = table.rows.first().first().toText();
        return Outcome::Found;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        return Outcome::Failed;
    }
}

Outcome pairedEmployee(server::DataServer& server, QString& code, QString& error)
{
    // Any database type other than PostgreSQL answers Unknown without sending a query.
    if (server.databaseType() != QLatin1String("POSTGRESQL"))
        return Outcome::Unknown;
    platform::Variant data;
    platform::DispatchArguments arguments{
        platform::DispatchArgument::byValue(
            QStringLiteral("select f_zybm from tbLoginEmployee where f_login = session_user")),
        platform::DispatchArgument::byRef(data)};
    try {
        if (!server.invoke(platform::CoorDisp::QueryData, arguments).toBool()) {
            QStringList messages;
            if (data.isArray())
                for (const platform::Variant& message : data.elements())
                    messages << message.toText();
            error = messages.join(QLatin1Char('\n'));
            return Outcome::Failed;
        }
        const platform::DataTable table = platform::decodePacket(data.bytes());
        // The first column of the first row is the paired employee code; no row or a NULL value
        // means the login has no pairing.
        if (table.rows.isEmpty() || table.rows.first().first().isNull())
            return Outcome::Unknown;
        code = table.rows.first().first().toText();
        return Outcome::Found;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        return Outcome::Failed;
    }
}

bool firstEmployees(server::DataServer& server, int limit, QList<Employee>& employees, bool& more,
                    QString& error)
{
    // One row more than asked tells whether there are more.
    platform::Variant data;
    // Asking for limit + 1 rows: with limit 5, up to six rows come back, five are kept and a sixth
    // only sets more.
    platform::DispatchArguments arguments{
        platform::DispatchArgument::byValue(
            QStringLiteral("select f_zybm, f_zymc from tbZyda order by f_zybm limit %1")
                .arg(limit + 1)),
        platform::DispatchArgument::byRef(data)};
    try {
        if (!server.invoke(platform::CoorDisp::QueryData, arguments).toBool()) {
            error = payloadText(data);
            return false;
        }
        const platform::DataTable table = platform::decodePacket(data.bytes());
        // The list is cleared only after a successful decode, so on failure employees keep
        // whatever they held before.
        employees.clear();
        for (const auto& row : table.rows) {
            // Stops once limit employees are kept, so the extra row is never appended.
            if (employees.size() == limit)
                break;
            employees.append({row.value(0).toText(), row.value(1).toText()});
        }
        // more is true only when the server returned that extra row.
        more = table.rows.size() > limit;
        return true;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
}

} // namespace OperatorLookup

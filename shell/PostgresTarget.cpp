#include "PostgresTarget.h"

#include "server/DataServer.h"

#include <QUrl>
#include <algorithm>
#include <libpq-fe.h>

namespace {

QString encoded(const QString& part)
{
    // toPercentEncoding yields only ASCII bytes, so Latin-1 decoding loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

QString PostgresTarget::uri() const
{
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + QLatin1Char('@');
    // Several hosts (and ports) in libpq's form: "h1:p1,h2:p2"; one port serves every host.
    const QStringList hosts = host.split(QLatin1Char(','));
    const QStringList ports = port.isEmpty() ? QStringList() : port.split(QLatin1Char(','));
    QStringList addresses;
    // Runs over the longer list, repeating a single host or single port for every entry: host
    // "a,b" with port "5432" gives "a:5432,b:5432"; host "a" with port "5432,5433" gives
    // "a:5432,a:5433".
    for (qsizetype index = 0; index < std::max(hosts.size(), ports.size()); ++index) {
        QString address = encoded(hosts.value(index, hosts.size() == 1 ? hosts[0] : QString()));
        const QString hostPort = ports.value(index, ports.size() == 1 ? ports.value(0) : QString());
        // An empty port, including when no port was given at all, leaves the address without a
        // colon.
        if (!hostPort.isEmpty())
            address += QLatin1Char(':') + encoded(hostPort);
        addresses << address;
    }
    text += addresses.join(QLatin1Char(','));
    text += QLatin1Char('/') + encoded(database);
    QStringList query;
    for (const auto& [key, value] : otherOptions)
        query << encoded(key) + QLatin1Char('=') + encoded(value);
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return text;
}

bool PostgresTarget::parse(const QString& connection, PostgresTarget& target)
{
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), &message);
    // The error text is not used and is freed at once.
    PQfreemem(message);
    if (!options)
        return false;
    // target is reset only after libpq has read the text, so a failed parse leaves it untouched.
    target = {};
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        // Keywords libpq knows but the text does not set have a null val and are skipped.
        if (!option->val)
            continue;
        const QString key = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (key == QLatin1String("host"))
            target.host = value;
        else if (key == QLatin1String("port"))
            target.port = value;
        else if (key == QLatin1String("dbname"))
            target.database = value;
        else if (key == QLatin1String("user"))
            target.user = value;
        else if (key != QLatin1String("password"))
            target.otherOptions.append({key, value});
    }
    PQconninfoFree(options);
    return true;
}

bool PostgresTarget::hasSeveralHosts() const
{
    return host.contains(QLatin1Char(','));
}

void PostgresTarget::preferWritableHost()
{
    const QString key = QStringLiteral("target_session_attrs");
    // With one host there is no standby to avoid, so nothing is added.
    if (!hasSeveralHosts())
        return;
    // A target_session_attrs already present is kept as given.
    for (const auto& option : std::as_const(otherOptions))
        if (option.first == key)
            return;
    otherOptions.append({key, QStringLiteral("read-write")});
}

QString databaseWithoutPassword(const QString& database)
{
    if (!server::DataServer::isPostgresUri(database))
        return database;
    PostgresTarget target;
    // Falls back to the bare scheme so that an unreadable text, which may still hold a password,
    // is never returned.
    return PostgresTarget::parse(database, target) ? target.uri() : QStringLiteral("postgresql://");
}

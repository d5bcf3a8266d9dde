/*
 * Stores and reads the remembered database and the last operator code in the application's
 * QSettings. Each write syncs the file and then restricts it to its owner, and the database is
 * stored without its password.
 */
#include "ConnectionSettings.h"

#include "PostgresTarget.h"
#include "server/PrivateFiles.h"

#include <QSettings>

namespace {

const QString DatabaseKey = QStringLiteral("connection/database");
const QString OperatorKey = QStringLiteral("connection/operator");

// Writes a setting, in a file and folder that only this user may read.
void remember(const QString& key, const QString& value)
{
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
    server::restrictToOwner(settings.fileName());
}

} // namespace

namespace ConnectionSettings {

QString rememberedDatabase()
{
    // An empty string when nothing was ever remembered.
    return QSettings().value(DatabaseKey).toString();
}

void rememberDatabase(const QString& database)
{
    remember(DatabaseKey, databaseWithoutPassword(database));
}

QString lastOperator()
{
    return QSettings().value(OperatorKey).toString();
}

void rememberOperator(const QString& code)
{
    remember(OperatorKey, code);
}

} // namespace ConnectionSettings

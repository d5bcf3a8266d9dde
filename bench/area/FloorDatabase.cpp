/*
 * Chooses the floor's client by the address: a PostgreSQL URI opens libpq, and anything else opens
 * a SQLite file.
 */
#include "FloorDatabase.h"

#include "server/DataServer.h"

std::unique_ptr<FloorDatabase> FloorDatabase::open(const QString& database, bool withTrail)
{
    return server::DataServer::isPostgresUri(database) ? openPostgresFloor(database, withTrail)
                                                       : openSqliteFloor(database, withTrail);
}

#pragma once

#include <QString>

// The benchmark's warehouse: storageAreas storage areas S000000..., storageAreas / 5 areas
// A000000... (kinds PICK, PUT, MPICK in turn) and the first half of the storage areas
// mapped to the first area, A000000 (PICK). The schema and the demo parameters come from
// the data server with the database's trail in place; the warehouse's rows are added
// unrecorded (they are the state the benchmark starts from, not a batch of its own).
namespace AreaBenchDatabase {

inline const QString BusyAreaText = QStringLiteral("A000000 区域0");

// Builds the warehouse in database: a SQLite file path (created) or the URI of an empty
// PostgreSQL database. False with error set.
bool build(const QString& database, int storageAreas, QString& error);

// Drops the trail's triggers of database, found in its catalogue (by name, or by writing
// the trail), so that its changes are no longer recorded: the no-trail floor's copy. False
// with error set when there were none or they could not be dropped.
bool dropTrail(const QString& database, QString& error);

} // namespace AreaBenchDatabase

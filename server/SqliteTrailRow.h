#pragma once

#include <QByteArray>
#include <QList>

struct sqlite3_value;

namespace server {

// A row of a recorded table as the trail keeps it: the JSON object of its columns'
// values, each read as text (as a cast to text reads it), null for NULL.
class SqliteTrailRow {
public:
    // The shape of the recorded table named table (any case), or nullptr. Lives as long as
    // the program.
    static const SqliteTrailRow* find(const QByteArray& table);

    int columnCount() const { return int(m_columns.size()); }
    // {"column":"value", ...} from one value per column, in the table's column order.
    QByteArray json(sqlite3_value** values) const;

private:
    QList<QByteArray> m_columns; // the JSON object's names, quoted
};

} // namespace server

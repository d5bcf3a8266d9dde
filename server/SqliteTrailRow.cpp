/*
 * Turns a row of one of four trail tables into the trail's JSON object. The first call to find
 * builds, once, each table's column names as quoted JSON keys with a trailing colon, and find
 * returns a pointer into that static hash, or null for any other table. json then pairs those keys
 * in order with the SQLite values.
 */
#include "SqliteTrailRow.h"

#include "TrailTables.h"

#include <QHash>
#include <sqlite3.h>

namespace server {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the rest as it is
// (the escapes SQLite's json_object writes).
void appendString(QByteArray& json, const char* text, int size)
{
    static const char hex[] = "0123456789abcdef";
    json += '"';
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
}

} // namespace

const SqliteTrailRow* SqliteTrailRow::find(const QByteArray& table)
{
    static const QHash<QByteArray, SqliteTrailRow> shapes = [] {
        QHash<QByteArray, SqliteTrailRow> made;
        for (const char* name : {"tbqyda", "tbccqyda", "tbqydz", "tbkjqj"}) {
            const TrailTable* recorded = TrailTable::find(QString::fromLatin1(name));
            SqliteTrailRow shape;
            for (const QString& column : recorded->columns) {
                QByteArray quoted;
                const QByteArray utf8 = column.toUtf8();
                appendString(quoted, utf8.constData(), int(utf8.size()));
                shape.m_columns << quoted + ':';
            }
            made.insert(name, shape);
        }
        return made;
    }();
    // The keys are lower case, so the lookup ignores the case of the table name.
    const auto found = shapes.constFind(table.toLower());
    return found == shapes.constEnd() ? nullptr : &*found;
}

QByteArray SqliteTrailRow::json(sqlite3_value** values) const
{
    QByteArray json;
    json.reserve(128);
    json += '{';
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        if (column > 0)
            json += ',';
        json += m_columns[column];
        // values must hold one entry per column, in the table's column order.
        sqlite3_value* value = values[column];
        if (sqlite3_value_type(value) == SQLITE_NULL) {
            json += "null";
            continue;
        }
        // Numbers are written as strings of SQLite's text for them, so 3 becomes "3".
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        appendString(json, text, sqlite3_value_bytes(value));
    }
    json += '}';
    return json;
}

} // namespace server

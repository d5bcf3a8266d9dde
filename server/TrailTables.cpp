/*
 * Holds the fixed list of recorded tables, each with its columns and the columns that make up its
 * key, and answers lookups by name and key questions about rows held as JSON objects. find scans
 * the list without regard to case and returns a pointer into a function-local static array, so the
 * pointer stays valid for the rest of the program.
 */
#include "TrailTables.h"

#include <array>

namespace server {

namespace {

const std::array<TrailTable, 5>& tables()
{
    // Built once, on the first call. The array's size must equal the number of entries written
    // here.
    static const std::array<TrailTable, 5> recorded = {{
        {QStringLiteral("tbQyda"),
         {QStringLiteral("f_qybm"), QStringLiteral("f_qymc"), QStringLiteral("f_qylx")},
         {QStringLiteral("f_qybm")}},
        {QStringLiteral("tbCCQyda"),
         {QStringLiteral("f_ccqybm"), QStringLiteral("f_ccqymc")},
         {QStringLiteral("f_ccqybm")}},
        {QStringLiteral("tbqydz"),
         {QStringLiteral("f_qylx"), QStringLiteral("f_qybm"), QStringLiteral("f_ccqybm")},
         {QStringLiteral("f_qylx"), QStringLiteral("f_ccqybm")}},
        {QStringLiteral("tbKjqj"), {QStringLiteral("f_dqny")}, {QStringLiteral("f_dqny")}},
        {QStringLiteral("tbZyda"),
         {QStringLiteral("f_zybm"), QStringLiteral("f_zymc")},
         {QStringLiteral("f_zybm")}},
    }};
    return recorded;
}

} // namespace

const TrailTable* TrailTable::find(const QString& name)
{
    for (const TrailTable& table : tables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// With no key columns this is always true. A key column missing from both rows reads as undefined
// on each side and counts as equal.
bool TrailTable::sameKey(const QJsonObject& a, const QJsonObject& b) const
{
    for (const QString& column : keyColumns)
        if (a.value(column) != b.value(column))
            return false;
    return true;
}

// For tbqydz, a row with f_qylx "1" and f_ccqybm "A" gives "1/A". A key value that is not a JSON
// string, such as a number, adds an empty part.
QString TrailTable::keyText(const QJsonObject& row) const
{
    QStringList parts;
    for (const QString& column : keyColumns)
        parts << row.value(column).toString();
    return parts.join(QLatin1Char('/'));
}

} // namespace server

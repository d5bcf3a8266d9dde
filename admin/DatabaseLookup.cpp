/*
 * Answers import checks with queries limited to the codes given. Each function builds an in (...)
 * list with sqlLiteralList, runs it in the caller's work transaction and fills a hash or set from
 * the rows. Stored kinds are turned into the area window's keys through areaTypeFromStoredValue,
 * so they compare with the import's kinds. mappingKindSpellings supplies the spellings that
 * mappedAreas matches on.
 */
#include "DatabaseLookup.h"

#include "AdminTable.h"
#include "ImportKeys.h"
#include "area/AreaModel.h"
#include "server/WorkTransaction.h"

namespace admin::DatabaseLookup {

namespace {

// The kind a stored value stands for in the area window (upper-cased key), or the value
// itself when it is none of the three.
QString kindOfStoredValue(const platform::Variant& stored)
{
    // A null kind becomes empty text, and a kind that is none of the three comes back unchanged,
    // so it still appears in messages.
    const QString text = stored.isNull() ? QString() : stored.toText();
    const std::optional<AreaType> type = areaTypeFromStoredValue(text);
    return type ? areaTypeKey(*type) : text;
}

} // namespace

bool areaKinds(server::WorkTransaction& work, const QStringList& codes,
               QHash<QString, QString>& kinds, QString& error)
{
    kinds.clear();
    // An empty list answers at once with an empty result, and no query is run.
    if (codes.isEmpty())
        return true;
    platform::DataTable rows;
    if (!work.query(QStringLiteral("select f_qybm, f_qylx from tbQyda where f_qybm in (%1)")
                        .arg(sqlLiteralList(codes)),
                    rows, &error))
        return false;
    for (const QList<platform::Variant>& row : std::as_const(rows.rows))
        kinds.insert(row[0].toText(), kindOfStoredValue(row[1]));
    return true;
}

namespace {

// The codes of codes that column of table holds.
bool existingCodes(server::WorkTransaction& work, const char* table, const char* column,
                   const QStringList& codes, QSet<QString>& found, QString& error)
{
    found.clear();
    if (codes.isEmpty())
        return true;
    platform::DataTable rows;
    // %1 appears twice, so one column is both selected and filtered; e.g. select f_zybm from
    // tbZyda where f_zybm in (...).
    if (!work.query(QStringLiteral("select %1 from %2 where %1 in (%3)")
                        .arg(QLatin1String(column), QLatin1String(table), sqlLiteralList(codes)),
                    rows, &error))
        return false;
    for (const QList<platform::Variant>& row : std::as_const(rows.rows))
        found.insert(row[0].toText());
    return true;
}

} // namespace

bool storageAreas(server::WorkTransaction& work, const QStringList& codes, QSet<QString>& found,
                  QString& error)
{
    return existingCodes(work, "tbCCQyda", "f_ccqybm", codes, found, error);
}

bool employees(server::WorkTransaction& work, const QStringList& codes, QSet<QString>& found,
               QString& error)
{
    return existingCodes(work, "tbZyda", "f_zybm", codes, found, error);
}

bool mappingKindSpellings(server::WorkTransaction& work, QStringList& spellings, QString& error)
{
    platform::DataTable rows;
    if (!work.query(QStringLiteral("select distinct f_qylx from tbqydz"), rows, &error))
        return false;
    // The window's own keys come first, then every other stored spelling once each; e.g. with pick
    // stored beside PICK, the list gains pick.
    spellings = areaKindKeys();
    for (const QList<platform::Variant>& row : std::as_const(rows.rows)) {
        if (!spellings.contains(row[0].toText()))
            spellings << row[0].toText();
    }
    return true;
}

bool mappedAreas(server::WorkTransaction& work, const QStringList& kindSpellings,
                 const QStringList& storageAreaCodes, QHash<QString, QString>& areas,
                 QString& error)
{
    areas.clear();
    if (storageAreaCodes.isEmpty())
        return true;
    platform::DataTable rows;
    if (!work.query(QStringLiteral("select f_qylx, f_qybm, f_ccqybm from tbqydz "
                                   "where f_qylx in (%1) and f_ccqybm in (%2)")
                        .arg(sqlLiteralList(kindSpellings), sqlLiteralList(storageAreaCodes)),
                    rows, &error))
        return false;
    for (const QList<platform::Variant>& row : std::as_const(rows.rows))
        areas.insert(mappingKey(kindOfStoredValue(row[0]), row[2].toText()), row[1].toText());
    return true;
}

} // namespace admin::DatabaseLookup

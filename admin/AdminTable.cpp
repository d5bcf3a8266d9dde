/*
 * Maps each AdminTable to its command-line word, message noun, database table, columns and sort
 * key, and builds multi-row SQL insert text for rows of one table. insertStatements works in two
 * passes: it counts the exact length of the result, then fills a text of that size in place
 * through TextWriter, using the same head, separators and quote doubling in both passes. The two
 * passes must stay in step; the closing assertion checks that the writer ended exactly at the
 * counted size.
 */
#include "AdminTable.h"

#include "AdminText.h"
#include "area/AreaModel.h"

#include <algorithm>

namespace admin {

// Exact, case-sensitive match; any other word gives nullopt and parseTableAndFile's unknown-table
// error.
std::optional<AdminTable> adminTableFromWord(const QString& word)
{
    if (word == QLatin1String("areas"))
        return AdminTable::Areas;
    if (word == QLatin1String("storage-areas"))
        return AdminTable::StorageAreas;
    if (word == QLatin1String("mappings"))
        return AdminTable::Mappings;
    if (word == QLatin1String("employees"))
        return AdminTable::Employees;
    return std::nullopt;
}

// Mappings leaves the switch and is served by the last return, as is any value not listed in the
// cases.
QString adminTableRowNoun(AdminTable table, bool plural)
{
    switch (table) {
    case AdminTable::Areas:
        return plural ? AdminText::tr("areas") : AdminText::tr("area");
    case AdminTable::StorageAreas:
        return plural ? AdminText::tr("storage areas") : AdminText::tr("storage area");
    case AdminTable::Employees:
        return plural ? AdminText::tr("employees") : AdminText::tr("employee");
    case AdminTable::Mappings:
        break;
    }
    return plural ? AdminText::tr("mappings") : AdminText::tr("mapping");
}

QString adminTableSqlName(AdminTable table)
{
    switch (table) {
    case AdminTable::Areas:
        return QStringLiteral("tbQyda");
    case AdminTable::StorageAreas:
        return QStringLiteral("tbCCQyda");
    case AdminTable::Employees:
        return QStringLiteral("tbZyda");
    case AdminTable::Mappings:
        break;
    }
    return QStringLiteral("tbqydz");
}

// This order is both the CSV column order and the order insertStatements expects the values of
// each row in.
QStringList adminTableColumns(AdminTable table)
{
    switch (table) {
    case AdminTable::Areas:
        return {QStringLiteral("f_qybm"), QStringLiteral("f_qymc"), QStringLiteral("f_qylx")};
    case AdminTable::StorageAreas:
        return {QStringLiteral("f_ccqybm"), QStringLiteral("f_ccqymc")};
    case AdminTable::Employees:
        return {QStringLiteral("f_zybm"), QStringLiteral("f_zymc")};
    case AdminTable::Mappings:
        break;
    }
    return {QStringLiteral("f_qylx"), QStringLiteral("f_qybm"), QStringLiteral("f_ccqybm")};
}

QList<int> adminTableSortColumns(AdminTable table)
{
    // Areas, storage areas and employees by code; mappings by kind, area and storage area.
    return table == AdminTable::Mappings ? QList<int>{0, 1, 2} : QList<int>{0};
}

namespace {

// Writes texts one after another into a text sized in advance.
class TextWriter {
public:
    // The text must already have its final size; the writer has no bounds check, so the caller's
    // count must be exact.
    explicit TextWriter(QString& text) : m_out(reinterpret_cast<char16_t*>(text.data())) {}
    void put(QStringView part)
    {
        std::copy(part.utf16(), part.utf16() + part.size(), m_out);
        m_out += part.size();
    }
    void put(char16_t c) { *m_out++ = c; }
    // value with each single quote doubled, as EscapeSqlLiteral gives it
    void putEscaped(QStringView value)
    {
        // Each quote becomes two, so "it's" is written as it''s, 5 characters for 4.
        for (const QChar c : value) {
            if (c == u'\'')
                *m_out++ = u'\'';
            *m_out++ = c.unicode();
        }
    }

    const char16_t* end() const { return m_out; }

private:
    char16_t* m_out;
};

} // namespace

// rowsPerStatement must be above zero, since it divides in the modulo; empty rows give an empty
// text.
QString insertStatements(AdminTable table, const QList<QStringList>& rows, int rowsPerStatement)
{
    const QString head =
        QStringLiteral("insert into %1 (%2) values\n")
            .arg(adminTableSqlName(table), adminTableColumns(table).join(QLatin1String(", ")));
    const QStringView rowBreak = u",\n", valueBreak = u", ", statementEnd = u";\n";
    // A batch of 100,000 rows is megabytes: its exact size is counted first and the text
    // written in place, with no temporary text per value.
    qsizetype size = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Per row: the head when a statement starts, else ",\n" after the previous row, plus 2 for
        // the parentheses. With 3 rows and rowsPerStatement 2, rows 0 and 2 start with the head,
        // row 1 with ",\n", and ";\n" follows rows 1 and 2.
        size += (i % rowsPerStatement == 0 ? head.size() : rowBreak.size()) + 2;
        const QStringList& values = rows.at(i);
        for (qsizetype column = 0; column < values.size(); ++column)
            size += (column > 0 ? valueBreak.size() : 0) + 2 + values.at(column).size() +
                    values.at(column).count(u'\'');
        if ((i + 1) % rowsPerStatement == 0 || i + 1 == rows.size())
            size += statementEnd.size();
    }
    // Left uninitialized because the loop below writes every character.
    QString text(size, Qt::Uninitialized);
    TextWriter out(text);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        out.put(i % rowsPerStatement == 0 ? QStringView(head) : rowBreak);
        out.put(u'(');
        const QStringList& values = rows.at(i);
        for (qsizetype column = 0; column < values.size(); ++column) {
            if (column > 0)
                out.put(valueBreak);
            out.put(u'\'');
            out.putEscaped(values.at(column));
            out.put(u'\'');
        }
        out.put(u')');
        if ((i + 1) % rowsPerStatement == 0 || i + 1 == rows.size())
            out.put(statementEnd);
    }
    // Checked only in debug builds.
    Q_ASSERT(out.end() == reinterpret_cast<const char16_t*>(text.constData()) + size);
    return text;
}

// One key per type via areaTypeKey, in the order of AllAreaTypes.
QStringList areaKindKeys()
{
    QStringList keys;
    for (AreaType type : AllAreaTypes)
        keys << areaTypeKey(type);
    return keys;
}

} // namespace admin

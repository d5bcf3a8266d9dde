/*
 * Writes one admin table as CSV to a file or to standard output. run first refuses a target that
 * is the database or one of its files, then selects every column, optionally only rows of one area
 * kind. It sorts the rows in memory by the table's sort columns and checks each row with the
 * import's rules at the line it will occupy. The text is then encoded and written, to a file
 * through QSaveFile. With strict, any row that import would refuse stops the export before
 * anything is written; without it the export is written and a warning follows.
 */
#include "Exporter.h"

#include "AdminText.h"
#include "Console.h"
#include "CsvWriter.h"
#include "ExitStatus.h"
#include "IssueReport.h"
#include "RowValidator.h"
#include "SameFile.h"
#include "ServerSession.h"
#include "area/AreaModel.h"

#include <QSaveFile>
#include <algorithm>

namespace admin {

// Columns follow adminTableColumns order. With kind "X", the filter is where upper(f_qylx) = 'X';
// only the stored value is uppercased, and the kind is escaped as a literal.
QString Exporter::selectText(AdminTable table, const QString& kind)
{
    QString text =
        QStringLiteral("select %1 from %2")
            .arg(adminTableColumns(table).join(QLatin1String(", ")), adminTableSqlName(table));
    // The window shows a stored kind under its root ignoring letter case; so does the filter.
    if (!kind.isEmpty())
        text += QStringLiteral(" where upper(f_qylx) = '%1'").arg(EscapeSqlLiteral(kind));
    return text;
}

int Exporter::run(const ExportRequest& request)
{
    // "-" means standard output. The database-file check applies only to a named file, and only
    // when the database's file is known.
    const bool toOutput = request.file == QLatin1String("-");
    if (!toOutput && !request.databaseFile.isEmpty() &&
        isDatabaseFile(request.file, request.databaseFile)) {
        m_console.warn(AdminText::tr("%1 is the database itself (or one of its files); "
                                     "nothing written")
                           .arg(request.file));
        return ExitUsage;
    }
    platform::ClientDataset rows;
    QString error;
    if (!m_session.query(selectText(request.table, request.kind), rows, error)) {
        m_console.warn(AdminText::tr("cannot read the database: %1").arg(error));
        return ExitUsage;
    }
    const QStringList columns = adminTableColumns(request.table);
    // NULL and an empty string both become empty text, so nulls remembers which fields were NULL
    // for the messages below.
    struct Record {
        QStringList values;
        QList<bool> nulls;
    };
    QList<Record> records;
    records.reserve(rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        Record record;
        for (const QString& column : columns) {
            const platform::Variant value = rows.fieldValue(column);
            record.values << (value.isNull() ? QString() : value.toText());
            record.nulls << value.isNull();
        }
        records << record;
    }
    // Sorted here, not by the database, so that both backends give the same file.
    const QList<int> key = adminTableSortColumns(request.table);
    // Compares the key columns in order with QString::compare, which is case-sensitive. Ties on
    // every key return false, as a strict ordering needs. std::sort is not stable, so rows equal
    // on all keys may come out in any order.
    std::sort(records.begin(), records.end(), [&key](const Record& a, const Record& b) {
        for (int column : key) {
            const int order = QString::compare(a.values.at(column), b.values.at(column));
            if (order != 0)
                return order < 0;
        }
        return false;
    });

    // Each row is checked by the rules of import, at the line it gets in the file.
    const QString shownFile = toOutput ? AdminText::tr("standard output") : request.file;
    IssueReport report(m_console, shownFile);
    QString text = CsvWriter::record(columns);
    int line = 2;
    for (const Record& record : std::as_const(records)) {
        QList<RowIssue> issues;
        RowValidator::checkValues(request.table, record.values, line, issues);
        for (RowIssue& issue : issues) {
            const qsizetype column = columns.indexOf(issue.column);
            // The validator saw an empty string for a NULL, so its reason is replaced by one
            // naming the NULL.
            if (column >= 0 && record.nulls.value(column))
                issue.reason = AdminText::tr("NULL, written as an empty field");
            issue.reason += AdminText::tr(" (%1 %2); import refuses it")
                                .arg(adminTableRowNoun(request.table, false),
                                     rowKey(request.table, record.values));
        }
        report.add(issues);
        const QString written = CsvWriter::record(record.values);
        // A record holding a quoted newline spans more than one line. For example, text with two
        // newlines moves line on by 2, which keeps later issues on their real lines.
        line += int(written.count(u'\n'));
        text += written;
    }
    report.finish();
    const QString noun = adminTableRowNoun(request.table, true);
    // This check comes before encoding and writing, so strict leaves the target untouched.
    if (report.badRows() > 0 && request.strict) {
        m_console.warn(AdminText::tr("%1: %2 rows would not import; nothing written (--strict)")
                           .arg(shownFile)
                           .arg(report.badRows()));
        return ExitRefused;
    }
    const QByteArray bytes = request.encoding.encode(text);
    if (toOutput) {
        if (!m_console.writeOutput(bytes)) {
            m_console.warn(AdminText::tr("cannot write to standard output"));
            return ExitUsage;
        }
    } else {
        // QSaveFile writes beside the target and replaces it only on commit, so a failed open,
        // short write or commit leaves any existing file as it was.
        QSaveFile file(request.file);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            m_console.warn(
                AdminText::tr("cannot write %1: %2").arg(request.file, file.errorString()));
            return ExitUsage;
        }
        m_console.warn(
            AdminText::tr("%1: wrote %2 %3").arg(request.file).arg(records.size()).arg(noun));
    }
    // Without strict the file is still written, and this warning counts the rows import would
    // refuse.
    if (report.badRows() > 0)
        m_console.warn(AdminText::tr("%1: %2 rows will not import as they are")
                           .arg(shownFile)
                           .arg(report.badRows()));
    return ExitSuccess;
}

// A mapping row is named by its first and third values joined by '/'. Every other table uses the
// first value alone.
QString Exporter::rowKey(AdminTable table, const QStringList& values)
{
    return table == AdminTable::Mappings ? values.value(0) + u'/' + values.value(2)
                                         : values.value(0);
}

} // namespace admin

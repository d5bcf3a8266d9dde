/*
 * Imports a CSV file into one admin table inside a single work transaction. run checks the header,
 * then begins work that locks the tables the checks depend on; a dry run locks none. It prepares
 * ImportKeys on that work and reads records into parts, which finishPart checks with the table's
 * RowValidator. A part is inserted only while no bad row has been seen and the run is not a dry
 * run. The work is committed only when the whole file has no bad row. The report, work, keys and
 * validator are set up in that order before the first part, and takeRecord and finishPart rely on
 * them.
 */
#include "Importer.h"

#include "AdminText.h"
#include "Console.h"
#include "CsvReader.h"
#include "ExitStatus.h"
#include "ImportKeys.h"
#include "ServerSession.h"
#include "server/WorkTransaction.h"

#include <QFile>

namespace admin {

namespace {

// The tables whose changes by others would make an import's checks untrue.
QStringList lockedTables(AdminTable table)
{
    // Mapping rows name areas and storage areas, so a mapping import locks those tables as well as
    // tbqydz.
    switch (table) {
    case AdminTable::Areas:
        return {QStringLiteral("tbQyda")};
    case AdminTable::StorageAreas:
        return {QStringLiteral("tbCCQyda")};
    case AdminTable::Employees:
        return {QStringLiteral("tbZyda")};
    case AdminTable::Mappings:
        break;
    }
    // Also reached for any value the switch does not name.
    return {QStringLiteral("tbQyda"), QStringLiteral("tbCCQyda"), QStringLiteral("tbqydz")};
}

} // namespace

Importer::Importer(ServerSession& session, Console& console)
    : m_session(session), m_console(console)
{
}

Importer::~Importer() = default;

int Importer::run(const ImportRequest& request)
{
    m_report.emplace(m_console, request.file);
    const QString noun = adminTableRowNoun(request.table, true);
    // The word used in the final messages depends on whether this is a dry run.
    const QString nothing =
        request.dryRun ? AdminText::tr("dry run, nothing changed") : AdminText::tr("nothing added");
    QFile file(request.file);
    if (!file.open(QIODevice::ReadOnly)) {
        m_console.warn(AdminText::tr("cannot read %1: %2").arg(request.file, file.errorString()));
        return ExitUsage;
    }
    CsvReader reader(file);
    if (!readHeader(reader, request)) {
        m_console.warn(AdminText::tr("%1: wrong header; %2").arg(request.file, nothing));
        return ExitRefused;
    }

    QString error;
    // A dry run still opens work, so the checks can read the database, but it locks nothing.
    m_work = m_session.server()->beginWork(
        request.dryRun ? QStringList() : lockedTables(request.table), &error);
    if (!m_work) {
        m_console.warn(
            AdminText::tr("cannot lock the database for the import, nothing added: %1").arg(error));
        return ExitRefused;
    }
    m_keys = std::make_unique<ImportKeys>(*m_work);
    // The keys must be prepared before any record is checked. Failure is a read error, ExitUsage.
    if (!m_keys->prepare(error)) {
        m_console.warn(AdminText::tr("cannot read the database: %1").arg(error));
        return ExitUsage;
    }
    m_validator = RowValidator::create(request.table);

    CsvRecord record;
    // Blank records are skipped and not counted, so m_recordCount and the messages count only
    // non-blank records.
    while (reader.next(record)) {
        if (record.blank)
            continue;
        ++m_recordCount;
        takeRecord(record, request);
        // A record lands either as a row in m_part or as issues in m_partIssues. A record with
        // several undecodable fields adds one issue for each, so a part can close before it holds
        // PartRows records.
        if (m_part.size() + m_partIssues.size() >= PartRows) {
            if (const int status = finishPart(request); status != ExitSuccess)
                return status;
        }
        // Shows progress every ProgressStep records, with the percentage from the read position.
        // For example, position 500 of a 2000-byte file shows 25. An empty file shows 100.
        if (m_recordCount % ProgressStep == 0)
            m_console.warn(AdminText::tr("%1: checked %2 rows (%3% of the file)")
                               .arg(request.file)
                               .arg(m_recordCount)
                               .arg(file.size() > 0 ? file.pos() * 100 / file.size() : 100));
    }
    // Checks the last, possibly short, part.
    if (const int status = finishPart(request); status != ExitSuccess)
        return status;

    // One bad row anywhere refuses the whole file. The rows already inserted into the work are
    // never committed.
    if (m_report->badRows() > 0) {
        m_report->finish();
        // Given only when some field failed as UTF-8 but reads as GB18030.
        if (m_otherEncodingFits)
            m_console.warn(AdminText::tr("%1: the file reads as GB18030 text; try --encoding "
                                         "gb18030")
                               .arg(request.file));
        m_console.warn(AdminText::tr("%1: %2 bad of %3 rows; %4")
                           .arg(request.file)
                           .arg(m_report->badRows())
                           .arg(m_recordCount)
                           .arg(nothing));
        return ExitRefused;
    }
    if (request.dryRun) {
        // %2 appears twice in the text, so one record count fills both places.
        m_console.print(
            AdminText::tr("%1: %2 rows valid, would add %2 %3 to %4; dry run, nothing changed")
                .arg(request.file)
                .arg(m_recordCount)
                .arg(noun, m_session.shownName()));
        return ExitSuccess;
    }
    const QString description = QStringLiteral("nelvo-admin import %1 %2: %3 rows")
                                    .arg(adminTableSqlName(request.table), request.file)
                                    .arg(m_recordCount);
    // Everything inserted part by part becomes visible only here. A refusal here still adds
    // nothing.
    if (!m_work->commit(description, &error)) {
        m_console.warn(AdminText::tr("%1: the server refused the rows, nothing added: %2")
                           .arg(request.file, error));
        return ExitRefused;
    }
    m_console.print(AdminText::tr("%1: added %2 %3 to %4")
                        .arg(request.file)
                        .arg(m_recordCount)
                        .arg(noun, m_session.shownName()));
    return ExitSuccess;
}

bool Importer::readHeader(CsvReader& reader, const ImportRequest& request)
{
    const QString header = adminTableColumns(request.table).join(QLatin1Char(','));
    CsvRecord record;
    while (reader.next(record)) {
        if (record.blank)
            continue;
        if (!record.error.isEmpty()) {
            m_report->add({{record.line, QString(), record.error}});
            return false;
        }
        QString found;
        // The decode result is not checked; whatever text comes out is compared with the header.
        request.encoding.decode(record.fields.join(','), found);
        if (found == header)
            return true;
        m_report->add(
            {{record.line, QStringLiteral("header"),
              AdminText::tr("expected \"%1\", found %2").arg(header, quotedValue(found))}});
        return false;
    }
    m_report->add(
        {{1, QStringLiteral("header"), AdminText::tr("empty file, expected \"%1\"").arg(header)}});
    return false;
}

void Importer::takeRecord(const CsvRecord& record, const ImportRequest& request)
{
    const QStringList columns = adminTableColumns(request.table);
    if (!record.error.isEmpty()) {
        // errorField picks the column for the message. value() gives an empty column name when it
        // is out of range.
        m_partIssues.append({record.line, columns.value(record.errorField), record.error});
        return;
    }
    if (record.fields.size() != columns.size()) {
        m_partIssues.append({record.line, QString(),
                             AdminText::tr("%1 fields, expected %2 (%3)")
                                 .arg(record.fields.size())
                                 .arg(columns.size())
                                 .arg(columns.join(QLatin1Char(',')))});
        return;
    }
    ImportRow row{record.line, {}};
    row.values.reserve(columns.size());
    bool decoded = true;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QString value;
        if (!request.encoding.decode(record.fields.at(i), value)) {
            m_partIssues.append({record.line, columns.at(i),
                                 AdminText::tr("not valid %1 text").arg(request.encoding.name())});
            QString ignored;
            // The GB18030 trial runs only when the declared encoding is UTF-8. Its text is thrown
            // away; only the hint flag is kept.
            if (request.encoding.kind() == TextEncoding::Kind::Utf8 &&
                TextEncoding(TextEncoding::Kind::Gb18030).decode(record.fields.at(i), ignored))
                m_otherEncodingFits = true;
            decoded = false;
        }
        row.values << value;
    }
    // A row goes to the part only when every field decoded. Otherwise the record left only issues.
    if (decoded)
        m_part << row;
}

int Importer::finishPart(const ImportRequest& request)
{
    QString error;
    // The validator checks the part against the database and the keys, and appends its own issues.
    // False means the database could not be read, not that a row is bad.
    if (!m_validator->check(m_part, *m_work, *m_keys, m_partIssues, error)) {
        m_console.warn(AdminText::tr("cannot read the database: %1").arg(error));
        return ExitUsage;
    }
    m_report->add(m_partIssues);
    // badRows covers the whole file so far. After the first bad row, later parts are checked but
    // never inserted, so that all issues are still reported.
    if (m_report->badRows() == 0 && !request.dryRun && !m_part.isEmpty()) {
        QList<QStringList> values;
        values.reserve(m_part.size());
        for (const ImportRow& row : std::as_const(m_part))
            values << row.values;
        if (!m_work->execute(insertStatements(request.table, values), &error)) {
            m_console.warn(AdminText::tr("%1: the server refused the rows, nothing added: %2")
                               .arg(request.file, error));
            return ExitRefused;
        }
    }
    // Both lists are emptied so the next part starts fresh. m_keys keeps what the validator put
    // there.
    m_part.clear();
    m_partIssues.clear();
    return ExitSuccess;
}

} // namespace admin

/*
 * Shared rules for checking import rows. create picks the validator for a table; checkValues
 * applies the per-column rules of a table without the database. checkCode, checkName and checkKind
 * turn findings into RowIssue entries, with report writing the reason text. quotedValue and
 * codePoint format offending values and characters for those messages.
 */
#include "RowValidator.h"

#include "AdminText.h"
#include "AreaRowValidator.h"
#include "EmployeeRowValidator.h"
#include "MappingRowValidator.h"
#include "StorageAreaRowValidator.h"

#include <algorithm>

namespace admin {

namespace {

constexpr qsizetype QuotedValueLength = 80;

// Formats a character as four upper-case hex digits after "U+"; for example, the escape character
// gives "U+001B".
QString codePoint(QChar c)
{
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString quotedValue(const QString& value)
{
    QString text = QStringLiteral("\"");
    qsizetype shown = 0;
    for (const QChar c : value) {
        if (shown == QuotedValueLength) {
            text += AdminText::tr("…\" (%1 characters)").arg(value.size());
            return text;
        }
        ++shown;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text + QLatin1Char('"');
}

// Mappings, and any value not listed in the switch, fall through to MappingRowValidator.
std::unique_ptr<RowValidator> RowValidator::create(AdminTable table)
{
    switch (table) {
    case AdminTable::Areas:
        return std::make_unique<AreaRowValidator>();
    case AdminTable::StorageAreas:
        return std::make_unique<StorageAreaRowValidator>();
    case AdminTable::Employees:
        return std::make_unique<EmployeeRowValidator>();
    case AdminTable::Mappings:
        break;
    }
    return std::make_unique<MappingRowValidator>();
}

// Every column is checked, not only up to the first fault, so one row can collect several issues;
// values must hold at least as many entries as the table's columns.
void RowValidator::checkValues(AdminTable table, const QStringList& values, int line,
                               QList<RowIssue>& issues)
{
    const QStringList columns = adminTableColumns(table);
    switch (table) {
    case AdminTable::Areas:
        checkCode(columns[0], values[0], line, issues);
        checkName(columns[1], values[1], line, issues);
        checkKind(columns[2], values[2], line, issues);
        return;
    case AdminTable::StorageAreas:
        checkCode(columns[0], values[0], line, issues);
        checkName(columns[1], values[1], line, issues);
        return;
    case AdminTable::Employees:
        checkCode(columns[0], values[0], line, issues);
        checkName(columns[1], values[1], line, issues, MaxEmployeeNameLength);
        return;
    case AdminTable::Mappings:
        checkKind(columns[0], values[0], line, issues);
        checkCode(columns[1], values[1], line, issues);
        checkCode(columns[2], values[2], line, issues);
        return;
    }
}

bool RowValidator::report(const QString& column, const QString& value,
                          const RecordRules::Finding& finding, const QString& what, int line,
                          QList<RowIssue>& issues)
{
    using RecordRules::Fault;
    QString reason;
    switch (finding.fault) {
    case Fault::None:
        return true;
    case Fault::Empty:
        // Any what other than "code" is treated as a name.
        reason = what == u"code" ? AdminText::tr("empty code") : AdminText::tr("empty name");
        break;
    case Fault::Control:
        reason = AdminText::tr("control character %1 at position %2")
                     .arg(codePoint(finding.character))
                     .arg(finding.position);
        break;
    // Example: "a" followed by one emoji has size 3, with one low surrogate, so the message gives
    // 2.
    case Fault::TooLong: {
        // Characters as the database counts them: a pair of surrogates is one.
        const qsizetype length =
            value.size() -
            std::count_if(value.cbegin(), value.cend(), [](QChar c) { return c.isLowSurrogate(); });
        const int maxLength =
            what == u"code" ? RecordRules::MaxCodeLength : RecordRules::MaxNameLength;
        reason = AdminText::tr("%1 characters, at most %2 fit").arg(length).arg(maxLength);
        break;
    }
    case Fault::Blank:
        reason = AdminText::tr("code %1 contains a blank").arg(quotedValue(value));
        break;
    case Fault::Invisible:
        reason = AdminText::tr("code %1 contains the invisible character %2 at position %3")
                     .arg(quotedValue(value), codePoint(finding.character))
                     .arg(finding.position);
        break;
    case Fault::LowerCase:
        // The lower-case letter is shown as itself, while the other character faults show a code
        // point.
        reason = AdminText::tr("code %1 contains the lower-case letter %2 at position %3")
                     .arg(quotedValue(value), finding.character)
                     .arg(finding.position);
        break;
    case Fault::FullWidth:
        reason = AdminText::tr("code %1 contains the full-width character %2 at position %3")
                     .arg(quotedValue(value), codePoint(finding.character))
                     .arg(finding.position);
        break;
    }
    // Each fault appends exactly one issue.
    issues.append({line, column, reason});
    return false;
}

bool RowValidator::checkCode(const QString& column, const QString& value, int line,
                             QList<RowIssue>& issues)
{
    return report(column, value, RecordRules::checkCode(value), QStringLiteral("code"), line,
                  issues);
}

bool RowValidator::checkName(const QString& column, const QString& value, int line,
                             QList<RowIssue>& issues, int maxLength)
{
    return report(column, value, RecordRules::checkName(value, maxLength), QStringLiteral("name"),
                  line, issues);
}

bool RowValidator::checkKind(const QString& column, const QString& value, int line,
                             QList<RowIssue>& issues)
{
    // The list only feeds the message; whether a value is accepted is decided by
    // RecordRules::isKindKey.
    static const QStringList keys = areaKindKeys();
    if (RecordRules::isKindKey(value))
        return true;
    issues.append({line, column,
                   AdminText::tr("kind %1 is none of %2")
                       .arg(quotedValue(value), keys.join(QLatin1String(", ")))});
    return false;
}

} // namespace admin

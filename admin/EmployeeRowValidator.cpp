/*
 * Checks employee import rows in two passes. The first pass validates each row's code and name and
 * gathers the codes that passed. The second looks those codes up both among the file's earlier
 * rows in ImportKeys and in tbZyda, and reports duplicates. Codes that pass are added to
 * ImportKeys so later parts of the file see them.
 */
#include "EmployeeRowValidator.h"

#include "AdminText.h"
#include "DatabaseLookup.h"
#include "ImportKeys.h"

namespace admin {

bool EmployeeRowValidator::check(const QList<ImportRow>& rows, server::WorkTransaction& work,
                                 ImportKeys& keys, QList<RowIssue>& issues, QString& error)
{
    const QString column = QStringLiteral("f_zybm");
    QList<const ImportRow*> candidates;
    QStringList codes;
    for (const ImportRow& row : rows) {
        // Name problems are reported even when the code fails, but only rows with a valid code go
        // on to the duplicate checks.
        const bool codeOk = checkCode(column, row.values.at(0), row.line, issues);
        checkName(QStringLiteral("f_zymc"), row.values.at(1), row.line, issues,
                  MaxEmployeeNameLength);
        if (codeOk) {
            candidates << &row;
            codes << row.values.at(0);
        }
    }
    QHash<QString, ImportKeys::Entry> earlier;
    QSet<QString> stored;
    if (!keys.find(codes, earlier, error) || !DatabaseLookup::employees(work, codes, stored, error))
        return false;
    // Earlier rows of the file come first: an import has added them to the table already.
    QList<std::pair<QString, ImportKeys::Entry>> accepted;
    for (const ImportRow* row : std::as_const(candidates)) {
        const QString& code = row->values.at(0);
        if (const auto found = earlier.constFind(code); found != earlier.constEnd()) {
            issues.append(
                {row->line, column,
                 AdminText::tr("employee %1 is already on line %2").arg(code).arg(found->line)});
        } else if (stored.contains(code)) {
            issues.append(
                {row->line, column, AdminText::tr("employee %1 exists already").arg(code)});
        } else {
            // Adding the code to earlier as well catches a code repeated within this same batch of
            // rows.
            earlier.insert(code, {row->line, {}});
            accepted.append({code, {row->line, {}}});
        }
    }
    return keys.add(accepted, error);
}

} // namespace admin

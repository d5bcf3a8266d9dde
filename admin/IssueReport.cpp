/*
 * Prints row issues as "file:line: message" and counts bad rows. add counts each distinct line in
 * its list as one bad row and prints issues only for the first MaxRows bad rows. Bad rows past
 * that are counted but not shown, and finish says how many were hidden.
 */
#include "IssueReport.h"

#include "AdminText.h"
#include "Console.h"

#include <algorithm>

namespace admin {

void IssueReport::add(QList<RowIssue> issues)
{
    // The stable sort groups a line's issues and keeps their order within the line. lastLine
    // starts afresh on each call, so every issue of one line must come in one call, or that line
    // is counted twice.
    std::stable_sort(issues.begin(), issues.end(),
                     [](const RowIssue& a, const RowIssue& b) { return a.line < b.line; });
    int lastLine = -1;
    for (const RowIssue& issue : std::as_const(issues)) {
        if (issue.line != lastLine) {
            lastLine = issue.line;
            ++m_badRows;
        }
        // Every issue of a row past MaxRows is skipped, including the first one, but the row is
        // still counted.
        if (m_badRows > MaxRows)
            continue;
        // An issue with no column prints only its reason. The "header" column prints without the
        // "column " prefix.
        if (issue.column.isEmpty())
            m_console.warn(
                QStringLiteral("%1:%2: %3").arg(m_file).arg(issue.line).arg(issue.reason));
        else
            m_console.warn(QStringLiteral("%1:%2: %3%4: %5")
                               .arg(m_file)
                               .arg(issue.line)
                               .arg(issue.column == QLatin1String("header")
                                        ? QString()
                                        : AdminText::tr("column "),
                                    issue.column, issue.reason));
    }
}

void IssueReport::finish()
{
    if (m_badRows > MaxRows)
        m_console.warn(
            AdminText::tr("%1: %2 more bad rows not shown").arg(m_file).arg(m_badRows - MaxRows));
}

} // namespace admin

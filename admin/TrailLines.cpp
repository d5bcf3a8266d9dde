/*
 * Formats trail rows for one terminal line. trailRowLine joins operation, table, key and the
 * before and after values, each passed through escapedField.
 */
#include "TrailLines.h"

namespace admin {

QString trailRowLine(const server::TrailRow& row)
{
    const auto shown = [](const QString& json) {
        // An empty before or after value prints as a dash rather than as nothing.
        return json.isEmpty() ? QStringLiteral("—") : escapedField(json);
    };
    return QStringLiteral("%1 %2 %3: %4 → %5")
        .arg(escapedField(row.operation), escapedField(row.table), escapedField(row.key),
             shown(row.before), shown(row.after));
}

QString escapedField(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        const QChar::Category category = c.category();
        if (c == u'\n')
            escaped += QLatin1String("\\n");
        else if (c == u'\r')
            escaped += QLatin1String("\\r");
        else if (c == u'\t')
            escaped += QLatin1String("\\t");
        else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                 category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace admin

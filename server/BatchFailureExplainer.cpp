#include "BatchFailureExplainer.h"

#include "Backend.h"
#include "ServerText.h"
#include "SqlLiteral.h"

#include <QList>
#include <QRegularExpression>

namespace server {

namespace {

QString lostConnection()
{
    return ServerText::tr("与数据库服务器的连接已断开，下一次操作将重新连接数据库");
}

QString lostConnectionAtCommit()
{
    return ServerText::tr("与数据库服务器的连接已断开（在提交时）：此批可能已经保存，也可能没有"
                          "保存，请重新打开本窗口核对；下一次操作将重新连接数据库");
}

// One single-quoted literal, its doubled quotes included; the value is group n.
#define NELVO_LITERAL "'((?:[^']|'')*)'"

// The statements of the area window whose failure can be explained. Blanks and letter case
// vary between the window's statements, so the patterns allow any.
const QRegularExpression MappingInsert(
    QStringLiteral(
        "insert\\s+into\\s+tbqydz\\s*\\(\\s*f_qylx\\s*,\\s*f_qybm\\s*,\\s*f_ccqybm\\s*\\)"
        "\\s*values\\s*\\(\\s*" NELVO_LITERAL "\\s*,\\s*" NELVO_LITERAL "\\s*,\\s*" NELVO_LITERAL
        "\\s*\\)"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression AreaInsert(
    QStringLiteral("insert\\s+into\\s+tbqyda\\s*\\(\\s*f_qybm\\s*,\\s*f_qymc\\s*,\\s*f_qylx\\s*\\)"
                   "\\s*values\\s*\\(\\s*" NELVO_LITERAL),
    QRegularExpression::CaseInsensitiveOption);

#undef NELVO_LITERAL

QString literalValue(const QRegularExpressionMatch& match, int group)
{
    return match.captured(group).replace(QLatin1String("''"), QLatin1String("'"));
}

// The root label the window shows for a kind key.
QString kindLabel(const QString& kindKey)
{
    if (kindKey == u"PICK")
        return ServerText::tr("拣货区域(PICK)");
    if (kindKey == u"PUT")
        return ServerText::tr("上架补货区域(PUT)");
    if (kindKey == u"MPICK")
        return ServerText::tr("拣货管理区域(MPICK)");
    return kindKey;
}

QString areaGone(const QString& areaCode)
{
    return ServerText::tr("区域 %1 已不存在，请重新打开本窗口").arg(areaCode);
}

// The area is shown under the kind's branch, but its stored kind differs in letter case, so
// the mapping's key (area and kind) names no area.
QString storedKindDiffers(const QString& areaCode, const QString& storedKind,
                          const QString& kindKey)
{
    return ServerText::tr("区域 %1 存储的类型 %2 与所在分支 %3 的类型不同，不能对照到这里")
        .arg(areaCode, storedKind, kindLabel(kindKey));
}

QString text(const platform::Variant& value)
{
    return value.isNull() ? QString() : value.toText();
}

// The first mapping of the batch whose area is gone, whose area's stored kind differs from
// the kind it is mapped under, or that met an existing mapping of its storage area and kind.
QString explainMappings(Backend& backend, const QList<QStringList>& mappings)
{
    QStringList rows;
    for (qsizetype n = 0; n < mappings.size(); ++n)
        rows << QStringLiteral("(%1, %2, %3, %4)")
                    .arg(n)
                    .arg(sqlLiteral(mappings[n][0]), sqlLiteral(mappings[n][1]),
                         sqlLiteral(mappings[n][2]));
    const QString sql =
        QStringLiteral("with b(n, k, a, s) as (values %1) "
                       "select b.n, b.a, b.s, dz.f_qybm, "
                       // the area under the kind, the stored kind's case ignored as the tree does
                       "(select count(*) from tbqyda q where q.f_qybm = b.a and "
                       "upper(q.f_qylx) = b.k), "
                       // the stored kind, when no area has the kind exactly
                       "(select min(q.f_qylx) from tbqyda q where q.f_qybm = b.a and "
                       "upper(q.f_qylx) = b.k and not exists (select 1 from tbqyda e "
                       "where e.f_qybm = b.a and e.f_qylx = b.k)) from b "
                       "left join tbqydz dz on dz.f_qylx = b.k and dz.f_ccqybm = b.s order by b.n")
            .arg(rows.join(QLatin1String(", ")));
    platform::DataTable table;
    QStringList ignored;
    if (!backend.query(sql, {}, table, ignored))
        return QString();
    for (const QList<platform::Variant>& row : std::as_const(table.rows)) {
        if (row[4].toInt32() == 0)
            return areaGone(text(row[1]));
    }
    for (const QList<platform::Variant>& row : std::as_const(table.rows)) {
        if (!row[5].isNull())
            return storedKindDiffers(text(row[1]), text(row[5]), mappings[row[0].toInt32()][0]);
    }
    for (const QList<platform::Variant>& row : std::as_const(table.rows)) {
        if (!row[3].isNull()) {
            const QString kind = mappings[row[0].toInt32()][0];
            return ServerText::tr("存储区域 %1 已对照到 %2 %3")
                .arg(text(row[2]), kindLabel(kind), text(row[3]));
        }
    }
    return QString();
}

QString explainAreaInsert(Backend& backend, const QString& code)
{
    platform::DataTable table;
    QStringList ignored;
    if (!backend.query(
            QStringLiteral("select f_qybm from tbqyda where f_qybm = %1").arg(sqlLiteral(code)), {},
            table, ignored) ||
        table.rows.isEmpty())
        return QString();
    return ServerText::tr("区域编码 %1 已经存在").arg(code);
}

QString explanation(Backend& backend, const QString& batch)
{
    if (backend.commitOutcomeUnknown())
        return lostConnectionAtCommit();
    if (backend.connectionLost())
        return lostConnection();
    // The backend has named who holds the lock; a look at the tables would wait as well.
    if (backend.lastFailureWasLockWait())
        return QString();
    QList<QStringList> mappings;
    for (auto it = MappingInsert.globalMatch(batch); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        mappings.append({literalValue(match, 1), literalValue(match, 2), literalValue(match, 3)});
    }
    if (!mappings.isEmpty())
        return explainMappings(backend, mappings);
    if (const QRegularExpressionMatch match = AreaInsert.match(batch); match.hasMatch())
        return explainAreaInsert(backend, literalValue(match, 1));
    return QString();
}

} // namespace

void explainBatchFailure(Backend& backend, const QString& batch, QStringList& errors)
{
    const QString line = explanation(backend, batch);
    if (!line.isEmpty())
        errors.prepend(line);
}

void explainRuleRefusal(QStringList& errors)
{
    static const QString kind = ServerText::tr("区域类型必须是 PICK、PUT 或 MPICK");
    static const struct {
        const char* constraint;
        QString line;
    } rules[] = {
        {"ck_tbqyda_code",
         ServerText::tr(
             "区域编码不能为空，不能包含空格、控制字符、不可见字符、小写字母或全角字符")},
        {"ck_tbqyda_name", ServerText::tr("区域名称不能为空")},
        {"ck_tbqyda_kind", kind},
        {"ck_tbccqyda_code",
         ServerText::tr(
             "存储区域编码不能为空，不能包含空格、控制字符、不可见字符、小写字母或全角字符")},
        {"ck_tbccqyda_name", ServerText::tr("存储区域名称不能为空")},
        {"ck_tbqydz_kind", kind},
    };
    const QString message = errors.value(0);
    for (const auto& rule : rules) {
        if (message.contains(QStringLiteral("\"%1\"").arg(QLatin1String(rule.constraint)))) {
            errors.prepend(rule.line);
            return;
        }
    }
}

void explainQueryFailure(const Backend& backend, QStringList& errors)
{
    if (backend.connectionLost())
        errors.prepend(lostConnection());
}

} // namespace server

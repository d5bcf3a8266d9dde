/*
 * Checks codes and names against the shared record rules and turns a finding into a message.
 * checkCode and checkName both go through checkText, and the first fault met wins, so each value
 * gets one finding.
 */
#include "area/RecordRules.h"

#include "area/AreaModel.h"

namespace RecordRules {

namespace {

// Control characters and length, as the database counts characters (a surrogate pair is one).
Finding checkText(const QString& value, int maxLength)
{
    // Counts code points, not UTF-16 units: the low half of a surrogate pair is skipped, so one
    // letter plus one emoji has size 3 but length 2.
    qsizetype length = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (!c.isLowSurrogate())
            ++length;
        // A control character is reported before the length, with its 1-based position, even in a
        // value that is also too long.
        if (c.category() == QChar::Other_Control)
            return {Fault::Control, c, i + 1};
    }
    if (length > maxLength)
        return {Fault::TooLong, {}, maxLength};
    return {};
}

bool isFullWidthForm(QChar c)
{
    return c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E;
}

QString codePoint(QChar c)
{
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

Finding checkCode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {Fault::Empty, {}, 0};
    if (const Finding text = checkText(code, MaxCodeLength))
        return text;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // The plain blank is tested before isSpace, which it also satisfies, so that it gets its
        // own fault.
        if (c == u' ')
            return {Fault::Blank, c, i + 1};
        if (c.isSpace() || c.category() == QChar::Other_Format)
            return {Fault::Invisible, c, i + 1};
        if (c.isLower())
            return {Fault::LowerCase, c, i + 1};
        if (isFullWidthForm(c))
            return {Fault::FullWidth, c, i + 1};
    }
    return {};
}

Finding checkName(const QString& name, int maxLength)
{
    if (name.trimmed().isEmpty())
        return {Fault::Empty, {}, 0};
    return checkText(name, maxLength);
}

bool isKindKey(const QString& kind)
{
    for (AreaType type : AllAreaTypes)
        if (kind == areaTypeKey(type))
            return true;
    return false;
}

QString describe(const Finding& finding, const QString& what)
{
    switch (finding.fault) {
    case Fault::None:
        break;
    case Fault::Empty:
        return QStringLiteral("%1不能为空！").arg(what);
    case Fault::Control:
        return QStringLiteral("%1不能包含控制字符（%2）！").arg(what, codePoint(finding.character));
    case Fault::TooLong:
        return QStringLiteral("%1太长，最多 %2 个字符！").arg(what).arg(finding.position);
    case Fault::Blank:
        return QStringLiteral("%1不能包含空格！").arg(what);
    case Fault::Invisible:
        return QStringLiteral("%1不能包含不可见字符（%2）！")
            .arg(what, codePoint(finding.character));
    case Fault::LowerCase:
        return QStringLiteral("%1不能包含小写字母！").arg(what);
    case Fault::FullWidth:
        // A full-width character is shown as itself, since it is visible; control and invisible
        // ones are shown as a code point such as U+00A0.
        return QStringLiteral("%1不能包含全角字符（%2）！").arg(what, finding.character);
    }
    return QString();
}

} // namespace RecordRules

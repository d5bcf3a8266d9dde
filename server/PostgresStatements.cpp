#include "PostgresStatements.h"

namespace server {

namespace {

bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The end of the quoted part starting at begin (the opening quote): after the closing
// quote, or the text's end when it has none. A doubled quote stands for itself; with
// backslashes, a backslash escapes the next character.
qsizetype quotedEnd(const QByteArray& text, qsizetype begin, bool backslashes)
{
    const char quote = text[begin];
    qsizetype at = begin + 1;
    while (at < text.size()) {
        const char c = text[at];
        if (backslashes && c == '\\') {
            at += 2;
        } else if (c == quote) {
            if (at + 1 < text.size() && text[at + 1] == quote)
                at += 2;
            else
                return at + 1;
        } else {
            ++at;
        }
    }
    return text.size();
}

// The tag of a dollar quote starting at begin ("$$" or "$name$"), or empty when none does.
QByteArray dollarTag(const QByteArray& text, qsizetype begin)
{
    qsizetype at = begin + 1;
    if (at < text.size() && text[at] >= '0' && text[at] <= '9')
        return {}; // a parameter ($1)
    while (at < text.size() && text[at] != '$' && isIdentifierCharacter(text[at]))
        ++at;
    if (at < text.size() && text[at] == '$')
        return text.mid(begin, at - begin + 1);
    return {};
}

qsizetype blockCommentEnd(const QByteArray& text, qsizetype begin)
{
    int depth = 0;
    qsizetype at = begin;
    while (at + 1 < text.size()) {
        if (text[at] == '/' && text[at + 1] == '*') {
            ++depth;
            at += 2;
        } else if (text[at] == '*' && text[at + 1] == '/') {
            at += 2;
            if (--depth == 0)
                return at;
        } else {
            ++at;
        }
    }
    return text.size();
}

} // namespace

QList<QByteArray> splitPostgresStatements(const QByteArray& text)
{
    QList<QByteArray> statements;
    qsizetype start = 0;
    bool content = false; // the piece so far holds more than blanks and comments
    qsizetype at = 0;
    const auto endPiece = [&](qsizetype end) {
        if (content)
            statements.append(text.mid(start, end - start));
        start = end + 1;
        content = false;
    };
    while (at < text.size()) {
        const char c = text[at];
        const bool wordBefore = at > 0 && isIdentifierCharacter(text[at - 1]);
        if (c == ';') {
            endPiece(at);
            ++at;
        } else if (c == '-' && at + 1 < text.size() && text[at + 1] == '-') {
            const qsizetype end = text.indexOf('\n', at);
            at = end < 0 ? text.size() : end + 1;
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            at = blockCommentEnd(text, at);
        } else if (c == '\'') {
            // E'...' takes backslash escapes; the E stands alone (not the end of a name).
            const bool escaped = at > 0 && (text[at - 1] == 'E' || text[at - 1] == 'e') &&
                                 !(at > 1 && isIdentifierCharacter(text[at - 2]));
            at = quotedEnd(text, at, escaped);
            content = true;
        } else if (c == '"') {
            at = quotedEnd(text, at, false);
            content = true;
        } else if (c == '$' && !wordBefore && !dollarTag(text, at).isEmpty()) {
            const QByteArray tag = dollarTag(text, at);
            const qsizetype end = text.indexOf(tag, at + tag.size());
            at = end < 0 ? text.size() : end + tag.size();
            content = true;
        } else {
            if (!QChar::isSpace(static_cast<unsigned char>(c)))
                content = true;
            ++at;
        }
    }
    endPiece(text.size());
    return statements;
}

} // namespace server

#pragma once

#include <QByteArray>
#include <QList>

namespace server {

// Splits a PostgreSQL text of statements at its top-level semicolons: not inside quoted
// texts ('...', E'...' with backslash escapes), quoted names ("..."), dollar-quoted texts
// ($tag$...$tag$), line comments (--) or block comments (/* */, nested). Answers the
// statements in order, each without its semicolon; pieces of only blanks and comments are
// left out. A text it misreads is never run as more than one statement: each piece goes to
// the server on its own through the extended protocol, which refuses a second command.
QList<QByteArray> splitPostgresStatements(const QByteArray& text);

} // namespace server

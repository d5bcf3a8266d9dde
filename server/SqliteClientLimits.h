#pragma once

#include <QByteArray>
#include <array>
#include <chrono>

struct sqlite3;

namespace server {

// The bounds of a client's statements on SQLite, for the lifetime of the object: a time
// bound (a progress handler interrupts the statement once it has passed) and lengths
// (texts and blobs, one statement's text, columns, expression depth, ...) well below
// SQLite's defaults, so that one query can neither run forever nor eat the memory.
// The previous limits come back when it is destroyed.
class SqliteClientLimits {
public:
    SqliteClientLimits(sqlite3* db, std::chrono::milliseconds timeLimit);
    ~SqliteClientLimits();
    SqliteClientLimits(const SqliteClientLimits&) = delete;
    SqliteClientLimits& operator=(const SqliteClientLimits&) = delete;

    // Whether a statement was interrupted for running past the time bound.
    bool timedOut() const { return m_timedOut; }

    // Whether a client's statement may call the SQL function name (lower case): the
    // functions of plain queries, none that reaches outside the values (fts3_tokenizer,
    // load_extension, the trail's own nelvo_*) or makes large values (zeroblob, printf).
    static bool mayCall(const QByteArray& name);

private:
    static int progress(void* limits);

    sqlite3* m_db;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_timedOut = false;
    std::array<int, 8> m_previous{};
};

} // namespace server

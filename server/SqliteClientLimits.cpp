#include "SqliteClientLimits.h"

#include <QList>
#include <sqlite3.h>

namespace server {

namespace {

struct Limit {
    int id;
    int value;
};

// Enough for any statement of the area window or a clerk's own query, and for reading a
// long batch text of the trail; a statement's text may be longer (comments).
constexpr std::array<Limit, 8> ClientLimits{{
    {SQLITE_LIMIT_LENGTH, 50'000'000},
    {SQLITE_LIMIT_SQL_LENGTH, 100'000'000},
    {SQLITE_LIMIT_COLUMN, 200},
    {SQLITE_LIMIT_EXPR_DEPTH, 100},
    {SQLITE_LIMIT_COMPOUND_SELECT, 50},
    {SQLITE_LIMIT_FUNCTION_ARG, 16},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 200},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 100},
}};

// How many virtual machine steps run between two looks at the clock.
constexpr int ProgressSteps = 10000;

} // namespace

SqliteClientLimits::SqliteClientLimits(sqlite3* db, std::chrono::milliseconds timeLimit)
    : m_db(db), m_deadline(std::chrono::steady_clock::now() + timeLimit)
{
    for (size_t i = 0; i < ClientLimits.size(); ++i)
        m_previous[i] = sqlite3_limit(m_db, ClientLimits[i].id, ClientLimits[i].value);
    sqlite3_progress_handler(m_db, ProgressSteps, progress, this);
}

SqliteClientLimits::~SqliteClientLimits()
{
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    for (size_t i = 0; i < ClientLimits.size(); ++i)
        sqlite3_limit(m_db, ClientLimits[i].id, m_previous[i]);
}

int SqliteClientLimits::progress(void* context)
{
    auto* self = static_cast<SqliteClientLimits*>(context);
    if (std::chrono::steady_clock::now() < self->m_deadline)
        return 0;
    self->m_timedOut = true;
    return 1;
}

bool SqliteClientLimits::mayCall(const QByteArray& name)
{
    static const QList<QByteArray> functions = {
        "abs",        "avg",     "char",         "coalesce", "count",  "date",       "datetime",
        "dense_rank", "glob",    "group_concat", "hex",      "ifnull", "iif",        "instr",
        "julianday",  "length",  "like",         "likely",   "lower",  "ltrim",      "max",
        "min",        "nullif",  "rank",         "replace",  "round",  "row_number", "rtrim",
        "strftime",   "substr",  "substring",    "sum",      "time",   "total",      "trim",
        "typeof",     "unicode", "unlikely",     "upper"};
    return functions.contains(name);
}

} // namespace server

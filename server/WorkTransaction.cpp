/*
 * Wraps one transaction on a backend: begin opens it, query and execute run statements inside it,
 * and commit records a description and then commits. The destructor rolls back any transaction
 * still open. m_open is set only after a successful begin and cleared only after a successful
 * commit, so a failed statement or an early return leaves the rollback to the destructor.
 */
#include "WorkTransaction.h"

#include "Backend.h"

namespace server {

WorkTransaction::~WorkTransaction()
{
    if (!m_open)
        return;
    platform::DataTable ignored;
    run(QStringLiteral("rollback"), {}, ignored, nullptr);
}

bool WorkTransaction::run(const QString& sql, const QStringList& parameters,
                          platform::DataTable& rows, QString* error)
{
    QStringList errors;
    if (m_backend.query(sql, parameters, rows, errors))
        return true;
    if (error)
        *error = errors.join(QLatin1Char('\n'));
    return false;
}

bool WorkTransaction::begin(const QStringList& lockedTables, QString* error)
{
    platform::DataTable ignored;
    // PostgreSQL uses the backend's begin and then locks tables with an explicit statement. Other
    // backends make the begin immediate when tables are to be locked, so the write lock is taken
    // at the start.
    const bool postgres = m_backend.name() == QLatin1String("POSTGRESQL");
    const bool immediate = !postgres && !lockedTables.isEmpty();
    QStringList errors;
    // The backend's own begin sets what a transaction of the trail needs (the operator).
    const bool begun =
        postgres ? m_backend.begin(errors)
                 : run(immediate ? QStringLiteral("begin immediate") : QStringLiteral("begin"), {},
                       ignored, error);
    if (postgres && !begun && error)
        *error = errors.join(QLatin1Char('\n'));
    if (!begun)
        return false;
    m_open = true;
    // m_open is already true here, so if the lock fails the destructor still rolls back.
    if (postgres && !lockedTables.isEmpty())
        return run(QStringLiteral("lock table %1 in share row exclusive mode")
                       .arg(lockedTables.join(QLatin1String(", "))),
                   {}, ignored, error);
    return true;
}

bool WorkTransaction::query(const QString& sql, platform::DataTable& rows, QString* error)
{
    return run(sql, {}, rows, error);
}

bool WorkTransaction::execute(const QString& text, QString* error)
{
    platform::DataTable ignored;
    return run(text, {}, ignored, error);
}

bool WorkTransaction::commit(const QString& description, QString* error)
{
    platform::DataTable ignored;
    // The description is written inside the same transaction before the commit. If either step
    // fails, m_open stays true and the destructor rolls back.
    if (!run(m_backend.batchTextStatement(), {description}, ignored, error) ||
        !run(QStringLiteral("commit"), {}, ignored, error))
        return false;
    m_open = false;
    return true;
}

} // namespace server

/*
 * Wraps a data server and passes every call through, timing only QueryData and ExecuteBatch around
 * the inner invoke and sorting each outcome into lists the load bench reads afterwards. When a
 * call fails, the first line of its error payload goes to ClerkScript::kindOf; if that says the
 * connection was lost, the wall-clock time is stamped for queries and batches alike.
 */
#include "TimedServer.h"

#include "ClerkScript.h"

#include "platform/CoorDisp.h"

#include <QDateTime>
#include <QElapsedTimer>

TimedServer::TimedServer(platform::DispatchObject* server) : m_server(server) {}

platform::Variant TimedServer::dispatch(int32_t dispId, platform::DispatchArguments& arguments)
{
    const bool isBatch = dispId == platform::CoorDisp::ExecuteBatch;
    if (!isBatch && dispId != platform::CoorDisp::QueryData)
        return m_server->invoke(dispId, arguments);
    // The batch argument is replaced by the error list when the batch fails.
    const QString batch = isBatch && !arguments.empty() && arguments[0].value().isText()
                              ? arguments[0].value().text()
                              : QString();
    QElapsedTimer timer;
    timer.start();
    platform::Variant result = m_server->invoke(dispId, arguments);
    // The nanosecond count is turned into fractional milliseconds, so 2,500,000 ns is recorded as
    // 2.5.
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    // QueryData's error payload lands in its by-reference second argument and ExecuteBatch's in
    // its only argument. With no arguments the payload is null, so no reason is found.
    const platform::Variant& payload = arguments.size() > 1 ? arguments[1].value()
                                       : arguments.empty()  ? platform::Variant()
                                                            : arguments[0].value();
    const QString reason = !result.toBool() && payload.isArray() && !payload.elements().isEmpty()
                               ? payload.elements().first().toText()
                               : QString();
    const bool lost = ClerkScript::kindOf(reason) == QLatin1String(ClerkScript::ConnectionLost);
    if (lost)
        m_lostAt << double(QDateTime::currentMSecsSinceEpoch());
    if (!isBatch) {
        m_queryMilliseconds << milliseconds;
        return result;
    }
    m_batchMilliseconds << milliseconds;
    if (result.toBool()) {
        m_committed << batch;
        m_committedAt << double(QDateTime::currentMSecsSinceEpoch());
        return result;
    }
    m_failed << batch;
    m_reasons << reason;
    if (lost)
        m_lost << batch;
    return result;
}

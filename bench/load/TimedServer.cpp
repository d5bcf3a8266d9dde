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
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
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
    const platform::Variant& payload = arguments[0].value();
    if (payload.isArray() && !payload.elements().isEmpty() &&
        ClerkScript::kindOf(payload.elements().first().toText()) == ClerkScript::ConnectionLost)
        m_lost << batch;
    return result;
}

#pragma once

#include "platform/Dispatch.h"

#include <QList>
#include <QString>

// Passes every call through to a data server and times QueryData and ExecuteBatch (in
// milliseconds), keeping each batch's text as committed (with the time it returned) or
// failed. Create with new; it
// deletes itself on the last release (use DispatchRef::adopt).
class TimedServer : public platform::DispatchObject {
public:
    // Takes its own reference on server.
    explicit TimedServer(platform::DispatchObject* server);

    const QList<double>& queryMilliseconds() const noexcept { return m_queryMilliseconds; }
    const QList<double>& batchMilliseconds() const noexcept { return m_batchMilliseconds; }
    const QStringList& committedBatches() const noexcept { return m_committed; }
    const QList<double>& committedAt() const noexcept { return m_committedAt; }
    const QStringList& failedBatches() const noexcept { return m_failed; }
    // The first line of each failed batch's error, in the order of failedBatches.
    const QStringList& failureReasons() const noexcept { return m_reasons; }
    // The failed batches whose failure was a lost connection (ClerkScript::kindOf).
    const QStringList& lostBatches() const noexcept { return m_lost; }
    // When calls (queries and batches) failed with a lost connection, ms since the epoch.
    const QList<double>& lostAt() const noexcept { return m_lostAt; }

protected:
    ~TimedServer() override = default;
    platform::Variant dispatch(int32_t dispId, platform::DispatchArguments& arguments) override;

private:
    platform::DispatchRef<platform::DispatchObject> m_server;
    QList<double> m_queryMilliseconds;
    QList<double> m_batchMilliseconds;
    QStringList m_committed;
    QList<double> m_committedAt;
    QStringList m_failed;
    QStringList m_reasons;
    QStringList m_lost;
    QList<double> m_lostAt;
};

#pragma once

#include "ClerkResult.h"
#include "TimedServer.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// A clerk without widgets: the real data server on a connection of its own, sent the area
// window's own query and batch texts (AreaStatements) for select, "<", ">", ">>", add,
// rename and delete on the shared areas, with the window's checks before add and delete.
// Every failure message is sorted with ClerkScript::kindOf. Runs on a thread of its own.
class LightClerk {
public:
    LightClerk(QString database, QString operatorCode, quint32 seed);

    // Opens the data server; false with error.
    bool open(QString& error);
    // Runs steps until milliseconds have passed, then fills result.
    void run(qint64 milliseconds);
    const ClerkResult& result() const noexcept { return m_result; }

private:
    struct Area {
        QString kind;
        QString code;
    };
    void runStep();
    Area randomArea();
    // Runs a query through the data server; false (message sorted) when it failed.
    bool query(const QString& sql, QList<QStringList>& rows);
    // Runs a batch through the data server; false (message sorted) when it failed.
    bool batch(const QString& text);
    void sortFailure(const platform::Variant& payload);
    void mapSome();
    void unmapSome(bool all);
    void addArea();
    void renameArea();
    void deleteArea();

    QString m_database;
    QRandomGenerator m_random;
    platform::DispatchRef<TimedServer> m_server;
    ClerkResult m_result;
};

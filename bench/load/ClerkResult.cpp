/*
 * Writes a clerk's result as one compact JSON object and reads it back. Count maps become objects
 * of integers, time lists become arrays of numbers, and batch texts become arrays of strings, each
 * under a key that save and load must share. load fails only when the file cannot be opened or
 * does not hold a JSON object. A missing key, or one holding another type, leaves that field empty
 * or zero.
 */
#include "ClerkResult.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject counts(const QMap<QString, int>& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QMap<QString, int> countsOf(const QJsonValue& value)
{
    QMap<QString, int> map;
    const QJsonObject object = value.toObject();
    // A value that is not a whole number reads as 0.
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toInt());
    return map;
}

QJsonArray numbers(const QList<double>& list)
{
    QJsonArray array;
    for (double value : list)
        array.append(value);
    return array;
}

QList<double> numbersOf(const QJsonValue& value)
{
    QList<double> list;
    for (const QJsonValue& element : value.toArray())
        list << element.toDouble();
    return list;
}

QStringList textsOf(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& element : value.toArray())
        list << element.toString();
    return list;
}

} // namespace

// Fails when the file cannot be opened for writing or the write returns nothing. Opening with
// WriteOnly truncates an existing file.
bool ClerkResult::save(const QString& path) const
{
    const QJsonObject object{
        {QStringLiteral("operator"), operatorCode},
        {QStringLiteral("seconds"), seconds},
        {QStringLiteral("steps"), counts(steps)},
        {QStringLiteral("collisions"), counts(collisions)},
        {QStringLiteral("failures"), counts(failures)},
        {QStringLiteral("queryMilliseconds"), numbers(queryMilliseconds)},
        {QStringLiteral("batchMilliseconds"), numbers(batchMilliseconds)},
        {QStringLiteral("committed"), QJsonArray::fromStringList(committedBatches)},
        {QStringLiteral("committedAt"), numbers(committedAt)},
        {QStringLiteral("failed"), QJsonArray::fromStringList(failedBatches)},
        {QStringLiteral("reasons"), QJsonArray::fromStringList(failureReasons)},
        {QStringLiteral("lost"), QJsonArray::fromStringList(lostBatches)},
        {QStringLiteral("lostAt"), numbers(lostAt)},
    };
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) > 0;
}

bool ClerkResult::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Malformed JSON gives a null document, which isObject rejects just like a top-level array.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    operatorCode = object.value(QStringLiteral("operator")).toString();
    seconds = object.value(QStringLiteral("seconds")).toDouble();
    steps = countsOf(object.value(QStringLiteral("steps")));
    collisions = countsOf(object.value(QStringLiteral("collisions")));
    failures = countsOf(object.value(QStringLiteral("failures")));
    queryMilliseconds = numbersOf(object.value(QStringLiteral("queryMilliseconds")));
    batchMilliseconds = numbersOf(object.value(QStringLiteral("batchMilliseconds")));
    committedBatches = textsOf(object.value(QStringLiteral("committed")));
    committedAt = numbersOf(object.value(QStringLiteral("committedAt")));
    failedBatches = textsOf(object.value(QStringLiteral("failed")));
    failureReasons = textsOf(object.value(QStringLiteral("reasons")));
    lostBatches = textsOf(object.value(QStringLiteral("lost")));
    lostAt = numbersOf(object.value(QStringLiteral("lostAt")));
    return true;
}

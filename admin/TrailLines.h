#pragma once

#include "server/DataServer.h"

#include <QString>

namespace admin {

// A row of the trail as one line: "UPDATE tbQyda A01: {before} → {after}", each field
// as escapedField gives it.
QString trailRowLine(const server::TrailRow& row);

// A value of the trail as it may be printed on one line of a terminal: control characters
// as \n, \r, \t or \u001b, and the characters that break or reorder a line (U+2028,
// U+2029, U+0085, bidirectional controls and other format characters) as \u2028, so that a
// code or a batch text cannot print a line that reads like another batch.
QString escapedField(const QString& value);

} // namespace admin

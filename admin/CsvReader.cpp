/*
 * Reads CSV records from a device one chunk at a time, keeping a byte buffer and a position in it.
 * fill appends one chunk, and atEnd asks for more before saying the input is over. next parses one
 * record using the quoted and unquoted field readers and counts lines as it goes. A malformed
 * field ends the record with its error and skips the rest of its line, so reading can go on.
 */
#include "CsvReader.h"

#include "AdminText.h"

#include <QIODevice>

namespace admin {

CsvReader::CsvReader(QIODevice& device, qsizetype chunkSize)
    : m_device(device), m_chunkSize(qMax<qsizetype>(chunkSize, 1))
{
    // At least three bytes are gathered, so a UTF-8 byte order mark split across small chunks is
    // still seen and skipped.
    while (m_data.size() < 3 && fill()) {
    }
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_position = 3;
}

bool CsvReader::fill()
{
    if (m_deviceDone)
        return false;
    const QByteArray chunk = m_device.read(m_chunkSize);
    if (chunk.isEmpty()) {
        m_deviceDone = true;
        return false;
    }
    m_data += chunk;
    return true;
}

bool CsvReader::atEnd()
{
    return m_position >= m_data.size() && !fill();
}

bool CsvReader::next(CsvRecord& record)
{
    // Bytes before the record are dropped once a chunk of them has gathered, so the
    // buffer stays about one chunk (plus the record) long without moving it for every record.
    if (m_position >= m_chunkSize) {
        m_data.remove(0, m_position);
        m_position = 0;
    }
    // Reset field by field: the field list keeps its capacity from one record to the next.
    record.line = 0;
    record.fields.clear();
    record.blank = false;
    record.error.clear();
    record.errorField = 0;
    if (atEnd())
        return false;
    record.line = m_line;
    if (peek() == '\n' || peek() == '\r') {
        record.blank = true;
        skipLineBreak();
        return true;
    }
    for (;;) {
        QByteArray field;
        // A field counts as quoted only when its first byte is a quote. An empty last field at the
        // end of the input goes to readUnquoted and comes back empty.
        const bool ok = !atEnd() && peek() == '"' ? readQuoted(field, record.error)
                                                  : readUnquoted(field, record.error);
        if (!ok) {
            // errorField is the index of the failing field; e.g. it is 2 when two fields were read
            // before it.
            record.errorField = record.fields.size();
            skipRestOfLine();
            return true;
        }
        record.fields << field;
        if (atEnd())
            return true;
        if (peek() == ',') {
            ++m_position;
            continue;
        }
        skipLineBreak();
        return true;
    }
}

void CsvReader::skipLineBreak()
{
    if (atEnd())
        return;
    // CR LF, a lone CR and a lone LF each count as one line break.
    if (peek() == '\r')
        ++m_position;
    if (!atEnd() && peek() == '\n')
        ++m_position;
    ++m_line;
}

void CsvReader::skipRestOfLine()
{
    while (!atEnd() && peek() != '\n' && peek() != '\r')
        ++m_position;
    skipLineBreak();
}

bool CsvReader::readQuoted(QByteArray& field, QString& error)
{
    const int startLine = m_line;
    ++m_position; // the opening quote
    for (;;) {
        const qsizetype quote = m_data.indexOf('"', m_position);
        const qsizetype pieceEnd = quote < 0 ? m_data.size() : quote;
        const QByteArrayView piece(m_data.constData() + m_position, pieceEnd - m_position);
        // Line breaks inside quotes advance the line count, so later records keep their true line
        // numbers while startLine still names the line the field opened on.
        m_line += int(piece.count('\n'));
        field += piece;
        m_position = pieceEnd;
        if (quote < 0) {
            if (fill())
                continue;
            error = AdminText::tr("quoted field opened on line %1 is not closed").arg(startLine);
            return false;
        }
        ++m_position; // the quote found
        // A doubled quote inside a quoted field stands for one quote character, and scanning goes
        // on.
        if (!atEnd() && peek() == '"') {
            field += '"';
            ++m_position;
            continue;
        }
        if (atEnd() || peek() == ',' || peek() == '\r' || peek() == '\n')
            return true;
        error = AdminText::tr("text after the closing quote of a field");
        return false;
    }
}

bool CsvReader::readUnquoted(QByteArray& field, QString& error)
{
    const qsizetype start = m_position;
    while (!atEnd()) {
        const char c = peek();
        if (c == ',' || c == '\r' || c == '\n')
            break;
        if (c == '"') {
            error = AdminText::tr("quote inside a field that does not start with a quote");
            return false;
        }
        ++m_position;
    }
    field = m_data.mid(start, m_position - start);
    return true;
}

} // namespace admin

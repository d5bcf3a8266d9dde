#pragma once

#include <QByteArray>
#include <QChar>
#include <QStringView>
#include <algorithm>

namespace server {

// The text as UTF-8, in a buffer of its own size. QString::toUtf8() reserves three bytes
// per UTF-16 unit and keeps them: for a batch of many statements one and a half times the
// text itself, several times over. Converted a part at a time into a buffer sized by a
// first count; the bytes equal toUtf8()'s.
inline QByteArray exactUtf8(QStringView text)
{
    qsizetype size = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < 0x80)
            size += 1;
        else if (unit < 0x800)
            size += 2;
        else if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
                 QChar::isLowSurrogate(text[at + 1].unicode())) {
            size += 4;
            ++at;
        } else
            size += QChar::isSurrogate(unit) ? 1 : 3; // a lone surrogate becomes '?'
    }
    QByteArray bytes;
    bytes.reserve(size);
    constexpr qsizetype Part = 1 << 16;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(Part, text.size() - at);
        // A surrogate pair stays in one part.
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate())
            --length;
        bytes += text.mid(at, length).toUtf8();
        at += length;
    }
    return bytes;
}

} // namespace server

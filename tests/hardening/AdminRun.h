#pragma once

#include "AdminTool.h"
#include "Console.h"

#include <QBuffer>
#include <QStringList>

// nelvo-admin as its main() runs it; the exit status, with its messages in output.
inline int runAdmin(const QStringList& arguments, QString& output)
{
    QByteArray out;
    QByteArray err;
    QBuffer outBuffer(&out);
    QBuffer errBuffer(&err);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    admin::Console console(outBuffer, errBuffer);
    const int status = admin::AdminTool(console).run(QStringList{"nelvo-admin"} + arguments);
    output = QString::fromUtf8(out + err);
    return status;
}

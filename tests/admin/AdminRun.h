#pragma once

#include "AdminTool.h"
#include "Console.h"

#include <QBuffer>
#include <QStringList>

// One run of nelvo-admin in this process, as its main() would run it, with what it wrote.
struct AdminRun {
    int status = -1;
    QString out;
    QString err;

    static AdminRun of(const QStringList& arguments)
    {
        QByteArray out;
        QByteArray err;
        QBuffer outBuffer(&out);
        QBuffer errBuffer(&err);
        outBuffer.open(QIODevice::WriteOnly);
        errBuffer.open(QIODevice::WriteOnly);
        admin::Console console(outBuffer, errBuffer);
        AdminRun run;
        run.status = admin::AdminTool(console).run(QStringList{"nelvo-admin"} + arguments);
        run.out = QString::fromUtf8(out);
        run.err = QString::fromUtf8(err);
        return run;
    }
};

/*
 * Builds a scratch SQLite data server for area-window tests and installs it as the host context's
 * server, so windows created by newWindow() read and write through it. open() must succeed before
 * any other member is used. open() loads the demo data, then replaces the area tables with a fixed
 * set of rows, then empties the SQL trace. traced() parses that trace file, so tests see only the
 * statements sent after setup or after the last clearTrace(). The destructor clears both
 * host-context entries.
 */
#include "AreaWindowFixture.h"

#include "area/TfrmArea.h"
#include "host/HostContext.h"
#include "host/HostDataService.h"
#include "platform/ClientDataset.h"
#include "server/DemoData.h"
#include "server/SqlTrace.h"

#include <QFile>
#include <QTreeWidgetItemIterator>

namespace {

// The deletes run after the demo data is loaded, so these three tables hold exactly the rows below
// and nothing else.
const char* const kAreas = "delete from tbqydz; delete from tbQyda; delete from tbCCQyda;"
                           "insert into tbQyda(f_qybm, f_qymc, f_qylx) values"
                           " ('A01', '一号拣货区', 'PICK'), ('A02', '二号拣货区', 'PICK'),"
                           " ('B01', 'A01备用', 'PUT'), ('M01', '管理区', 'MPICK');"
                           "insert into tbCCQyda(f_ccqybm, f_ccqymc) values"
                           " ('S01', '存储一'), ('S02', '存储二');"
                           "insert into tbqydz(f_qylx, f_qybm, f_ccqybm) values"
                           " ('PICK', 'A01', 'S01'), ('PICK', 'A02', 'S02');";

} // namespace

AreaWindowFixture::~AreaWindowFixture()
{
    // Releases the host context's reference and forgets the window, so no later fixture or test
    // finds this fixture's server or window there.
    hostContext().Server.reset();
    hostContext().AreaForm = nullptr;
}

bool AreaWindowFixture::open(QString& error)
{
    if (!m_folder.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    m_tracePath = m_folder.filePath(QStringLiteral("sql.trace"));
    server::DataServerOptions options;
    options.operatorCode = QString::fromUtf8(server::DemoData::OperatorCode);
    options.createSchema = true;
    options.sqlTraceFile = m_tracePath;
    m_server = platform::DispatchRef<server::DataServer>::adopt(
        server::DataServer::open(m_folder.filePath(QStringLiteral("areas.db")), options, &error));
    // Stops at the first failing step; that step fills error through its pointer argument.
    if (!m_server || !m_server->loadDemoData(&error) ||
        !m_server->executeScript(QString::fromUtf8(kAreas), &error))
        return false;
    // The server is installed only after every setup step has worked, so a failed open() leaves
    // the host context as it was.
    hostContext().Server = platform::DispatchRef<platform::DispatchObject>(m_server.get());
    hostContext().OperatorCode = options.operatorCode;
    // Setup statements are also traced; truncating here keeps them out of traced().
    clearTrace();
    return true;
}

std::unique_ptr<TfrmArea> AreaWindowFixture::newWindow()
{
    auto window = std::make_unique<TfrmArea>(nullptr);
    hostContext().AreaForm = window.get();
    return window;
}

bool AreaWindowFixture::run(const QString& sql)
{
    return m_server->executeScript(sql);
}

bool AreaWindowFixture::runOld(const QString& sql)
{
    return m_server->executeUncheckedScript(sql);
}

QList<QStringList> AreaWindowFixture::rows(const QString& sql, const QStringList& columns)
{
    platform::Variant data;
    QList<QStringList> result;
    // A failed query and a query with no rows both give an empty list.
    if (!HostDataService::queryData(sql, data))
        return result;
    platform::ClientDataset dataset;
    dataset.loadPacket(data);
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QStringList row;
        for (const QString& column : columns)
            row << dataset.fieldText(column);
        result << row;
    }
    return result;
}

QStringList AreaWindowFixture::traced(const QString& callName) const
{
    QFile file(m_tracePath);
    QStringList texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QByteArray content = file.readAll();
    // Each entry is a five-field header line followed by N bytes of UTF-8 text and two more bytes.
    // For example, with the header ending at byte 40 and N = 12, the text is bytes 41 to 52 and
    // the next header starts at 41 + 12 + 2 = 55.
    qsizetype at = 0;
    while (at < content.size()) {
        const qsizetype lineEnd = content.indexOf('\n', at);
        // A missing newline or a malformed header ends parsing, and the entries read so far are
        // kept.
        if (lineEnd < 0)
            break;
        // #nelvo-sql <timestamp> <call name> <result> <N>
        const QList<QByteArray> header = content.mid(at, lineEnd - at).split(' ');
        if (header.size() != 5 || header[0] != server::SqlTrace::HeaderMark)
            break;
        const qsizetype length = header[4].toLongLong();
        if (header[2] == callName.toUtf8())
            texts << QString::fromUtf8(content.mid(lineEnd + 1, length));
        at = lineEnd + 1 + length + 2;
    }
    return texts;
}

void AreaWindowFixture::clearTrace()
{
    QFile file(m_tracePath);
    // Truncates the file in place rather than removing it.
    if (file.exists())
        file.resize(0);
}

QTreeWidgetItem* findNode(const TfrmArea& window, const QString& text)
{
    // Walks every item at every depth and returns the first match on the text of column 0.
    for (QTreeWidgetItemIterator it(window.TN); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

QStringList childTexts(const QTreeWidgetItem* root)
{
    QStringList texts;
    // A null root gives an empty list; only direct children are read.
    for (int i = 0; root && i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    return texts;
}

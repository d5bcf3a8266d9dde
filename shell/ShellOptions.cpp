/*
 * Parses the shell's command line with QCommandLineParser into a ShellOptions value and supplies
 * the default module and database paths. Parsing happens before a Qt application object or any
 * translator exists. For that reason the help text's English words are replaced by hand, and the
 * parser's errors are matched against known English patterns and rewritten in Chinese. Every
 * failure, --help included, returns false with an error string that ends in the help text.
 */
#include "ShellOptions.h"

#include "NelvoBuildInfo.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The parser's message in Chinese; the option it names kept as it is.
QString chineseParserError(const QString& message)
{
    // Each entry pairs an anchored pattern for one of the parser's English messages with a Chinese
    // template; capture 1, the option name, fills %1.
    static const struct {
        const char* pattern;
        const char* chinese;
    } messages[] = {
        {"^Unknown option '(.*)'\\.$", "未知的选项：%1。"},
        {"^Unknown options: (.*)\\.$", "未知的选项：%1。"},
        {"^Missing value after '(.*)'\\.$", "选项 %1 缺少值。"},
        {"^Unexpected value after '(.*)'\\.$", "选项 %1 不带值。"},
    };
    // The first matching pattern wins; a message that matches none is passed on verbatim after a
    // general Chinese prefix.
    for (const auto& known : messages) {
        const QRegularExpressionMatch match =
            QRegularExpression(QLatin1String(known.pattern)).match(message);
        if (match.hasMatch())
            return QString::fromUtf8(known.chinese).arg(match.captured(1));
    }
    return QStringLiteral("选项有误：%1").arg(message);
}

} // namespace

bool ShellOptions::parse(const QStringList& arguments, ShellOptions& options, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "仓库后台：在“区域档案与对照”窗口中维护仓库的区域，并把存储区域对照到区域。"));
    // Only --help: the options Qt itself takes are not read, the GUI starts after parsing.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("显示这些选项并退出。"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("要打开的数据库：SQLite 数据库文件，或 postgresql:// 连接地址。"),
        QStringLiteral("文件|地址"));
    const QCommandLineOption operatorCode(
        QStringLiteral("operator"), QStringLiteral("操作员的职员编码（不给出时登录时输入）。"),
        QStringLiteral("编码"));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("区域档案与对照模块库文件的路径。"),
                                    QStringLiteral("路径"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("在数据库中重新建立演示数据。"));
    const QCommandLineOption trace(QStringLiteral("sql-trace"),
                                   QStringLiteral("把发送的每一段 SQL 文本追加到文件中。"),
                                   QStringLiteral("文件"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("启动时打开区域档案与对照窗口。"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("启动后不久把窗口的图片保存到文件中，然后退出。"), QStringLiteral("文件"));
    // main() answers --version before Qt starts; listed here so the help shows it.
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("显示版本并退出。"));
    parser.addOptions(
        {help, database, operatorCode, module, demo, trace, open, screenshot, version});
    // Parsed before any application object exists (which is where Qt takes the name from)
    // and before any translator is loaded: the parser's own words are put in Chinese here.
    const QString helpText =
        parser.helpText()
            .replace(QLatin1String("<executable_name>"),
                     QFileInfo(arguments.value(0, QStringLiteral("nelvo-shell"))).fileName())
            .replace(QLatin1String("Usage: "), QStringLiteral("用法："))
            .replace(QLatin1String("[options]"), QStringLiteral("[选项]"))
            .replace(QLatin1String("Options:"), QStringLiteral("选项："));
    // Unknown options and missing or unexpected values fail here, before any option is read.
    if (!parser.parse(arguments)) {
        error = chineseParserError(parser.errorText()) + QLatin1Char('\n') + helpText;
        return false;
    }
    // --help counts as a failure so that the caller stops; options.help tells it that error holds
    // usage text, not a fault.
    if (parser.isSet(help)) {
        options.help = true;
        error = helpText;
        return false;
    }
    // No positional arguments are taken; only the first extra one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("多余的参数：%1\n%2")
                    .arg(parser.positionalArguments().first(), helpText);
        return false;
    }
    options.database = parser.value(database);
    // "--database=" with an empty value is refused rather than falling back to the default file.
    if (parser.isSet(database) && options.database.isEmpty()) {
        error = QStringLiteral("--database 的值不能为空。\n%1").arg(helpText);
        return false;
    }
    // defaultDatabase marks that no --database was given; ShellStartup then tries a remembered
    // database before this default path.
    options.defaultDatabase = !parser.isSet(database);
    if (options.defaultDatabase)
        options.database = defaultDatabasePath();
    options.operatorCode = parser.value(operatorCode);
    options.modulePath = parser.value(module);
    options.demo = parser.isSet(demo);
    options.sqlTrace = parser.value(trace);
    options.open = parser.isSet(open);
    options.screenshot = parser.value(screenshot);
    return true;
}

QString ShellOptions::defaultModulePath(const QString& applicationDirectory)
{
    // The installed layout is tried first; cleanPath collapses the ".." segments relative to the
    // executable's folder.
    const QString installed = QDir::cleanPath(
        applicationDirectory + u'/' + QLatin1String(nelvo::installedModuleFromProgramFolder));
    if (QFileInfo::exists(installed))
        return installed;
    // The build-folder path is returned even when no file exists there.
    return QDir::cleanPath(applicationDirectory + QStringLiteral("/../lib/libnelvo_area.so"));
}

QString ShellOptions::defaultDatabasePath()
{
    // The folder may not exist yet; ShellStartup creates it before a new default database is made.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/demo.sqlite");
}

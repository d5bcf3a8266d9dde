/*
 * Turns the tool's command line into an AdminOptions. splitArguments first separates plain words
 * from known options and their values, checking names, repeats and value counts against Options.
 * parse then takes the first word as the command, finds its row in commands(), refuses any option
 * that row does not list, and copies flags and values into the struct. The row's Words kind picks
 * how the remaining words are read, and the small parse helpers check dates, limits and process
 * ids. Every step reports failure by returning false with a translated message in error; nothing
 * is thrown.
 */
#include "AdminOptions.h"

#include "AdminText.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

namespace admin {

namespace {

// The options the tool knows, how many values each takes.
struct OptionRule {
    const char* name;
    // Count of values that follow the name: 0 for a flag, 1 for most options, 2 for --employee
    // (CODE and NAME).
    int values;
};
// Searched by findOption before any command is known, so a name missing here is an unknown option
// for every command, even one whose CommandRule lists it.
constexpr OptionRule Options[] = {
    {"--database", 1},   {"--operator", 1}, {"--kind", 1},         {"--encoding", 1},
    {"--since", 1},      {"--dry-run", 0},  {"--force", 0},        {"--strict", 0},
    {"--until", 1},      {"--area", 1},     {"--storage-area", 1}, {"--limit", 1},
    {"--clerk-role", 1}, {"--employee", 2}, {"--login", 1},        {"--owner", 1},
    {"--adopt-clerk-role", 0}, {"--end", 1},
};

// What follows a command's name.
enum class Words {
    // No words at all: parseWords refuses any word left after the command.
    None,
    BatchId,      // restore: one batch id
    TableAndFile, // export, import: a table and a file
    File,         // backup: a file
    Employees,    // employees: "add CODE NAME" or "list"
    Login,        // login: "add LOGIN EMPLOYEE", "list" or "remove LOGIN"
};

// The options given, each with its values (none for a flag).
using GivenOptions = QHash<QString, QStringList>;

// First value of an option, or an empty text when it was not given, since a missing key yields an
// empty list and value(0) of that is empty; a flag also gives an empty text.
QString valueOf(const GivenOptions& given, const QString& name)
{
    return given.value(name).value(0);
}

// The commands: the options each takes (besides --database), its words, and what it does
// to databases. A new command is one row here and one case in AdminTool.
struct CommandRule {
    const char* name;
    AdminOptions::Command command;
    QStringList options;
    Words words;
    bool changesData;     // needs --operator, an employee (an import's --dry-run does not)
    bool createsDatabase; // may name a database that does not exist yet
};

// Built once on first call and kept for the program's life. parse finds a row by comparing names
// in order, and init is the only row whose createsDatabase is true.
const QList<CommandRule>& commands()
{
    using Command = AdminOptions::Command;
    static const QList<CommandRule> table{
        {"export",
         Command::Export,
         {"--kind", "--encoding", "--strict"},
         Words::TableAndFile,
         false,
         false},
        {"import",
         Command::Import,
         {"--dry-run", "--encoding", "--operator"},
         Words::TableAndFile,
         true,
         false},
        {"audit", Command::Audit, {"--since", "--operator", "--login"}, Words::None, false, false},
        {"carry-forward",
         Command::CarryForward,
         {"--operator", "--force"},
         Words::None,
         true,
         false},
        {"init",
         Command::Init,
         {"--clerk-role", "--employee", "--owner", "--adopt-clerk-role"},
         Words::None,
         false,
         true},
        {"history",
         Command::History,
         {"--since", "--until", "--operator", "--area", "--storage-area", "--limit", "--login"},
         Words::None,
         false,
         false},
        {"restore",
         Command::Restore,
         {"--dry-run", "--force", "--operator"},
         Words::BatchId,
         true,
         false},
        // --operator is checked by the command: the first employee is added without one.
        {"employees", Command::Employees, {"--operator"}, Words::Employees, false, false},
        {"backup", Command::Backup, {}, Words::File, false, false},
        {"check", Command::Check, {}, Words::None, false, false},
        {"login", Command::Login, {}, Words::Login, false, false},
        {"sessions", Command::Sessions, {"--end"}, Words::None, false, false},
    };
    return table;
}

// Whole-name exact match, so an abbreviation such as --data is unknown.
const OptionRule* findOption(const QString& name)
{
    for (const OptionRule& option : Options) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Splits arguments into words and options (name -> value, "" for a flag). "-" is a word
// (standard output); "--" ends the options.
bool splitArguments(const QStringList& arguments, QStringList& words, GivenOptions& given,
                    bool& help, QString& error)
{
    // Set by "--": every later argument, even one starting with '-', becomes a word.
    bool optionsEnded = false;
    // Starts at 1 to skip the program name in arguments[0].
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        // Anything after "--", a lone "-", or an argument not starting with '-' is a word; words
        // and options may come in any order, so the command may stand after its options.
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
            words << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Help is only noted, so the remaining arguments are still checked; parse then returns
        // Help even when the command is unknown or missing.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
            continue;
        }
        // Splits the inline form: for "--limit=20" name is "--limit"; without '=' name is the
        // whole argument.
        const QString name = argument.section(u'=', 0, 0);
        const OptionRule* option = findOption(name);
        if (!option) {
            error = AdminText::tr("unknown option %1").arg(argument);
            return false;
        }
        // Each option once: a repeat, even with the same value, is an error, not an override.
        if (given.contains(name)) {
            error = AdminText::tr("%1 is given twice").arg(name);
            return false;
        }
        QStringList values;
        // A flag written as "--force=yes" differs from its name and is refused.
        if (option->values == 0) {
            if (argument != name) {
                error = AdminText::tr("%1 takes no value").arg(name);
                return false;
            }
        } else if (argument != name) {
            // Text after the first '=': "--limit=20" gives "20". With "--employee=E1 Ann" this is
            // the first value and the loop below takes Ann from the next argument.
            values << argument.mid(name.size() + 1);
        }
        // Missing values are taken from the following arguments as they stand, whether or not they
        // start with '-'; index moves past each so it is not read again as a word.
        while (values.size() < option->values) {
            if (index + 1 >= arguments.size()) {
                error = option->values == 1
                            ? AdminText::tr("%1 needs a value").arg(name)
                            : AdminText::tr("%1 needs %2 values").arg(name).arg(option->values);
                return false;
            }
            values << arguments.at(++index);
        }
        // Catches "--operator=" and an empty quoted argument alike.
        if (values.contains(QString())) {
            error = AdminText::tr("%1 needs a value, not an empty text").arg(name);
            return false;
        }
        // A flag is stored with an empty list, which is why flags are later tested with contains
        // rather than valueOf.
        given.insert(name, values);
    }
    return true;
}

// Reads the words and options of an export or import into options.
bool parseTableAndFile(const QString& command, const QStringList& words, const GivenOptions& given,
                       AdminOptions& options, QString& error)
{
    // Exactly two words, table then file; "-" passes here as a file and is refused below only for
    // import.
    if (words.size() != 2) {
        error = AdminText::tr("%1 takes a table and a file").arg(command);
        return false;
    }
    const std::optional<AdminTable> table = adminTableFromWord(words.at(0));
    if (!table) {
        error = AdminText::tr("unknown table %1 (areas, storage-areas, mappings, employees)")
                    .arg(words.at(0));
        return false;
    }
    options.table = *table;
    options.file = words.at(1);
    if (options.file.isEmpty()) {
        error = AdminText::tr("the file name is empty");
        return false;
    }
    // Relies on parse having set options.command before calling parseWords.
    if (options.command == AdminOptions::Command::Import && options.file == QLatin1String("-")) {
        error = AdminText::tr("import reads a file, not standard input");
        return false;
    }
    // The kind must be one of areaKindKeys, compared case-sensitively, and only areas and mappings
    // accept one.
    if (given.contains(QStringLiteral("--kind"))) {
        options.kind = valueOf(given, QStringLiteral("--kind"));
        if (!areaKindKeys().contains(options.kind)) {
            error = AdminText::tr("unknown kind %1 (PICK, PUT, MPICK)").arg(options.kind);
            return false;
        }
        if (options.table == AdminTable::StorageAreas || options.table == AdminTable::Employees) {
            error = options.table == AdminTable::StorageAreas
                        ? AdminText::tr("storage areas have no kind")
                        : AdminText::tr("employees have no kind");
            return false;
        }
    }
    // Without --encoding, options.encoding keeps its default-constructed value.
    if (given.contains(QStringLiteral("--encoding"))) {
        const QString name = valueOf(given, QStringLiteral("--encoding"));
        const std::optional<TextEncoding> encoding = TextEncoding::fromName(name);
        if (!encoding) {
            error = AdminText::tr("unknown encoding %1 (utf-8, gb18030)").arg(name);
            return false;
        }
        options.encoding = *encoding;
    }
    return true;
}

// Reads the one word of restore: a batch id of the trail.
bool parseBatchId(const QString& command, const QStringList& words, AdminOptions& options,
                  QString& error)
{
    bool number = false;
    // number stays false unless there is exactly one word that reads whole as a 64-bit integer;
    // "12" gives 12, while "12x", "0", a negative number or two words fail.
    options.batchId = words.size() == 1 ? words.first().toLongLong(&number) : 0;
    if (!number || options.batchId <= 0) {
        error = AdminText::tr("%1 takes one batch id (a number that history shows)").arg(command);
        return false;
    }
    return true;
}

// Reads the day of option name when it was given.
bool parseDay(const GivenOptions& given, const QString& name, QDate& day, QString& error)
{
    // An absent option leaves day untouched (an invalid QDate in a fresh AdminOptions) and counts
    // as success.
    if (!given.contains(name))
        return true;
    const QString value = valueOf(given, name);
    // Exact format with four-digit year and two-digit month and day; a day that does not exist in
    // its month also gives an invalid date.
    day = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        error = AdminText::tr("%1 needs a date YYYY-MM-DD, not %2").arg(name, value);
    return day.isValid();
}

// --end of sessions must be a positive int; when absent, pid keeps its value, 0 in a fresh
// AdminOptions.
bool parseEnd(const GivenOptions& given, int& pid, QString& error)
{
    if (!given.contains(QStringLiteral("--end")))
        return true;
    bool number = false;
    pid = valueOf(given, QStringLiteral("--end")).toInt(&number);
    if (!number || pid <= 0) {
        error = AdminText::tr("--end needs a process id that sessions shows, not %1")
                    .arg(valueOf(given, QStringLiteral("--end")));
        return false;
    }
    return true;
}

bool parseLimit(const GivenOptions& given, int& limit, QString& error)
{
    if (!given.contains(QStringLiteral("--limit")))
        return true;
    bool number = false;
    // toInt fails both on non-digits and on numbers beyond the int range, so both reach the error.
    limit = valueOf(given, QStringLiteral("--limit")).toInt(&number);
    if (!number || limit <= 0) {
        error = AdminText::tr("--limit needs a positive number, not %1")
                    .arg(valueOf(given, QStringLiteral("--limit")));
        return false;
    }
    return true;
}

// Reads the words after the command as its rule says.
bool parseWords(Words kind, const QString& command, const QStringList& words,
                const GivenOptions& given, AdminOptions& options, QString& error)
{
    // Each case returns, except Words::None, which leaves the switch for the check that no word is
    // left.
    switch (kind) {
    case Words::TableAndFile:
        return parseTableAndFile(command, words, given, options, error);
    case Words::BatchId:
        return parseBatchId(command, words, options, error);
    case Words::File:
        // value(0) gives an empty text when there is no word, so a missing and an empty file name
        // get the same error.
        options.file = words.value(0);
        if (words.size() != 1 || options.file.isEmpty()) {
            error = AdminText::tr("%1 takes one file").arg(command);
            return false;
        }
        return true;
    case Words::Employees:
        // Only the single word "list"; "list extra" fails.
        if (words == QStringList{QStringLiteral("list")}) {
            options.employeesAction = AdminOptions::EmployeesAction::List;
            return true;
        }
        if (words.size() == 3 && words.first() == QLatin1String("add")) {
            options.employeesAction = AdminOptions::EmployeesAction::Add;
            options.employeeCode = words.at(1);
            options.employeeName = words.at(2);
            return true;
        }
        error = AdminText::tr("%1 takes \"add CODE NAME\" or \"list\"").arg(command);
        return false;
    case Words::Login: {
        const QString action = words.value(0);
        // Word count each action needs, the action included: "add L E" is 3, "remove L" 2, "list"
        // 1; 0 marks an unknown or missing action.
        const qsizetype expected = action == QLatin1String("add")      ? 3
                                   : action == QLatin1String("remove") ? 2
                                   : action == QLatin1String("list")   ? 1
                                                                       : 0;
        if (expected == 0 || words.size() != expected) {
            error = AdminText::tr("%1 takes \"add LOGIN EMPLOYEE\", \"list\" or \"remove LOGIN\"")
                        .arg(command);
            return false;
        }
        // Kept whole, action included, for the login command to read.
        options.loginWords = words;
        return true;
    }
    case Words::None:
        break;
    }
    // Reached only for Words::None.
    if (!words.isEmpty()) {
        error = AdminText::tr("unexpected argument %1").arg(words.first());
        return false;
    }
    return true;
}

} // namespace

// One translated text: the whole block is a single tr source text, so any change to it needs its
// translation redone.
QString AdminOptions::usage()
{
    return AdminText::tr(
        "usage: nelvo-admin [--database PATH|postgresql://...] <command> [options]\n"
        "commands (options may stand before or after the command):\n"
        "  export areas|storage-areas|mappings|employees FILE|- [--kind PICK|PUT|MPICK]\n"
        "         [--encoding gb18030] [--strict]\n"
        "  import areas|storage-areas|mappings|employees FILE --operator CODE "
        "[--encoding gb18030]\n"
        "  import areas|storage-areas|mappings|employees FILE --dry-run [--encoding gb18030]\n"
        "  audit [--since YYYY-MM-DD] [--operator CODE] [--login LOGIN]\n"
        "  carry-forward --operator CODE [--force]\n"
        "  init [--clerk-role NAME] [--adopt-clerk-role] [--owner ROLE] [--employee CODE NAME]\n"
        "  employees add CODE NAME [--operator CODE]\n"
        "  employees list\n"
        "  backup FILE\n"
        "  check\n"
        "  history [--since YYYY-MM-DD] [--until YYYY-MM-DD] [--operator CODE] [--area CODE]\n"
        "          [--storage-area CODE] [--limit N] [--login LOGIN]\n"
        "  login add LOGIN EMPLOYEE | login list | login remove LOGIN\n"
        "  restore BATCH_ID --operator CODE [--force]\n"
        "  restore BATCH_ID --dry-run\n"
        "  sessions [--end PID]\n"
        "  --version\n"
        "--operator names the employee who makes a change (for audit and history: whose\n"
        "changes to show); the first employee of a database is added without one\n"
        "without --database: the database nelvo-shell last connected to, else its demo file\n"
        "exit status: 0 success, 1 bad rows or refusal, 2 usage or connection error");
}

// AppDataLocation is built from the application's organization and application names, so both are
// switched to the shell's for the lookup and then restored, leaving the tool's own names as they
// were.
QString AdminOptions::defaultDatabasePath()
{
    // The shell's own rule: its data folder (organization "nelvo", application
    // "nelvo-shell"), file demo.sqlite.
    const QString application = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    QCoreApplication::setApplicationName(QStringLiteral("nelvo-shell"));
    QCoreApplication::setOrganizationName(QStringLiteral("nelvo"));
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                         QStringLiteral("/demo.sqlite");
    QCoreApplication::setApplicationName(application);
    QCoreApplication::setOrganizationName(organization);
    return path;
}

// Reads the shell's settings store by its organization and application names; an absent or empty
// key falls back to the demo file path.
QString AdminOptions::shellDatabase()
{
    // The key the shell's ConnectionSettings writes; it never holds a password.
    const QString remembered = QSettings(QStringLiteral("nelvo"), QStringLiteral("nelvo-shell"))
                                   .value(QStringLiteral("connection/database"))
                                   .toString();
    return remembered.isEmpty() ? defaultDatabasePath() : remembered;
}

// Steps in order: split, help, command lookup, per-command option check, flags, words, dates and
// numbers, the operator rule, then the database. The first failure returns false with error and
// leaves options partly filled.
bool AdminOptions::parse(const QStringList& arguments, AdminOptions& options, QString& error)
{
    QStringList words;
    GivenOptions given;
    bool help = false;
    if (!splitArguments(arguments, words, given, help, error))
        return false;
    // Help wins once splitting succeeded: "check --help" and "help" alone both give Help.
    if (help || words.value(0) == QLatin1String("help")) {
        options.command = Command::Help;
        return true;
    }
    if (words.isEmpty()) {
        error = AdminText::tr("no command given");
        return false;
    }
    // Removed so that parseWords sees only the words after the command.
    const QString command = words.takeFirst();
    const auto rule = std::find_if(commands().cbegin(), commands().cend(),
                                   [&command](const CommandRule& candidate) {
                                       return command == QLatin1String(candidate.name);
                                   });
    if (rule == commands().cend()) {
        error = AdminText::tr("unknown command %1").arg(command);
        return false;
    }
    // An option the tool knows but this command does not take, such as --force on export, stops
    // here.
    for (auto option = given.cbegin(); option != given.cend(); ++option) {
        if (option.key() != QLatin1String("--database") && !rule->options.contains(option.key())) {
            error = AdminText::tr("%1 does not take %2").arg(command, option.key());
            return false;
        }
    }
    options.command = rule->command;
    options.createsDatabase = rule->createsDatabase;
    // Only commands whose rule lists --operator can reach this line with one, since the loop above
    // refused it for the others.
    options.operatorCode = valueOf(given, QStringLiteral("--operator"));
    options.dryRun = given.contains(QStringLiteral("--dry-run"));
    options.force = given.contains(QStringLiteral("--force"));
    options.strict = given.contains(QStringLiteral("--strict"));
    // An import or restore with --dry-run does not count as changing data, so it needs no
    // --operator.
    options.changesData = rule->changesData && !options.dryRun;
    // Called after command and dryRun are set, as parseTableAndFile reads options.command.
    if (!parseWords(rule->words, command, words, given, options, error))
        return false;
    if (!parseDay(given, QStringLiteral("--since"), options.since, error) ||
        !parseDay(given, QStringLiteral("--until"), options.until, error) ||
        !parseLimit(given, options.limit, error) || !parseEnd(given, options.endPid, error))
        return false;
    options.areaCode = valueOf(given, QStringLiteral("--area"));
    options.storageCode = valueOf(given, QStringLiteral("--storage-area"));
    options.clerkRole = valueOf(given, QStringLiteral("--clerk-role"));
    options.owner = valueOf(given, QStringLiteral("--owner"));
    options.adoptClerkRole = given.contains(QStringLiteral("--adopt-clerk-role"));
    options.login = valueOf(given, QStringLiteral("--login"));
    // Once given, --employee always holds two values, because splitArguments refuses it otherwise.
    if (given.contains(QStringLiteral("--employee"))) {
        options.employeeCode = given.value(QStringLiteral("--employee")).at(0);
        options.employeeName = given.value(QStringLiteral("--employee")).at(1);
    }
    // Only rows marked changesData, and not dry runs, need an operator here.
    if (options.changesData && options.operatorCode.isEmpty()) {
        error = AdminText::tr("%1 changes data: give --operator CODE, the employee who makes "
                              "the change")
                    .arg(command);
        return false;
    }
    // Resolved last, so the shell's settings are read only for a command line that passed every
    // check.
    options.database = valueOf(given, QStringLiteral("--database"));
    options.defaultDatabase = !given.contains(QStringLiteral("--database"));
    if (options.defaultDatabase)
        options.database = shellDatabase();
    return true;
}

} // namespace admin

// nelvo-shell: a stand-in for the back-office shell that loads the area module.
#include "ModuleLibrary.h"
#include "NelvoBuildInfo.h"
#include "QtTranslations.h"
#include "ShellOptions.h"
#include "ShellStartup.h"
#include "ShellWindow.h"
#include "StartupErrors.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

// The command line as QCoreApplication would read it, before any application object exists.
QStringList commandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    if (nelvo::printVersionIfAsked("nelvo-shell", argc, argv))
        return 0;
    QApplication::setApplicationName(QStringLiteral("nelvo-shell"));
    QApplication::setOrganizationName(QStringLiteral("nelvo"));
    // The options are read before the GUI starts: --help and a usage error need no display.
    const QStringList arguments = commandLine(argc, argv);
    ShellOptions options;
    QString error;
    if (!ShellOptions::parse(arguments, options, error)) {
        if (options.help) {
            std::fprintf(stdout, "%s\n", qPrintable(error));
            return 0;
        }
        // A box only where someone can close it (not under --screenshot or without a screen).
        if (arguments.contains(QStringLiteral("--screenshot")) ||
            !StartupErrors::screenFromEnvironment())
            return StartupErrors::report(error, 2, true);
        QApplication application(argc, argv);
        installQtTranslations(application);
        return StartupErrors::report(error, 2, false);
    }
    QApplication application(argc, argv);
    platform::installFontSubstitutions();
    installQtTranslations(application);

    const bool windowless = !options.screenshot.isEmpty();
    if (options.modulePath.isEmpty())
        options.modulePath = ShellOptions::defaultModulePath(QApplication::applicationDirPath());

    ShellStartup startup;
    if (!startup.run(options))
        return startup.exitStatus;

    const std::unique_ptr<ModuleLibrary> module = ModuleLibrary::load(options.modulePath, &error);
    if (!module)
        return StartupErrors::report(error, 1, windowless);

    ShellWindow window(startup.session.get(), module.get(), startup.operatorCode);
    window.setConnection(startup.target, options.sqlTrace);
    startup.session.reset(); // the window holds its own reference
    window.show();
    if (options.open)
        window.openModule();
    if (windowless) {
        QTimer::singleShot(1500, &window, [&window, &options] {
            if (window.grab().save(options.screenshot)) {
                QApplication::quit();
                return;
            }
            std::fprintf(stderr, "nelvo-shell：无法写入图片 %s\n", qPrintable(options.screenshot));
            QApplication::exit(1);
        });
    }
    return QApplication::exec();
}

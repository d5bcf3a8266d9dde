/*
 * Installs translators by the locale's language. A Chinese locale loads Qt's own catalogue from
 * Qt's translation path and the admin catalogue from the embedded resources. Any other locale
 * loads only the English server catalogue from the resources.
 */
#include "AdminTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace admin {

namespace {

bool install(QCoreApplication& application, const QString& file, const QString& folder)
{
    // The translator is parented to the application, so it lives as long as the application does.
    // If the load fails it is deleted at once and nothing is installed.
    auto* translator = new QTranslator(&application);
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

QLocale userInterfaceLocale()
{
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale::c() : QLocale(languages.first());
}

bool installAdminTranslations(QCoreApplication& application, const QLocale& locale)
{
    const QString embedded = QStringLiteral(":/translations");
    if (locale.language() != QLocale::Chinese)
        return install(application, QStringLiteral("nelvo-server_en"), embedded);
    // Qt's catalogue is optional (qt6-translations-l10n): its texts are rare in the output.
    install(application, QStringLiteral("qtbase_zh_CN"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return install(application, QStringLiteral("nelvo-admin_zh_CN"), embedded);
}

} // namespace admin

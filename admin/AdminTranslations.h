#pragma once

#include <QLocale>

class QCoreApplication;

namespace admin {

// The locale of the user's messages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), not the one of
// numbers and dates.
QLocale userInterfaceLocale();

// Makes every line of the tool one language, the locale's: under a Chinese locale the
// tool's texts (written in English) and Qt's own are shown in Chinese; under any other
// locale the data server's messages (written in Chinese) are shown in English. The
// catalogues are the ones embedded under :/translations/. Answers false when a catalogue
// could not be loaded (the texts then stay as written).
bool installAdminTranslations(QCoreApplication& application,
                              const QLocale& locale = userInterfaceLocale());

} // namespace admin

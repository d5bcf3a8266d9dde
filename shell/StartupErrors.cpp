#include "StartupErrors.h"

#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <cstdio>

namespace StartupErrors {

namespace {

// Platforms that draw into memory: a box there waits for ever for an answer.
bool drawsNowhere(const QString& platform)
{
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

int report(const QString& message, int status, bool windowless)
{
    std::fprintf(stderr, "nelvo-shell: %s\n", qPrintable(message));
    if (!windowless && !drawsNowhere(QGuiApplication::platformName()))
        platform::showMessageBox(0, message, QStringLiteral("仓储业务后台"),
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Stop);
    return status;
}

bool screenFromEnvironment()
{
    // "xcb", "wayland", "offscreen:size=..." and so on; empty: Qt chooses X11 or Wayland.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
    if (drawsNowhere(platform))
        return false;
    if (platform.isEmpty() || platform == QLatin1String("xcb") ||
        platform.startsWith(QLatin1String("wayland")))
        return !qEnvironmentVariableIsEmpty("DISPLAY") ||
               !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return true; // a framebuffer or the like: a screen of its own
}

} // namespace StartupErrors

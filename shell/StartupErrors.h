#pragma once

#include <QString>

// Start-up failures of the shell. A clerk who starts it from the desktop sees no terminal,
// so each one is shown in a message box too, not only written to standard error, where
// someone can answer the box.
namespace StartupErrors {

// Writes message to standard error and, unless windowless or the platform has no screen
// (offscreen, minimal), shows it in a message box (caption "仓储业务后台"); answers status,
// the process's exit status.
int report(const QString& message, int status, bool windowless);

// Before the GUI starts: whether a window would reach someone. False for the offscreen and
// minimal platforms, and for the X11 and Wayland ones without DISPLAY or WAYLAND_DISPLAY.
bool screenFromEnvironment();

} // namespace StartupErrors

#pragma once

#include <QCoreApplication>

namespace server {

// The data server's messages: written in the system's language (Chinese), shown in English
// where a program installs the English catalogue (nelvo-admin outside a Chinese locale).
struct ServerText {
    Q_DECLARE_TR_FUNCTIONS(ServerText)
};

} // namespace server

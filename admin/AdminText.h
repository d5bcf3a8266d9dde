#pragma once

#include <QCoreApplication>

namespace admin {

// The tool's texts: written in English, shown in the language of the catalogue main()
// installs for the user's locale (Chinese under a Chinese locale).
struct AdminText {
    Q_DECLARE_TR_FUNCTIONS(AdminText)
};

} // namespace admin

#pragma once

#include <QString>

namespace server {

// Files of one user (the embedded database, its journal, the settings) are kept from the
// other users of the machine: folders made here are 0700, files 0600. What exists already
// keeps its modes, so a database shared on purpose keeps working.

// Creates folder and its missing parents, each one made here 0700. False with error.
bool makePrivateFolder(const QString& folder, QString* error = nullptr);
// Creates path as an empty 0600 file unless it exists. What fails (a missing folder, no
// right) is left to the program opening the file to report, in its own words.
void createPrivateFile(const QString& path);
// Makes an existing file 0600 and its folder 0700 (a file only its owner uses).
void restrictToOwner(const QString& path);

} // namespace server

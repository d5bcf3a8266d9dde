/*
 * Makes folders and files that only their owner may read, with the mode given at creation rather
 * than set afterwards. makePrivateFolder climbs to the first existing ancestor, then makes each
 * missing level top-down as 0700; restrictToOwner tightens what already exists.
 */
#include "PrivateFiles.h"

#include "ServerText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool makePrivateFolder(const QString& folder, QString* error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    // The recursion stops at an existing ancestor or at the root, whose parent is itself.
    if (parent != absolute && !makePrivateFolder(parent, error))
        return false;
    // EEXIST counts as success, since the folder may have appeared after the isDir check.
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = ServerText::tr("无法建立文件夹 %1：%2").arg(absolute, systemError());
        return false;
    }
    return true;
}

void createPrivateFile(const QString& path)
{
    // O_EXCL leaves an existing file and its mode untouched.
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (file >= 0)
        ::close(file);
}

void restrictToOwner(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), 0600);
    ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0700);
}

} // namespace server

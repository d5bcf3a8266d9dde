#include "area/AreaToolImages.h"

#include <QFile>
#include <QHash>

// The pictures live in a resource of a static library: register it explicitly, since the
// linker drops its unreferenced initialiser.
static void registerToolImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(AreaIcons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// The icons, made once and shared by every window while the module is loaded. Icons of a
// window's own would each put new copies of their pictures into Qt's pixmap cache, under
// keys no later window asks for again, at every window opened. No QObject holds them: one
// owned by the application would outlive the module's code when the shell unloads it.
QHash<int, QIcon>& sharedImages()
{
    static QHash<int, QIcon> images;
    return images;
}

} // namespace

namespace AreaToolImages {

QIcon image(int index)
{
    QHash<int, QIcon>& images = sharedImages();
    if (const auto found = images.constFind(index); found != images.constEnd())
        return found.value();
    registerToolImages();
    const QString path = QStringLiteral(":/area/tools/%1.png").arg(index, 2, 10, QLatin1Char('0'));
    const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
    images.insert(index, icon);
    return icon;
}

} // namespace AreaToolImages

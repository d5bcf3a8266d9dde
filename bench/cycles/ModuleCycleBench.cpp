// Heap in use while the shell opens the area module and closes it again, cycle after cycle,
// on the demo database: what each cycle leaves behind once Qt's caches have filled.
//
//   module_cycle_bench [CYCLES [STEP [PIXMAP_CACHE_KB]]]
//
// Default 3,000 cycles, a line every 300, Qt's pixmap cache at its default size (it fills
// after about 1,300 cycles); a small pixmap cache shows from the start what stays behind
// once it is full.
#include "ModuleLibrary.h"
#include "ModulePanel.h"
#include "ShellWindow.h"
#include "platform/MessageBox.h"
#include "server/DataServer.h"

#include <QApplication>
#include <QPixmapCache>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Opens a panel, lets the window load, closes it and waits until the panel is gone.
bool cycle(ShellWindow& window)
{
    QPointer<ModulePanel> panel = window.openModule();
    if (!panel || !panel->moduleWindow())
        return false;
    QCoreApplication::processEvents();
    panel->moduleWindow()->close();
    for (int round = 0; round < 100 && !panel.isNull(); ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return panel.isNull();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int step = argc > 2 ? std::atoi(argv[2]) : std::max(1, cycles / 10);
    if (argc > 3)
        QPixmapCache::setCacheLimit(std::atoi(argv[3]));
    QTemporaryDir folder;
    QString error;
    const auto module = ModuleLibrary::load(
        QApplication::applicationDirPath() + "/../lib/libnelvo_area.so", &error);
    auto server = platform::DispatchRef<server::DataServer>::adopt(server::DataServer::open(
        folder.filePath("cycles.sqlite"),
        {.operatorCode = "0001", .sqlTraceFile = {}, .createSchema = true}, &error));
    if (!module || !server || !server->loadDemoData(&error)) {
        std::fprintf(stderr, "module_cycle_bench: %s\n", qPrintable(error));
        return 1;
    }
    platform::setMessageBoxInterceptor([](const platform::MessageBoxRequest& request) {
        std::fprintf(stderr, "module_cycle_bench: message box: %s\n", qPrintable(request.text));
        return platform::IDOK;
    });
    ShellWindow window(server.get(), module.get(), "0001");
    window.resize(1000, 700);
    window.show();

    std::printf("| cycles | heap in use (bytes) | per cycle since last line (bytes) |\n"
                "|---:|---:|---:|\n");
    size_t last = heapInUse();
    for (int done = 1; done <= cycles; ++done) {
        if (!cycle(window)) {
            std::fprintf(stderr, "module_cycle_bench: cycle %d did not open and close\n", done);
            return 1;
        }
        if (done % step == 0) {
            const size_t now = heapInUse();
            std::printf("| %d | %zu | %.1f |\n", done, now, (double(now) - double(last)) / step);
            std::fflush(stdout);
            last = now;
        }
    }
    return 0;
}

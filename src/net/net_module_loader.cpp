/*
 * Finds the network module's library, resolves its entry function and keeps the table that it
 * returns. The static initializer runs once, so later calls get the same answer, and a failed load
 * is not tried again.
 */
#include "net/net_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Beside the program once installed, else where the build put it.
QString module_path() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(MJ_NET_MODULE_NAME);
    return QFileInfo::exists(beside) ? beside : QStringLiteral(MJ_NET_MODULE);
}

}  // namespace

const NetModule* net_module() {
    static const NetModule* loaded = []() -> const NetModule* {
        QLibrary lib(module_path());
        // The returned table and the functions it points to live inside the library.
        lib.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<NetModuleEntry>(lib.resolve(NET_MODULE_ENTRY));
        if (!entry) {
            qWarning("[net] no network module, nothing can be reached: %s", qPrintable(lib.errorString()));
            return nullptr;
        }
        return entry();
    }();
    return loaded;
}

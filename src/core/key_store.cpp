#include "core/key_store.h"

#include "core/key_store_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace {

const QString SERVICE = QStringLiteral("tessivane");

// Beside the program once installed, else where the build put it.
QString module_path() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(MJ_KEY_STORE_MODULE_NAME);
    return QFileInfo::exists(beside) ? beside : QStringLiteral(MJ_KEY_STORE_MODULE);
}

// Loaded on first need and kept; null, with one warning, when it cannot be.
const KeyStoreModule* module() {
    static const KeyStoreModule* loaded = []() -> const KeyStoreModule* {
        QLibrary lib(module_path());
        lib.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<KeyStoreModuleEntry>(lib.resolve(KEY_STORE_MODULE_ENTRY));
        if (!entry) {
            qWarning("[key store] no key store module, the OS key store stays unasked: %s",
                     qPrintable(lib.errorString()));
            return nullptr;
        }
        return entry();
    }();
    return loaded;
}

class QtKeychainStore final : public KeyStore {
public:
    void read(const QString& name, std::function<void(Reply)> done) override {
        const KeyStoreModule* m = module();
        if (!m) {
            done(Reply{});
            return;
        }
        m->read(SERVICE, name, new std::function<void(Reply)>(std::move(done)),
                [](void* ctx, Status status, const QByteArray& data) {
                    std::unique_ptr<std::function<void(Reply)>> done(static_cast<std::function<void(Reply)>*>(ctx));
                    (*done)(Reply{status, data});
                });
    }

    void write(const QString& name, const QByteArray& data, std::function<void(bool)> done) override {
        const KeyStoreModule* m = module();
        if (!m) {
            done(false);
            return;
        }
        m->write(SERVICE, name, data, new std::function<void(bool)>(std::move(done)), [](void* ctx, bool ok) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(ctx));
            (*done)(ok);
        });
    }
};

}  // namespace

KeyStore& KeyStore::system() {
    static QtKeychainStore store;
    return store;
}

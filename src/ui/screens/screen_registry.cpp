#include "ui/screens/screen_registry.h"

#include <QHash>

namespace {

// Used on the program's thread only; a loader's worker gets its kind handed over.
QHash<QString, std::shared_ptr<const ScreenKind>>& kinds() {
    static QHash<QString, std::shared_ptr<const ScreenKind>> k;
    return k;
}

}  // namespace

namespace ScreenRegistry {

void add(const QString& path, std::function<Screen*()> make, std::function<bool()> prepare) {
    auto kind = std::make_shared<ScreenKind>();
    kind->path = path;
    kind->make = std::move(make);
    kind->prepare = std::move(prepare);
    kinds().insert(path, std::move(kind));
}

std::shared_ptr<const ScreenKind> find(const QString& path) { return kinds().value(path); }

void clear() { kinds().clear(); }

}  // namespace ScreenRegistry

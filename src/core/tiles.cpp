#include "tiles.h"

#include <QSvgRenderer>
#include <QtDebug>

#include <map>

namespace {

struct ImageCache {
    Tiles::Loader loader = &Tiles::load_svg;
    // Key 0 is the back; a null entry is a load that failed and is not retried.
    std::map<int, std::unique_ptr<QSvgRenderer>> images;
};

ImageCache& cache() {
    static ImageCache instance;
    return instance;
}

}  // namespace

bool Tiles::is_valid(int code) {
    // Division truncates toward zero, so every negative code falls out here.
    const int suit = code / 10;
    const int rank = code % 10;
    if (suit == 4) return rank >= 1 && rank <= 7;
    return suit >= 1 && suit <= 3 && rank >= 1 && rank <= 9;
}

QSvgRenderer* Tiles::texture(int code) {
    const int key = is_valid(code) ? code : 0;
    auto& c = cache();
    auto it = c.images.find(key);
    if (it == c.images.end()) {
        const QString path = resource_path(key);
        auto image = c.loader(path);
        if (!image) qWarning("[tiles] 无法加载 %s", qUtf8Printable(path));
        it = c.images.emplace(key, std::move(image)).first;
    }
    return it->second.get();
}

QString Tiles::label(int code) {
    if (code <= 0) return QStringLiteral("🀫");
    const int suit = code / 10;
    const int rank = code % 10;
    if (suit == 4 && rank >= 1 && rank <= 7) return HONORS[rank].toString();
    if (suit >= 1 && suit <= 3 && rank >= 1 && rank <= 9)
        return RANKS[rank].toString() + SUITS[suit].toString();
    return QStringLiteral("?");
}

QString Tiles::resource_path(int key) {
    const QString name = key == 0 ? BACK_PATH.toString() : FACE_PATH.toString().arg(key);
    return RESOURCE_PREFIX.toString() + name;
}

std::unique_ptr<QSvgRenderer> Tiles::load_svg(const QString& path) {
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (!renderer->isValid()) return nullptr;
    return renderer;
}

void Tiles::set_loader(Loader loader) {
    auto& c = cache();
    c.loader = loader ? std::move(loader) : Loader(&Tiles::load_svg);
    c.images.clear();
}

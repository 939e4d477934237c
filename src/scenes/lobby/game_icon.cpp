/*
 * Turns a server's icon name into a resource path that decodes as an image, or into the fallback
 * tile. One prefix is stripped, the shape of the rest is checked, and the resource is then read in
 * full as a test. The answer is kept per name, so that costly read happens once for each.
 */
#include "scenes/lobby/game_icon.h"

#include "core/tiles.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

namespace {

// "assets/" then plain path segments; no "." or ".." segment, no empty one.
bool plain_asset_path(const QString& rest) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("assets(/[A-Za-z0-9_\\-]+(\\.[A-Za-z0-9_\\-]+)*)+")));
    return re.match(rest).hasMatch();
}

QString packaged(const QString& icon) {
    QString rest = icon;
    for (const QString& prefix : {QStringLiteral("res://"), QStringLiteral(":/")})
        if (rest.startsWith(prefix)) {
            rest = rest.mid(prefix.size());
            break;
        }
    if (!plain_asset_path(rest)) return {};
    const QString res = QStringLiteral(":/") + rest;
    if (!QFileInfo(res).isFile()) return {};
    QImageReader reader(res);
    return reader.read().isNull() ? QString() : res;
}

}  // namespace

QString GameIcon::fallback() { return Tiles::resource_path(FALLBACK_TILE); }

QString GameIcon::path_of(const QString& icon) {
    static QHash<QString, QString> seen;
    auto it = seen.find(icon);
    if (it == seen.end()) {
        const QString res = packaged(icon);
        it = seen.insert(icon, res.isEmpty() ? fallback() : res);
    }
    return *it;
}

#include "scenario.h"

#include <QJsonArray>

namespace {

bool is_tile(int t) {
    const int suit = t / 10;
    const int rank = t % 10;
    if (suit >= 1 && suit <= 3) return rank >= 1 && rank <= 9;
    return suit == 4 && rank >= 1 && rank <= 7;
}

bool read_tiles(const QJsonValue& v, std::vector<int>& out, QString* error) {
    if (v.isUndefined()) return true;
    if (!v.isArray()) {
        *error = QStringLiteral("tiles must be a list");
        return false;
    }
    for (const QJsonValue& t : v.toArray()) {
        const int code = t.toInt(-1);
        if (!is_tile(code)) {
            *error = QStringLiteral("not a tile: %1").arg(t.toVariant().toString());
            return false;
        }
        out.push_back(code);
    }
    return true;
}

}  // namespace

std::optional<Scenario> Scenario::from_json(const QJsonObject& obj, QString* error) {
    Scenario s;
    QString dummy;
    if (!error) error = &dummy;
    if (obj.contains("seed")) s.seed = std::uint64_t(obj.value("seed").toDouble());
    if (obj.contains("timeout_ms")) s.timeout_ms = qint64(obj.value("timeout_ms").toDouble());
    if (obj.contains("bot_delay_ms")) s.bot_delay_ms = qint64(obj.value("bot_delay_ms").toDouble());
    if (obj.contains("round_delay_ms")) s.round_delay_ms = qint64(obj.value("round_delay_ms").toDouble());
    if (obj.contains("page_size")) s.page_size = obj.value("page_size").toInt();
    s.room_id = obj.value("room").toString();
    const QJsonValue walls = obj.value("walls");
    if (!walls.isUndefined() && !walls.isArray()) {
        *error = QStringLiteral("walls must be a list");
        return std::nullopt;
    }
    for (const QJsonValue& w : walls.toArray()) {
        TableHost::WallLayout layout;
        if (!read_tiles(w.toObject().value("front"), layout.first, error) ||
            !read_tiles(w.toObject().value("back"), layout.second, error))
            return std::nullopt;
        s.walls.push_back(std::move(layout));
    }
    return s;
}

void Scenario::apply(TableEngine::Options& options, TableHost::Config& config) const {
    if (seed) options.seed = *seed;
    if (timeout_ms) options.timeout_ms = *timeout_ms;
    if (bot_delay_ms) config.bot_delay_ms = *bot_delay_ms;
    if (round_delay_ms) config.round_delay_ms = *round_delay_ms;
    if (page_size) config.page_size = *page_size;
}

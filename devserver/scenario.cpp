/*
 * Reads a scenario from JSON and lays its values over a table's options. from_json() passes walls
 * to read_tiles() and script entries to read_step(), and gives up with an error text at the first
 * bad one, so a caller never gets half a scenario. apply() covers only the seed, the timings and
 * the page size; walls, script and room id are left to whoever holds the scenario.
 */
#include "devserver/scenario.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <google/protobuf/util/json_util.h>

namespace {

// The tens digit is the suit and the ones digit the rank, so 11-19, 21-29, 31-39 and 41-47 are
// tiles, while 10, 40 and 48 are not.
bool is_tile(int t) {
    const int suit = t / 10;
    const int rank = t % 10;
    if (suit >= 1 && suit <= 3) return rank >= 1 && rank <= 9;
    return suit == 4 && rank >= 1 && rank <= 7;
}

bool read_tiles(const QJsonValue& v, std::vector<int>& out, QString* error) {
    // A missing list is fine and leaves out as it is, so a wall may give only its front or only
    // its back.
    if (v.isUndefined()) return true;
    if (!v.isArray()) {
        *error = QStringLiteral("tiles must be a list");
        return false;
    }
    for (const QJsonValue& t : v.toArray()) {
        // Text, null and fractions all become -1, which is_tile() refuses, so they end in the same
        // error as a bad code.
        const int code = t.toInt(-1);
        if (!is_tile(code)) {
            *error = QStringLiteral("not a tile: %1").arg(t.toVariant().toString());
            return false;
        }
        out.push_back(code);
    }
    return true;
}

bool read_message(const QJsonValue& v, google::protobuf::Message& msg, QString* error) {
    // Protobuf's JSON parser takes text, so the object is written out again first. With its
    // default options it refuses unknown field names, so a misspelled field fails the step and is
    // not silently dropped.
    const QByteArray text = v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact) : QByteArray();
    if (!google::protobuf::util::JsonStringToMessage(text.toStdString(), &msg).ok()) {
        *error = QStringLiteral("not a %1").arg(QString::fromStdString(msg.GetTypeName()));
        return false;
    }
    return true;
}

bool read_step(const QJsonObject& o, TableHost::ScriptStep& step, QString* error) {
    using Step = TableHost::ScriptStep;
    // The first key found in this order decides the kind of step: one with both "events" and
    // "await" becomes an Events step and its await is ignored.
    if (o.contains("events")) {
        step.kind = Step::Events;
        for (const QJsonValue& e : o.value("events").toArray()) {
            // The message is parsed in place, so a failure leaves a partly filled step behind;
            // from_json() then drops the whole scenario.
            if (!read_message(e, step.events.emplace_back(), error)) return false;
        }
    } else if (o.contains("round_settle")) {
        step.kind = Step::RoundSettle;
        return read_message(o.value("round_settle"), step.round_settle, error);
    } else if (o.contains("match_settle")) {
        step.kind = Step::MatchSettle;
        return read_message(o.value("match_settle"), step.match_settle, error);
    } else if (o.contains("await")) {
        step.kind = Step::Await;
        step.seat = o.value("await").toInt(-1);
    } else if (o.contains("delay_ms")) {
        step.kind = Step::Delay;
        step.ms = qint64(o.value("delay_ms").toDouble());
    } else {
        *error = QStringLiteral("a script step needs events, round_settle, match_settle, await or delay_ms");
        return false;
    }
    return true;
}

}  // namespace

std::optional<Scenario> Scenario::from_json(const QJsonObject& obj, QString* error) {
    Scenario s;
    QString dummy;
    if (!error) error = &dummy;
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53; a larger seed
    // may be rounded.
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
        // An empty entry is kept as well, because the position in the list is the round: [{},
        // {"front": [11]}] lays out round 2 and leaves round 1 to the seed.
        TableHost::WallLayout layout;
        if (!read_tiles(w.toObject().value("front"), layout.first, error) ||
            !read_tiles(w.toObject().value("back"), layout.second, error))
            return std::nullopt;
        s.walls.push_back(std::move(layout));
    }
    const QJsonValue script = obj.value("script");
    if (!script.isUndefined() && !script.isArray()) {
        *error = QStringLiteral("script must be a list");
        return std::nullopt;
    }
    for (const QJsonValue& step : script.toArray())
        if (!read_step(step.toObject(), s.script.emplace_back(), error)) return std::nullopt;
    return s;
}

// Fields that were not given leave the caller's values alone. A given 0 does count, so
// "bot_delay_ms": 0 replaces the delay.
void Scenario::apply(TableEngine::Options& options, TableHost::Config& config) const {
    if (seed) options.seed = *seed;
    if (timeout_ms) options.timeout_ms = *timeout_ms;
    if (bot_delay_ms) config.bot_delay_ms = *bot_delay_ms;
    if (round_delay_ms) config.round_delay_ms = *round_delay_ms;
    if (page_size) config.page_size = *page_size;
}

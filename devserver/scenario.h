#pragma once

#include "devserver/table_host.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A scripted match for tests that need exact sequences: the seed, laid-out walls for its
// first rounds, and the table's pacing. Loaded from a /ctl line and used by the next match
// that starts (or by the match of one room).
class Scenario {
public:
    std::optional<std::uint64_t> seed;
    std::vector<TableHost::WallLayout> walls;  // per round, from round 1
    std::vector<TableHost::ScriptStep> script; // when given, the match sends these instead
    std::optional<qint64> timeout_ms;          // overrides the room's action time-out
    std::optional<qint64> bot_delay_ms;
    std::optional<qint64> round_delay_ms;
    std::optional<int> page_size;
    QString room_id;  // empty: the next match of any room

    // {"seed": 7, "walls": [{"front": [11, 11, ...], "back": [45]}], "timeout_ms": 500,
    //  "bot_delay_ms": 0, "round_delay_ms": 0, "page_size": 10, "room": "100001",
    //  "script": [{"events": [TableEvent...]}, {"await": 0}, {"delay_ms": 200},
    //             {"round_settle": NtfRoundSettle}, {"match_settle": NtfMatchSettle}]}
    // with the messages in the schema's JSON form.
    // False with `error` set when a field has the wrong shape or a tile is not a tile.
    [[nodiscard]] static std::optional<Scenario> from_json(const QJsonObject& obj, QString* error);

    void apply(TableEngine::Options& options, TableHost::Config& config) const;
};

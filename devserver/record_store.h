#pragma once

#include "mahjong.pb.h"

#include <QtGlobal>

#include <string>
#include <vector>

class Accounts;
class DevServer;

// Finished matches, kept for the players' match lists and replays.
class RecordStore {
public:
    static constexpr int PAGE_DEFAULT = 20;
    static constexpr int PAGE_MAX = 100;

    struct Match {
        mahjong::RoomInfo room;                  // id, options (ruleset, rounds, base), players
        std::vector<mahjong::SeatSettle> seats;  // per seat: total, delta_micro, rake_micro
        std::vector<mahjong::TableEvent> events;  // every event of the match as the server holds it
        std::vector<mahjong::RoundSettlement> rounds;
        qint64 started_at_ms = 0;
        qint64 finished_at_ms = 0;  // 0: now
        bool dismissed = false;
    };

    struct Stored {
        mahjong::MatchSummary summary;
        Match match;
    };

    RecordStore(DevServer& server, Accounts& accounts);

    // Stores a finished match and returns its key. Players are taken from the room's
    // players by seat; each one's match count goes up, and the win count when the score
    // is above 0.
    std::string add(Match match);

    [[nodiscard]] const Stored* find(const std::string& ref_key) const;
    [[nodiscard]] size_t size() const { return _matches.size(); }
    // The user's matches, newest first, after the cursor (finished time, key); (0, "") is
    // the first page.
    [[nodiscard]] std::vector<const Stored*> page(quint64 user, qint64 before_ms,
                                                  const std::string& before_key, int limit) const;
    // The match's events as the user's seat sees them; hidden tiles of other seats masked.
    [[nodiscard]] static std::vector<mahjong::TableEvent> events_for(const Stored& s, quint64 user);

private:
    DevServer& _server;
    Accounts& _accounts;
    std::vector<Stored> _matches;  // in the order added
    quint64 _next = 1;
};

#pragma once

#include "mahjong.pb.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TableHost;

// One room as the lobby keeps it: its rules, who sits where, the ready flags, the stakes each
// seat has frozen, a running dismiss vote and, once the match starts, the table that plays it.
class Room {
public:
    struct Seat {
        quint64 user_id = 0;  // 0: a free seat; bots have ids of their own
        bool bot = false;
        std::string nickname;
        bool vip = false;
        bool ready = false;
        bool escaped = false;
        qint64 frozen_micro = 0;  // held for this room by the wallet
        [[nodiscard]] bool taken() const { return user_id != 0; }
        [[nodiscard]] bool human() const { return user_id != 0 && !bot; }
    };

    struct Vote {
        quint64 initiator = 0;
        std::vector<quint64> agreed;
        std::vector<quint64> rejected;
        qint64 deadline_ms = 0;
    };

    Room(std::string id, quint64 owner, mahjong::RoomOptions options, std::string title,
         std::string password, qint64 now_ms);
    ~Room();

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] quint64 owner() const { return _owner; }
    void set_owner(quint64 owner) { _owner = owner; }
    [[nodiscard]] const mahjong::RoomOptions& options() const { return _options; }
    [[nodiscard]] bool locked() const { return !_password.empty(); }
    [[nodiscard]] bool password_fits(const std::string& password) const { return _password == password; }
    [[nodiscard]] mahjong::RoomState state() const { return _state; }
    void set_state(mahjong::RoomState state) { _state = state; }
    [[nodiscard]] int current_round() const { return _current_round; }
    void set_current_round(int round) { _current_round = round; }
    [[nodiscard]] qint64 created_at_ms() const { return _created_at_ms; }
    [[nodiscard]] qint64 started_at_ms() const { return _started_at_ms; }
    void set_started_at_ms(qint64 ms) { _started_at_ms = ms; }
    [[nodiscard]] bool waiting() const { return _state == mahjong::RS_WAITING; }
    [[nodiscard]] bool in_play() const {
        return _state == mahjong::RS_PLAYING || _state == mahjong::RS_SETTLING;
    }

    std::vector<Seat>& seats() { return _seats; }
    [[nodiscard]] const std::vector<Seat>& seats() const { return _seats; }
    Seat& seat(int s) { return _seats[std::size_t(s)]; }
    [[nodiscard]] int seat_of(quint64 user_id) const;
    [[nodiscard]] int free_seat() const;
    [[nodiscard]] bool full() const { return free_seat() < 0; }
    [[nodiscard]] bool all_ready() const;
    // Users seated and not escaped, in seat order.
    [[nodiscard]] std::vector<quint64> present_users() const;
    [[nodiscard]] int players() const;

    std::optional<Vote>& vote() { return _vote; }

    TableHost* table() { return _table.get(); }
    void set_table(std::unique_ptr<TableHost> table);

    // The room as the players see it; `online` tells whether a user has a connection.
    [[nodiscard]] mahjong::RoomInfo info(const std::function<bool(quint64)>& online,
                                         const std::vector<qint64>& scores = {}) const;

private:
    std::string _id;
    quint64 _owner = 0;
    mahjong::RoomOptions _options;
    std::string _title;
    std::string _password;
    mahjong::RoomState _state = mahjong::RS_WAITING;
    int _current_round = 0;
    qint64 _created_at_ms = 0;
    qint64 _started_at_ms = 0;
    std::vector<Seat> _seats;
    std::optional<Vote> _vote;
    std::unique_ptr<TableHost> _table;
};

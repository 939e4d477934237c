#pragma once

#include "devserver/dev_server.h"
#include "devserver/room.h"
#include "devserver/scenario.h"
#include "devserver/table_host.h"
#include "mahjong.pb.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TableEngine;

// Rooms and their tables: room lists, create, join, leave, ready, dismiss votes, and while a
// match plays the table requests (actions, syncs, auto-play, emotes) and its settlement.
// Money and records go through `Bank`, so the lobby needs no wallet of its own.
class Lobby : public QObject {
    Q_OBJECT
public:
    // What the lobby needs of the wallet and the record store.
    struct Bank {
        // A RetCode: SUCCESS, or WALLET_INSUFFICIENT when the balance is short.
        std::function<int(quint64 user, qint64 micro, const std::string& ref)> freeze;
        std::function<void(quint64 user, qint64 micro, const std::string& ref)> release;
        // Pays out a match result: delta_micro won (or lost) before the platform's rake.
        std::function<void(quint64 user, qint64 delta_micro, qint64 rake_micro, const std::string& ref)> settle;
        std::function<qint64(quint64 user)> available;
        std::function<std::vector<qint64>()> base_tiers;
        std::function<int()> round_cap_mult;
        // The platform's fee on a match result.
        std::function<qint64(quint64 user, qint64 delta_micro, bool escaped)> rake;
        // A finished or dismissed match, after its settlement went out.
        std::function<void(const Room& room, const TableEngine& engine, const mahjong::NtfMatchSettle& settle,
                           bool dismissed)>
            store;
    };

    struct Config {
        qint64 bot_fill_ms = 8000;       // free seats of a tier room get bots after this; <0 never
        qint64 vote_ms = 60000;          // how long a dismiss vote runs
        qint64 emote_interval_ms = 1500; // one emote per player in this time
        bool update_before_response = false;  // a room notice ahead of the create or join answer
        TableHost::Config table;
    };

    Lobby(DevServer& server, Bank bank);
    ~Lobby() override;

    Config& config() { return _config; }
    void set_bank(Bank bank) { _bank = std::move(bank); }
    // The next match to start (or the one of scenario.room_id) plays this.
    void load_scenario(Scenario scenario) { _scenarios.push_back(std::move(scenario)); }

    [[nodiscard]] Room* room(const std::string& id);
    [[nodiscard]] Room* room_of(quint64 user_id);
    [[nodiscard]] std::vector<std::string> room_ids() const;
    // Players seated in the rooms of a game.
    [[nodiscard]] int players_in(const std::string& game_id) const;
    // Bots take every free seat of the room, ready; the match starts when everyone is.
    void fill_with_bots(Room& room);
    // Runs out the turn time of every table (or of one room) now; the number of tables acted on.
    int expire_now(const std::string& room_id = {});
    [[nodiscard]] static bool standard_options(const mahjong::RoomOptions& o);
    [[nodiscard]] bool tier_room(const Room& room) const;
    // A room put straight into the list for a test, with no checks and no table: its seats
    // are the caller's to fill (the users there sit in no other room) and its state to set.
    Room& add_room(const mahjong::RoomOptions& options, const std::string& title = {},
                   const std::string& password = {}, quint64 owner = 0);

private:
    void on_room_list(DevServer::Conn& c, const mahjong::ReqRoomList& req);
    void on_create(DevServer::Conn& c, const mahjong::ReqCreateRoom& req);
    void on_join(DevServer::Conn& c, const mahjong::ReqJoinRoom& req);
    void on_leave(DevServer::Conn& c);
    void on_ready(DevServer::Conn& c, const mahjong::ReqReady& req);
    void on_dismiss_vote(DevServer::Conn& c, const mahjong::ReqDismissVote& req);
    void on_table_action(DevServer::Conn& c, const mahjong::ReqTableAction& req);
    void on_table_sync(DevServer::Conn& c, const mahjong::ReqTableSync& req);
    void on_auto_play(DevServer::Conn& c, const mahjong::ReqAutoPlay& req);
    void on_emote(DevServer::Conn& c, const mahjong::ReqEmote& req);
    void on_user_online(quint64 user_id, bool online);
    void add_controls();

    // Seats the user; a RetCode.
    int take_seat(Room& room, quint64 user_id);
    void push_room(Room& room);
    void push_to_room(Room& room, int proto_id, const google::protobuf::Message& msg);
    void answer_and_notify(DevServer::Conn& c, int req_id, google::protobuf::Message& resp, Room* room);
    void room_changed(Room& room);
    void maybe_start(Room& room);
    void start_match(Room& room);
    void push_progress(Room& room, bool dismissed);
    void close_vote(Room& room, bool dismissed);
    void check_vote(Room& room);
    void finish_match(Room& room, bool dismissed);
    void close_room(Room& room, mahjong::RoomState end_state);
    [[nodiscard]] std::string new_room_id();
    [[nodiscard]] bool online(quint64 user_id);
    [[nodiscard]] qint64 stake_of(const mahjong::RoomOptions& o) const;
    [[nodiscard]] std::string ref_of(const Room& room) const;

    DevServer& _server;
    Bank _bank;
    Config _config;
    std::vector<std::unique_ptr<Room>> _rooms;         // in creation order
    std::vector<std::unique_ptr<Room>> _closed;        // let go of on the next turn of the loop
    std::map<quint64, std::string> _user_room;         // players seated and not escaped
    std::map<quint64, qint64> _last_emote_ms;
    std::map<std::string, int> _fill_gen;              // restarts a room's bot-fill wait
    std::map<std::string, int> _vote_gen;
    std::vector<Scenario> _scenarios;
    int _next_room = 0;
    quint64 _next_bot = 90000001;
    std::uint64_t _next_seed = 0;
};

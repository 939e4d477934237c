/*
 * Holds the seats of one room and answers questions about them: who sits where, what is free,
 * whether all are ready, and how the room looks to its players. A seat's number is its index in
 * _seats, which the constructor sizes from the options. User id 0 marks a free seat.
 */
#include "devserver/room.h"

#include "devserver/table_host.h"

#include <algorithm>

Room::Room(std::string id, quint64 owner, mahjong::RoomOptions options, std::string title,
           std::string password, qint64 now_ms)
    : _id(std::move(id)),
      _owner(owner),
      _options(std::move(options)),
      _title(std::move(title)),
      _password(std::move(password)),
      _created_at_ms(now_ms) {
    // The lower bound of 1 matters for a negative count, which the cast to size_t would turn into
    // a huge size.
    _seats.resize(std::size_t(std::max(1, _options.player_count())));
}

// Defined here and not in the header, since deleting through the unique_ptr needs the full
// TableHost type, which the header only declares.
Room::~Room() = default;

void Room::set_table(std::unique_ptr<TableHost> table) { _table = std::move(table); }

int Room::seat_of(quint64 user_id) const {
    // Free seats hold id 0 too, so without this test a user id of 0 would be found in the first
    // free seat.
    if (user_id == 0) return -1;
    for (std::size_t s = 0; s < _seats.size(); ++s)
        if (_seats[s].user_id == user_id && !_seats[s].bot) return int(s);
    return -1;
}

int Room::free_seat() const {
    for (std::size_t s = 0; s < _seats.size(); ++s)
        if (!_seats[s].taken()) return int(s);
    return -1;
}

bool Room::all_ready() const {
    // A free seat counts as not ready, so a room that is not full never passes.
    return std::all_of(_seats.begin(), _seats.end(), [](const Seat& s) { return s.taken() && s.ready; });
}

std::vector<quint64> Room::present_users() const {
    std::vector<quint64> out;
    for (const Seat& s : _seats)
        if (s.human() && !s.escaped) out.push_back(s.user_id);
    return out;
}

int Room::players() const {
    return int(std::count_if(_seats.begin(), _seats.end(), [](const Seat& s) { return s.taken(); }));
}

mahjong::RoomInfo Room::info(const std::function<bool(quint64)>& online, const std::vector<qint64>& scores) const {
    mahjong::RoomInfo r;
    r.set_room_id(_id);
    r.set_owner_id(_owner);
    *r.mutable_options() = _options;
    r.set_state(_state);
    r.set_current_round(_current_round);
    r.set_created_at_ms(_created_at_ms);
    r.set_title(_title);
    r.set_locked(locked());
    for (std::size_t s = 0; s < _seats.size(); ++s) {
        const Seat& seat = _seats[s];
        if (!seat.taken()) continue;
        auto* p = r.add_players();
        p->set_user_id(seat.user_id);
        p->set_nickname(seat.nickname);
        p->set_seat(int(s));
        // Bots always show as online. When no online function is given, humans show as offline.
        p->set_online(seat.bot || (online && online(seat.user_id)));
        p->set_ready(seat.ready);
        p->set_vip(seat.vip);
        p->set_escaped(seat.escaped);
        if (s < scores.size()) p->set_score(scores[s]);
    }
    return r;
}

/*
 * Keeps finished matches in a vector and serves them to clients as pages of summaries or as one
 * replay. add() builds a summary and stores it beside the full match; page() and find() search the
 * same vector, and events_for() masks a replay for one seat. The pointers that find() and page()
 * return lead into that vector, so they must not be kept across a call to add().
 */
#include "devserver/record_store.h"

#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "devserver/event_mask.h"
#include "net/cmd.h"

#include <QJsonArray>

#include <algorithm>

namespace {

using namespace mahjong;

// Gives -1 when the user did not play in the match. Id 0 matches no seat, even if a summary holds
// one.
int seat_of(const MatchSummary& s, quint64 user) {
    for (const auto& seat : s.seats())
        if (user != 0 && seat.user_id() == user) return seat.seat();
    return -1;
}

// Newest first; among equal times the later key first.
bool newer(const MatchSummary& a, const MatchSummary& b) {
    if (a.finished_at_ms() != b.finished_at_ms()) return a.finished_at_ms() > b.finished_at_ms();
    // Keys begin with a counter padded to eight digits, so comparing the text compares the
    // numbers: m00000010 sorts after m00000009, where m10 would sort before m9.
    return a.ref_key() > b.ref_key();
}

}  // namespace

// The handlers capture this, so the store must stay at its address for as long as the server can
// call them.
RecordStore::RecordStore(DevServer& server, Accounts& accounts) : _server(server), _accounts(accounts) {
    using Conn = DevServer::Conn;
    using Msg = google::protobuf::Message;

    _server.handle(Cmd::MATCH_LIST_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqMatchList&>(m);
        RespMatchList resp;
        if (!_accounts.find(c.user_id)) {
            resp.set_ret(AUTH_FAILED);
        } else {
            // A limit of 0 or less asks for the default and a large one is cut: 0 gives 20, 50
            // stays 50, 500 becomes 100.
            const int limit = req.limit() <= 0 ? PAGE_DEFAULT : std::min(req.limit(), PAGE_MAX);
            for (const Stored* s : page(c.user_id, req.before_finished_at_ms(), req.before_ref_key(), limit))
                *resp.add_items() = s->summary;
        }
        _server.respond(c, Cmd::MATCH_LIST_REQ, resp);
    });

    _server.handle(Cmd::MATCH_REPLAY_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqMatchReplay&>(m);
        RespMatchReplay resp;
        const Stored* s = find(req.ref_key());
        // The account comes first, so a user without one gets the same answer whether or not the
        // key exists.
        if (!_accounts.find(c.user_id)) {
            resp.set_ret(AUTH_FAILED);
        } else if (!s) {
            resp.set_ret(MATCH_NOT_FOUND);
        } else if (seat_of(s->summary, c.user_id) < 0) {
            resp.set_ret(MATCH_NOT_PARTICIPANT);
        } else {
            *resp.mutable_summary() = s->summary;
            // events_for() returns masked copies, so moving them into the response leaves the
            // stored match as it was.
            for (auto& ev : events_for(*s, c.user_id)) *resp.add_events() = std::move(ev);
        }
        _server.respond(c, Cmd::MATCH_REPLAY_REQ, resp);
    });

    _server.add_control(QStringLiteral("records"), [this](const QJsonObject&) {
        QJsonArray keys;
        for (const auto& s : _matches) keys.append(QString::fromStdString(s.summary.ref_key()));
        return QJsonObject{{"ok", true}, {"keys", keys}};
    });
}

std::string RecordStore::add(Match match) {
    if (match.finished_at_ms == 0) match.finished_at_ms = _server.now_ms();
    Stored s;
    MatchSummary& sum = s.summary;
    // Keys grow with every match, so they order matches that finish in one millisecond.
    sum.set_ref_key(QString::asprintf("m%08llu-%s", (unsigned long long)_next++,
                                      match.room.room_id().c_str())
                        .toStdString());
    sum.set_room_id(match.room.room_id());
    sum.set_finished_at_ms(match.finished_at_ms);
    sum.set_ruleset(match.room.options().ruleset());
    sum.set_rounds(match.room.options().rounds());
    sum.set_base_micro(match.room.options().base_micro());
    sum.set_dismissed(match.dismissed);

    // Sorting a copy puts the summary's seats in order and leaves the stored room's own list
    // alone.
    std::vector<PlayerBrief> players(match.room.players().begin(), match.room.players().end());
    std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.seat() < b.seat(); });
    for (const PlayerBrief& p : players) {
        MatchSeatSummary* seat = sum.add_seats();
        seat->set_user_id(p.user_id());
        seat->set_nickname(p.nickname());
        seat->set_seat(p.seat());
        // A player with no settlement row keeps a score of 0, which counts as a match played but
        // not won.
        for (const SeatSettle& st : match.seats) {
            if (st.seat() != p.seat()) continue;
            seat->set_score(st.total());
            seat->set_delta_micro(st.delta_micro());
            seat->set_rake_micro(st.rake_micro());
        }
        // A player without an account still gets a row in the summary; there are just no counters
        // to raise.
        if (Accounts::User* u = _accounts.find(p.user_id())) {
            ++u->total_matches;
            if (seat->score() > 0) ++u->total_wins;
        }
    }
    // The move comes last because everything above still reads from match.
    s.match = std::move(match);
    _matches.push_back(std::move(s));
    return _matches.back().summary.ref_key();
}

const RecordStore::Stored* RecordStore::find(const std::string& ref_key) const {
    if (ref_key.empty()) return nullptr;
    for (const auto& s : _matches)
        if (s.summary.ref_key() == ref_key) return &s;
    return nullptr;
}

std::vector<const RecordStore::Stored*> RecordStore::page(quint64 user, qint64 before_ms,
                                                          const std::string& before_key, int limit) const {
    std::vector<const Stored*> mine;
    for (const auto& s : _matches)
        if (seat_of(s.summary, user) >= 0) mine.push_back(&s);
    std::sort(mine.begin(), mine.end(), [](const Stored* a, const Stored* b) { return newer(a->summary, b->summary); });
    // The cursor is a summary with just the two fields newer() compares, so one rule both sorts
    // the list and cuts the pages.
    MatchSummary cursor;
    cursor.set_finished_at_ms(before_ms);
    cursor.set_ref_key(before_key);
    std::vector<const Stored*> out;
    for (const Stored* s : mine) {
        if (int(out.size()) >= limit) break;
        // A match must be strictly older than the cursor, so the last row of one page does not
        // open the next. After (5000, m00000003-x), a match at 5000 with key m00000002-x still
        // follows, while m00000003-x itself is skipped. A time of 0 turns the cursor off, whatever
        // the key.
        if (before_ms != 0 && !newer(cursor, s->summary)) continue;
        out.push_back(s);
    }
    return out;
}

std::vector<TableEvent> RecordStore::events_for(const Stored& s, quint64 user) {
    // This is -1 for a user who did not play; the replay handler turns such users away before it
    // gets here.
    const int seat = seat_of(s.summary, user);
    std::vector<TableEvent> out;
    out.reserve(s.match.events.size());
    for (const TableEvent& ev : s.match.events) out.push_back(EventMask::for_seat(ev, seat));
    return out;
}

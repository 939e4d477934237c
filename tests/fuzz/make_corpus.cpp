// Writes the fuzz targets' seed corpus from matches on an in-process dev server.
//   fuzz_corpus OUT_DIR      (the committed one is tests/fuzz/corpus)
//
// One player plays a match against the server's bots, taking every claim offered; it opens
// its table with a sync as the program does, opens it again now and then, pings, sends an
// emote, gets a deposit, drops its line once and resumes, and is kicked at the end. Every
// frame it receives is kept in order. A frame seed is a window of that stream in the frame
// target's layout, led by the sign-in answer and the room notice that open a table; a replay
// seed is the record's replay answer of a match.
#include "core/table_state.h"
#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "devserver/lobby.h"
#include "devserver/wallet_desk.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "net/net.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWebSocket>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace mahjong;

namespace {

constexpr int WINDOW = 30;
constexpr qint64 REOPEN_EVERY = 40;
constexpr unsigned DROP_BIT = 0x8000;
constexpr qsizetype MAX_FRAME = 0x7fff;
constexpr qint64 WAIT_MS = 20000;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_corpus: %s\n", what);
    std::exit(1);
}

bool pump(const std::function<bool()>& done, qint64 max_ms = WAIT_MS) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > max_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// A frame as it arrived, on the line it arrived on.
struct Got {
    QByteArray frame;
    int id = 0;
    int line = 0;
};

class Player {
public:
    Player(DevServer& server, const std::string& account) : _server(server), _account(account) {
        user_id = server.accounts()
                      .add(account, "secret1", "牌友" + account.substr(account.size() - 1))
                      .id;
    }

    quint64 user_id = 0;
    std::string token;
    std::vector<Got> got;
    TableState table;
    std::optional<RoomInfo> room;
    int seat = -1;
    bool settled = false;
    bool acting = false;
    qint64 acted_at_seq = -1;

    void connect() {
        _socket = std::make_unique<QWebSocket>();
        ++_line;
        bool open = false;
        QObject::connect(_socket.get(), &QWebSocket::connected, [&open] { open = true; });
        QObject::connect(_socket.get(), &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& f) { received(f); });
        _socket->open(QUrl(_server.url()));
        if (!pump([&] { return open; })) fail("no connection");
        QObject::disconnect(_socket.get(), &QWebSocket::connected, nullptr, nullptr);
    }

    void drop() {
        QObject::disconnect(_socket.get(), nullptr, nullptr, nullptr);
        _socket->abort();
        _socket.reset();
    }

    void send(int id, const google::protobuf::Message& msg) {
        _socket->sendBinaryMessage(Codec::encode(id, Codec::to_bytes(msg)));
    }

    // Sends a request and waits for its answer; the index of the answer in `got`.
    std::size_t ask(int id, const google::protobuf::Message& msg) {
        const std::size_t from = got.size();
        const int resp = Cmd::resp_of(id);
        send(id, msg);
        std::size_t at = 0;
        if (!pump([&] {
                for (at = from; at < got.size(); ++at)
                    if (got[at].id == resp) return true;
                return false;
            }))
            fail(qPrintable(QStringLiteral("no answer to %1").arg(Cmd::name_of(id))));
        return at;
    }

    template <class Resp>
    Resp answer(int id, const google::protobuf::Message& msg) {
        Resp resp;
        if (Codec::from_bytes(resp, Codec::decode(got[ask(id, msg)].frame)->body) != 0)
            fail("broken answer");
        return resp;
    }

    void sign_in() {
        ReqLogin req;
        req.set_account(_account);
        req.set_password("secret1");
        req.set_client_version("0.1.0");
        const auto resp = answer<RespLogin>(Cmd::LOGIN_REQ, req);
        if (resp.ret() != SUCCESS) fail("no sign-in");
        token = resp.token();
    }

    void resume() {
        ReqLogin req;
        req.set_token(token);
        req.set_client_version("0.1.0");
        if (answer<RespLogin>(Cmd::LOGIN_REQ, req).ret() != SUCCESS) fail("no resume");
    }

    // The table asked from `since`, every page, as the program's table does.
    void sync(qint64 since) {
        for (;;) {
            ReqTableSync req;
            req.set_since_seq(since);
            const auto resp = answer<RespTableSync>(Cmd::TABLE_SYNC_REQ, req);
            if (resp.ret() != SUCCESS) return;
            (void)table.apply_batch(resp.events(), seat);
            if (!table.sync_wants_more(since, resp.latest_seq())) return;
            since = table.max_seq;
        }
    }

    // Takes every claim, wins whenever it may, and discards a tile its hints name.
    void act() {
        if (acting || table.allowed.isEmpty() || seat < 0 || seat >= table.seat_count() ||
            acted_at_seq == table.seq)
            return;
        ReqTableAction req;
        req.set_expect_seq(table.seq);
        req.set_action(ACTION_PASS);
        bool chosen = false;
        for (ActionType a : {ACTION_WIN, ACTION_KONG, ACTION_PONG, ACTION_CHOW}) {
            const auto offer = table.allowed_of(a);
            if (!offer) continue;
            req.set_action(a);
            if (a == ACTION_CHOW && offer->tiles_size() >= 2) {
                req.add_tiles(offer->tiles(0));
                req.add_tiles(offer->tiles(1));
            } else if (offer->tiles_size() > 0) {
                req.set_tile(offer->tiles(0));
            }
            chosen = true;
            break;
        }
        if (!chosen && table.can(ACTION_DISCARD) && !table.hands[seat].isEmpty()) {
            req.set_action(ACTION_DISCARD);
            int tile = table.hands[seat].last();
            for (const auto& hint : table.ting)
                if (hint.discard != table.laizi && table.hands[seat].contains(hint.discard)) {
                    tile = hint.discard;
                    break;
                }
            req.set_tile(tile);
        }
        acting = true;
        acted_at_seq = table.seq;
        send(Cmd::TABLE_ACTION_REQ, req);
    }

private:
    void received(const QByteArray& frame) {
        const auto f = Codec::decode(frame);
        if (!f) return;
        got.push_back({frame, f->id, _line});
        MessagePtr msg = Cmd::new_message(f->id);
        if (!msg || Codec::from_bytes(*msg, f->body) != 0) return;
        switch (f->id) {
            case Cmd::ROOM_UPDATE_NTF: {
                const RoomInfo& r = static_cast<const NtfRoomUpdate&>(*msg).room();
                const bool was_playing = room && room->state() == RS_PLAYING;
                room = r;
                for (const auto& p : r.players())
                    if (p.user_id() == user_id) seat = p.seat();
                if (!was_playing && r.state() == RS_PLAYING)
                    table.reset(r.options().player_count());
                break;
            }
            case Cmd::TABLE_EVENT_NTF:
                (void)table.apply_batch(static_cast<const NtfTableEvent&>(*msg).events(), seat);
                break;
            case Cmd::TABLE_ACTION_RESP:
                acting = false;
                break;
            case Cmd::MATCH_SETTLE_NTF:
                settled = true;
                break;
            default:
                break;
        }
    }

    DevServer& _server;
    std::string _account;
    std::unique_ptr<QWebSocket> _socket;
    int _line = 0;
};

RoomOptions options(int players, int rounds) {
    RoomOptions o;
    o.set_ruleset("wenshan_fanji");
    o.set_player_count(players);
    o.set_rounds(rounds);
    o.set_action_timeout_sec(15);
    o.set_base_micro(1'000'000);
    return o;
}

// Seats the player in a new room of bots, everyone ready, and waits for the first events
// after the table's opening sync; the index where the match's stream begins.
void start_match(DevServer& server, Player& p, const RoomOptions& o) {
    ReqCreateRoom create;
    *create.mutable_options() = o;
    create.set_title("corpus");
    const auto created = p.answer<RespCreateRoom>(Cmd::CREATE_ROOM_REQ, create);
    if (created.ret() != SUCCESS) fail("no room");
    server.lobby().fill_with_bots(*server.lobby().room(created.room_id()));
    ReqReady ready;
    ready.set_ready(true);
    (void)p.ask(Cmd::READY_REQ, ready);
    if (!pump([&] { return p.room && p.room->state() == RS_PLAYING; }))
        fail("the match did not start");
    p.sync(0);
}

// Plays until the match settles; `at` runs after every step with the latest event number.
void play_out(Player& p, const std::function<void()>& at = {}) {
    if (!pump(
            [&] {
                p.act();
                if (at) at();
                return p.settled && p.room && p.room->state() == RS_FINISHED;
            },
            60000))
        fail("the match stalled");
}

std::string replay_answer(Player& p) {
    ReqMatchList list;
    list.set_limit(1);
    const auto listed = p.answer<RespMatchList>(Cmd::MATCH_LIST_REQ, list);
    if (listed.items_size() == 0) fail("no record");
    ReqMatchReplay req;
    req.set_ref_key(listed.items(0).ref_key());
    const std::size_t at = p.ask(Cmd::MATCH_REPLAY_REQ, req);
    return Codec::decode(p.got[at].frame)->body.toStdString();
}

class Corpus {
public:
    explicit Corpus(const QString& dir) : _dir(dir) {
        for (const char* sub : {"frame", "replay"}) QDir(_dir).mkpath(QString::fromLatin1(sub));
    }

    // Frames of one stream in the frame target's layout: the line drops after the last frame
    // of a line that the next one of the stream follows.
    void frames(const QString& name, const std::vector<const Got*>& frames) {
        QByteArray out;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const QByteArray& f = frames[i]->frame;
            if (f.size() > MAX_FRAME) fail("a frame too long for the layout");
            const bool drop = i + 1 < frames.size() && frames[i + 1] == frames[i] + 1 &&
                              frames[i + 1]->line != frames[i]->line;
            const unsigned header = unsigned(f.size()) | (drop ? DROP_BIT : 0);
            out.append(char(header >> 8)).append(char(header & 0xff)).append(f);
        }
        write(QStringLiteral("frame/") + name, out);
    }

    void replay(const QString& name, const std::string& body) {
        write(QStringLiteral("replay/") + name, QByteArray::fromStdString(body));
    }

private:
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(_dir + u'/' + name + QStringLiteral(".bin"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            fail("cannot write the corpus");
        std::printf("%s: %lld bytes\n", qPrintable(name), qlonglong(bytes.size()));
    }

    QString _dir;
};

bool shows_playing(const Got& g) {
    NtfRoomUpdate ntf;
    return g.id == Cmd::ROOM_UPDATE_NTF &&
           Codec::from_bytes(ntf, Codec::decode(g.frame)->body) == 0 &&
           ntf.room().state() == RS_PLAYING;
}

// The table opened at `at` (no earlier than the match's start): the sign-in answer, the
// latest room notice that shows the match playing, then `count` frames from `at`.
std::vector<const Got*> opened_at(const Player& p, std::size_t at, std::size_t count) {
    std::size_t notice = p.got.size();
    for (std::size_t i = 0; i < p.got.size() && (i < at || notice == p.got.size()); ++i)
        if (shows_playing(p.got[i])) notice = i;
    if (notice == p.got.size()) fail("no room notice of the match");
    at = std::max(at, notice + 1);
    std::vector<const Got*> out{&p.got.front(), &p.got[notice]};
    for (std::size_t i = at; i < std::min(p.got.size(), at + count); ++i) out.push_back(&p.got[i]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_corpus OUT_DIR\n");
        return 2;
    }
    Corpus corpus(QString::fromLocal8Bit(argv[1]));
    DevServer server;
    if (!server.listen(0)) fail("the dev server cannot listen");
    auto& config = server.lobby().config();
    config.bot_fill_ms = -1;
    config.table.bot_delay_ms = 2;
    config.table.round_delay_ms = 0;

    // The whole stream of a four-seat match of two rounds, with its moments marked.
    Player p(server, "corpus1");
    p.connect();
    p.sign_in();
    (void)p.ask(Cmd::PING_REQ, ReqPing());
    const std::size_t begin = p.got.size();
    start_match(server, p, options(4, 2));
    std::vector<std::size_t> reopened;
    std::size_t dropped = 0;
    std::size_t emoted = 0;
    std::size_t deposited = 0;
    int round = 1;
    qint64 reopen_at = REOPEN_EVERY;
    play_out(p, [&] {
        // A few times a round the table opens again, as after leaving it and coming back.
        const qint64 seq = p.table.max_seq;
        if (p.table.round != round || seq >= reopen_at) {
            round = p.table.round;
            reopen_at = seq + REOPEN_EVERY;
            reopened.push_back(p.got.size());
            p.sync(0);
        }
        if (!emoted && seq > 20) {
            emoted = p.got.size();
            ReqEmote emote;
            emote.set_emote_id(3);
            emote.set_target_seat((p.seat + 1) % 4);
            (void)p.ask(Cmd::EMOTE_REQ, emote);
            (void)p.ask(Cmd::PING_REQ, ReqPing());
        }
        if (!deposited && seq > 50 && p.table.round == 1) {
            deposited = p.got.size();
            server.wallet().deposit(p.user_id, 25'500'000, "corpus:deposit");
            p.sync(0);
        }
        if (!dropped && p.table.round >= 2 && seq > 0 && !p.acting && p.table.seq > 20) {
            dropped = p.got.size();
            p.drop();
            pump([] { return false; }, 150);
            p.connect();
            p.resume();
            p.sync(p.table.max_seq);
        }
    });
    const std::size_t settled = p.got.size();
    NtfKick kick;
    kick.set_reason(1);
    kick.set_text("账号在别处登录");
    server.push(Cmd::KICK_NTF, kick);
    (void)pump([&] { return p.got.back().id == Cmd::KICK_NTF; });
    std::printf("the match: %zu frames, %zu reopenings\n", p.got.size(), reopened.size());

    std::vector<const Got*> all;
    for (const Got& g : p.got) all.push_back(&g);
    corpus.frames(QStringLiteral("sign_in_and_first_turns"),
                  std::vector<const Got*>(
                      all.begin(), all.begin() + std::min(all.size(), begin + 3 * WINDOW / 2)));
    for (std::size_t i = 0; i < reopened.size(); ++i)
        corpus.frames(QStringLiteral("table_opened_%1").arg(i + 1, 2, 10, QChar(u'0')),
                      opened_at(p, reopened[i], WINDOW));
    corpus.frames(QStringLiteral("emote_and_ping"),
                  opened_at(p, emoted - std::min<std::size_t>(emoted, 10), WINDOW));
    corpus.frames(QStringLiteral("deposit"), opened_at(p, deposited, WINDOW / 2));
    corpus.frames(QStringLiteral("dropped_and_resumed"),
                  opened_at(p, dropped - std::min<std::size_t>(dropped, 12), 2 * WINDOW));
    corpus.frames(QStringLiteral("match_end_and_kick"),
                  opened_at(p, settled - std::min<std::size_t>(settled, WINDOW), 2 * WINDOW));
    corpus.frames(QStringLiteral("ping_alone"), {&p.got[begin - 1]});
    corpus.replay(QStringLiteral("four_seats_two_rounds"), replay_answer(p));

    // Smaller tables, for their replay answers.
    for (const int seats : {2, 3}) {
        Player q(server, "corpus" + std::to_string(seats));
        q.connect();
        q.sign_in();
        start_match(server, q, options(seats, 1));
        play_out(q);
        corpus.replay(QStringLiteral("%1_seats_one_round").arg(seats == 2 ? "two" : "three"),
                      replay_answer(q));
    }
    return 0;
}

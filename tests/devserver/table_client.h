#pragma once

// Scripted players for the dev server's room and table tests: each one is a connection of its
// own on a real socket and the client's table model (`TableState`), without a window.
#include "core/table_state.h"
#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "devserver/lobby.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "wire_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TableClient {
public:
    explicit TableClient(const std::string& account) : account(account) {
        net.on_notice = [this](int id, const google::protobuf::Message* msg) { on_notice(id, msg); };
    }

    std::string account;
    WireClient net;
    quint64 user_id = 0;
    std::optional<mahjong::RoomInfo> room;  // none once a notice ends the room
    mahjong::RoomInfo last_room;
    int seat = -1;
    int last_seat = -1;  // the seat held last, kept after the room ends
    TableState table;
    bool table_open = false;
    bool hold = false;  // a scripted player keeps its hands still (while it asks for auto-play)
    std::vector<int> notices;  // notification ids in arrival order
    std::set<int> kinds;       // table event members seen (TableEvent::PayloadCase)
    std::vector<mahjong::TableEvent> events;  // every table event received, in order
    std::vector<mahjong::NtfRoundSettle> round_settles;
    std::optional<mahjong::NtfMatchSettle> match_settle;
    std::vector<mahjong::NtfDismissProgress> votes;
    std::vector<mahjong::NtfEmote> emotes;
    std::vector<mahjong::NtfWalletChanged> wallet;

    void apply_events(const google::protobuf::RepeatedPtrField<mahjong::TableEvent>& list) {
        if (!table_open) {
            table.reset(last_room.options().player_count());
            table_open = true;
        }
        for (const auto& ev : list) {
            kinds.insert(int(ev.payload_case()));
            events.push_back(ev);
        }
        table.apply_batch(list, seat);
    }

private:
    void on_notice(int id, const google::protobuf::Message* msg) {
        notices.push_back(id);
        if (!msg) return;
        switch (id) {
            case Cmd::ROOM_UPDATE_NTF: {
                last_room = static_cast<const mahjong::NtfRoomUpdate*>(msg)->room();
                const auto st = last_room.state();
                if (st == mahjong::RS_FINISHED || st == mahjong::RS_DISMISSED) {
                    room.reset();
                    seat = -1;
                    break;
                }
                room = last_room;
                seat = -1;
                for (const auto& p : last_room.players())
                    if (p.user_id() == user_id) seat = last_seat = p.seat();
                break;
            }
            case Cmd::TABLE_EVENT_NTF:
                apply_events(static_cast<const mahjong::NtfTableEvent*>(msg)->events());
                break;
            case Cmd::ROUND_SETTLE_NTF:
                round_settles.push_back(*static_cast<const mahjong::NtfRoundSettle*>(msg));
                break;
            case Cmd::MATCH_SETTLE_NTF:
                match_settle = *static_cast<const mahjong::NtfMatchSettle*>(msg);
                break;
            case Cmd::DISMISS_PROGRESS_NTF:
                votes.push_back(*static_cast<const mahjong::NtfDismissProgress*>(msg));
                break;
            case Cmd::EMOTE_NTF:
                emotes.push_back(*static_cast<const mahjong::NtfEmote*>(msg));
                break;
            case Cmd::WALLET_CHANGED_NTF:
                wallet.push_back(*static_cast<const mahjong::NtfWalletChanged*>(msg));
                break;
            default:
                break;
        }
    }
};

// A dev server with its players, and the loop that runs them.
struct TableWorld {
    QElapsedTimer _frame;
    std::unique_ptr<DevServer> server;
    std::vector<std::unique_ptr<TableClient>> clients;

    TableWorld() {
        server = std::make_unique<DevServer>();
        if (!server->listen(0)) qFatal("dev server cannot listen");
        auto& c = server->lobby().config();
        c.bot_fill_ms = -1;
        c.table.bot_delay_ms = 0;
        c.table.round_delay_ms = 0;
    }
    ~TableWorld() {
        _ctl.reset();
        clients.clear();
        server.reset();
    }

    // Runs sockets and frame updates until done() holds; false after max_ms. The frame
    // times are the real ones, so request time-outs keep their length.
    bool pump(const std::function<bool()>& done, int max_ms = 5000) {
        QElapsedTimer t;
        t.start();
        if (!_frame.isValid()) _frame.start();
        while (!done()) {
            if (t.elapsed() > max_ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            const double dt = double(_frame.nsecsElapsed()) / 1e9;
            _frame.restart();
            for (auto& c : clients) c->net.update(dt);
        }
        return true;
    }
    // One line on the server's control socket and its answer ({} when none came); the socket
    // opens on the first line.
    QJsonObject ctl(const QJsonObject& cmd) {
        if (!_ctl) {
            _ctl = std::make_unique<QWebSocket>();
            QObject::connect(_ctl.get(), &QWebSocket::textMessageReceived, [this](const QString& s) { _replies << s; });
            _ctl->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ctl").arg(server->port())));
            if (!pump([&] { return _ctl->state() == QAbstractSocket::ConnectedState; })) return {};
        }
        const auto n = _replies.size();
        _ctl->sendTextMessage(QString::fromUtf8(QJsonDocument(cmd).toJson(QJsonDocument::Compact)));
        if (!pump([&] { return _replies.size() > n; })) return {};
        return QJsonDocument::fromJson(_replies.back().toUtf8()).object();
    }
    std::unique_ptr<QWebSocket> _ctl;
    QStringList _replies;

    // Lets what is on the way arrive.
    void settle(int ms = 60) {
        QElapsedTimer t;
        t.start();
        (void)pump([&] { return t.elapsed() >= ms; }, ms + 1000);
    }

    template <class Resp>
    std::unique_ptr<Resp> call(TableClient& c, int id, const google::protobuf::Message* msg = nullptr) {
        auto out = start_request(c.net, id, msg);
        if (!pump([&] { return out->done; })) return nullptr;
        return message_cast<Resp>(std::move(out->msg));
    }

    // A signed-in player with `micro` available.
    TableClient& sign_in(const std::string& account) {
        auto& u = server->accounts().add(account, "secret1", account);
        clients.push_back(std::make_unique<TableClient>(account));
        TableClient& c = *clients.back();
        c.user_id = u.id;
        c.net.connect_to(server->url());
        if (!pump([&] { return c.net.state() == WireClient::CONNECTED; })) qFatal("no connection");
        mahjong::ReqLogin req;
        req.set_account(account);
        req.set_password("secret1");
        auto resp = call<mahjong::RespLogin>(c, Cmd::LOGIN_REQ, &req);
        if (!resp || resp->ret() != mahjong::SUCCESS) qFatal("no login");
        return c;
    }

    static mahjong::RoomOptions std_options(qint64 base = 1'000'000) {
        mahjong::RoomOptions o;
        o.set_ruleset("wenshan_fanji");
        o.set_player_count(4);
        o.set_rounds(4);
        o.set_action_timeout_sec(15);
        o.set_base_micro(base);
        return o;
    }

    std::unique_ptr<mahjong::RespCreateRoom> create(TableClient& c, const mahjong::RoomOptions& o,
                                                    const std::string& title = {}, const std::string& pw = {}) {
        mahjong::ReqCreateRoom req;
        *req.mutable_options() = o;
        req.set_title(title);
        req.set_password(pw);
        return call<mahjong::RespCreateRoom>(c, Cmd::CREATE_ROOM_REQ, &req);
    }
    int join(TableClient& c, const std::string& room_id, const std::string& pw = {}) {
        mahjong::ReqJoinRoom req;
        req.set_room_id(room_id);
        req.set_password(pw);
        auto resp = call<mahjong::RespJoinRoom>(c, Cmd::JOIN_ROOM_REQ, &req);
        return resp ? int(resp->ret()) : -1;
    }
    // `humans` players (named prefix0, prefix1, ...) in one room of options `o`, bots in the
    // other seats, everyone ready, until every player holds the first events.
    std::string start_room(std::vector<TableClient*>& out, int humans, const mahjong::RoomOptions& o,
                           const std::string& prefix = "seat") {
        out.clear();
        for (int i = 0; i < humans; ++i) out.push_back(&sign_in(prefix + std::to_string(i)));
        auto created = create(*out[0], o);
        if (!created || created->ret() != mahjong::SUCCESS) qFatal("no room");
        for (int i = 1; i < humans; ++i) (void)join(*out[std::size_t(i)], created->room_id());
        if (humans < o.player_count()) server->lobby().fill_with_bots(*server->lobby().room(created->room_id()));
        for (auto* c : out) (void)ready(*c);
        (void)pump([&] {
            return std::all_of(out.begin(), out.end(), [](auto* c) { return !c->events.empty(); });
        });
        return created->room_id();
    }

    int ready(TableClient& c, bool on = true) {
        mahjong::ReqReady req;
        req.set_ready(on);
        auto resp = call<mahjong::RespReady>(c, Cmd::READY_REQ, &req);
        return resp ? int(resp->ret()) : -1;
    }
};

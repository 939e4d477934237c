#include "devserver/dev_server.h"

#include "devserver/accounts.h"
#include "devserver/catalog.h"
#include "devserver/lobby.h"
#include "devserver/record_store.h"
#include "devserver/table_engine.h"
#include "devserver/wallet_desk.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/codec.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>
#include <QtDebug>

#include <google/protobuf/util/json_util.h>

#include <algorithm>

namespace {

constexpr qint64 INBOUND_LIMIT = qint64(1) << 20;

QString to_json(const google::protobuf::Message& msg) {
    std::string out;
    google::protobuf::util::JsonPrintOptions opts;
    opts.preserve_proto_field_names = true;
    (void)google::protobuf::util::MessageToJsonString(msg, &out, opts);
    return QString::fromStdString(out);
}

void set_ret(google::protobuf::Message& msg, int ret) {
    const auto* field = msg.GetDescriptor()->FindFieldByName("ret");
    if (field) msg.GetReflection()->SetEnumValue(&msg, field, ret);
}

// Frames a client must survive; the names are the control channel's.
QByteArray malformed_frame(const QString& kind) {
    if (kind == QLatin1String("empty")) return {};
    if (kind == QLatin1String("one_byte")) return QByteArray(1, '\x03');
    if (kind == QLatin1String("undecodable"))  // a login reply whose token runs past the end
        return Codec::encode(Cmd::LOGIN_RESP, QByteArray::fromHex("1a0561"));
    if (kind == QLatin1String("unknown_id")) return Codec::encode(3, QByteArray::fromHex("0801"));
    if (kind == QLatin1String("oversize"))  // a room notice over the 1 MiB inbound limit
        return Codec::encode(Cmd::ROOM_UPDATE_NTF, QByteArray(int(INBOUND_LIMIT) + 16, '\0'));
    return QByteArray(1, '\xff');
}

}  // namespace

namespace {

// The lobby's money and records go to the wallet desk and the record store.
Lobby::Bank make_bank(DevServer& server) {
    Lobby::Bank b;
    WalletDesk& w = server.wallet();
    Accounts& accounts = server.accounts();
    RecordStore& records = server.records();
    b.freeze = [&w](quint64 u, qint64 micro, const std::string& ref) { return w.freeze(u, micro, ref); };
    b.release = [&w](quint64 u, qint64 micro, const std::string& ref) { w.release(u, micro, ref); };
    b.settle = [&w](quint64 u, qint64 delta, qint64 rake, const std::string& ref) { w.settle(u, delta, rake, ref); };
    b.rake = [&w](quint64 u, qint64 delta, bool escaped) { return w.rake_for(u, delta, escaped); };
    b.available = [&accounts](quint64 u) {
        const Accounts::User* user = accounts.find(u);
        return user ? user->available_micro : 0;
    };
    b.base_tiers = [&w] {
        const auto& t = w.config().base_tiers_micro();
        return std::vector<qint64>(t.begin(), t.end());
    };
    b.round_cap_mult = [&w] { return std::max(1, w.config().round_cap_mult()); };
    b.store = [&records](const Room& room, const TableEngine& engine, const mahjong::NtfMatchSettle& settle,
                     bool dismissed) {
        RecordStore::Match m;
        m.room = room.info([](quint64) { return true; }, engine.totals());
        m.seats.assign(settle.seats().begin(), settle.seats().end());
        m.events = engine.events();
        m.rounds = engine.settlements();
        m.started_at_ms = room.started_at_ms();
        m.finished_at_ms = settle.finished_at_ms();
        m.dismissed = dismissed;
        (void)records.add(std::move(m));
    };
    return b;
}

}  // namespace

DevServer::DevServer(QObject* parent)
    : QObject(parent),
      _server(std::make_unique<QWebSocketServer>(QStringLiteral("tessivane-devserver"),
                                                  QWebSocketServer::NonSecureMode)),
      _accounts(std::make_unique<Accounts>(*this)) {
    connect(_server.get(), &QWebSocketServer::newConnection, this, &DevServer::on_new_connection);
    connect(_server.get(), &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator* auth) {
                auth->setAllowed(QDateTime::currentMSecsSinceEpoch() >= _refuse_until_ms);
            });
    handle(Cmd::PING_REQ, [this](Conn& c, const auto&) {
        mahjong::RespPing pong;
        pong.set_server_time_ms(now_ms());
        respond(c, Cmd::PING_REQ, pong);
    });
    _wallet = std::make_unique<WalletDesk>(*this, *_accounts);
    _records = std::make_unique<RecordStore>(*this, *_accounts);
    _catalog = std::make_unique<Catalog>(*this);
    _lobby = std::make_unique<Lobby>(*this, make_bank(*this));
    _catalog->set_online_counter([this](const std::string& game) { return _lobby->players_in(game); });
}

DevServer::~DevServer() {
    _lobby.reset();  // its tables push to connections while they stop
    // Aborting emits disconnected, whose handler would change _conns under the loop.
    for (auto& [id, c] : _conns) {
        c->socket->disconnect(this);
        c->socket->abort();
    }
}



bool DevServer::listen(quint16 port, const QString& path) {
    _path = path;
    return _server->listen(QHostAddress::LocalHost, port);
}

quint16 DevServer::port() const { return _server->serverPort(); }

QString DevServer::url() const { return QStringLiteral("ws://127.0.0.1:%1%2").arg(port()).arg(_path); }

qint64 DevServer::now_ms() const { return QDateTime::currentMSecsSinceEpoch() + _skew_ms; }

void DevServer::handle(int req_id, Handler handler) { _handlers[req_id] = std::move(handler); }

void DevServer::on_new_connection() {
    while (QWebSocket* socket = _server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(quint64(INBOUND_LIMIT));
        const QString path = socket->requestUrl().path();
        if (path == QLatin1String("/ctl")) {
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, socket](const QString& line) { on_control(socket, line); });
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        if (path != _path) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no such path"));
            socket->deleteLater();
            continue;
        }
        auto conn = std::make_unique<Conn>();
        conn->id = _next_conn++;
        conn->socket = socket;
        const int id = conn->id;
        _conns[id] = std::move(conn);
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray& f) {
            if (auto it = _conns.find(id); it != _conns.end()) on_frame(*it->second, f);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
            auto it = _conns.find(id);
            const quint64 user = it != _conns.end() ? it->second->user_id : 0;
            _conns.erase(id);
            socket->deleteLater();
            Q_EMIT connection_closed(id, user);
        });
    }
}

void DevServer::on_frame(Conn& conn, const QByteArray& frame) {
    if (conn.dropping) return;
    const auto f = Codec::decode(frame);
    if (!f) {
        record(conn.id, QStringLiteral("in"), -1, QString::fromLatin1(frame.toHex()));
        return;
    }
    auto msg = Cmd::new_message(f->id);
    if (!msg || Codec::from_bytes(*msg, f->body) != 0) {
        record(conn.id, QStringLiteral("in"), f->id, QString::fromLatin1(f->body.toHex()));
        return;
    }
    record(conn.id, QStringLiteral("in"), f->id, to_json(*msg));
    if (take_drop(f->id, true)) {
        cut(conn, f->id, false);
        return;
    }
    Q_EMIT frame_received(conn.id, f->id);
    if (auto it = _handlers.find(f->id); it != _handlers.end()) {
        it->second(conn, *msg);
    } else if (Cmd::resp_of(f->id)) {
        auto resp = Cmd::new_message(Cmd::resp_of(f->id));
        set_ret(*resp, mahjong::NO_CONFIG);
        respond(conn, f->id, *resp);
    }
}

void DevServer::respond(Conn& conn, int req_id, google::protobuf::Message& resp) {
    const int resp_id = Cmd::resp_of(req_id);
    for (const Amend& fn : _amends[resp_id]) fn(conn, resp);
    send_scripted(conn, resp_id, resp);
    for (const After& fn : _afters[resp_id]) fn(conn, resp);
}

void DevServer::send_scripted(Conn& conn, int resp_id, google::protobuf::Message& resp) {
    auto& scripts = _scripts[resp_id];
    if (scripts.empty()) {
        write(conn, resp_id, resp);
        return;
    }
    const Script s = scripts.front();
    scripts.erase(scripts.begin());
    switch (s.kind) {
        case Script::Ret:
            set_ret(resp, s.value);
            write(conn, resp_id, resp);
            break;
        case Script::Withhold:
            record(conn.id, QStringLiteral("withheld"), resp_id, to_json(resp));
            break;
        case Script::Delay: {
            std::shared_ptr<google::protobuf::Message> copy(resp.New());
            copy->CopyFrom(resp);
            QTimer::singleShot(s.value, this, [this, id = conn.id, resp_id, copy] {
                if (auto it = _conns.find(id); it != _conns.end()) write(*it->second, resp_id, *copy);
            });
            break;
        }
    }
}

void DevServer::write(Conn& conn, int proto_id, const google::protobuf::Message& msg) {
    conn.socket->sendBinaryMessage(Codec::encode(proto_id, Codec::to_bytes(msg)));
    record(conn.id, QStringLiteral("out"), proto_id, to_json(msg));
    if (conn.dropping) return;
    if (const auto drop = take_drop(proto_id, false)) cut(conn, proto_id, drop->flush);
}

std::vector<DevServer::Conn*> DevServer::targets(int conn_id) {
    std::vector<Conn*> out;
    for (auto& [id, c] : _conns)
        if (conn_id == 0 || id == conn_id) out.push_back(c.get());
    return out;
}

void DevServer::push(int proto_id, const google::protobuf::Message& msg, int conn_id) {
    for (Conn* c : targets(conn_id)) write(*c, proto_id, msg);
}

void DevServer::send_raw(const QByteArray& frame, int conn_id) {
    for (Conn* c : targets(conn_id)) {
        c->socket->sendBinaryMessage(frame);
        record(c->id, QStringLiteral("raw"), -1, QString::fromLatin1(frame.left(64).toHex()));
    }
}

void DevServer::send_text(const QString& text, int conn_id) {
    for (Conn* c : targets(conn_id)) {
        c->socket->sendTextMessage(text);
        record(c->id, QStringLiteral("text"), -1, text);
    }
}

void DevServer::drop_connections() {
    for (Conn* c : targets(0)) c->socket->abort();
}

void DevServer::drop_after(int ms) {
    QTimer::singleShot(std::max(0, ms), this, &DevServer::drop_connections);
}

std::optional<DevServer::DropAt> DevServer::take_drop(int proto_id, bool inbound) {
    auto it = std::find_if(_drops_at.begin(), _drops_at.end(),
                           [&](const DropAt& d) { return d.proto_id == proto_id && d.inbound == inbound; });
    if (it == _drops_at.end()) return std::nullopt;
    const DropAt d = *it;
    _drops_at.erase(it);
    return d;
}

void DevServer::cut(Conn& conn, int proto_id, bool flush) {
    conn.dropping = true;
    record(conn.id, QStringLiteral("drop"), proto_id, QString());
    if (flush) conn.socket->flush();
    QMetaObject::invokeMethod(conn.socket, &QWebSocket::abort, Qt::QueuedConnection);
}

void DevServer::refuse_for(double seconds) {
    _refuse_until_ms = QDateTime::currentMSecsSinceEpoch() + qint64(seconds * 1000.0);
}

void DevServer::push_to_user(quint64 user_id, int proto_id, const google::protobuf::Message& msg) {
    for (Conn* c : conns_of_user(user_id)) push(proto_id, msg, c->id);
}

DevServer::Conn* DevServer::conn(int conn_id) {
    auto it = _conns.find(conn_id);
    return it == _conns.end() ? nullptr : it->second.get();
}

std::vector<DevServer::Conn*> DevServer::conns_of_user(quint64 user_id) {
    std::vector<Conn*> out;
    if (user_id == 0) return out;
    for (auto& [id, c] : _conns)
        if (c->user_id == user_id) out.push_back(c.get());
    return out;
}

void DevServer::record(int conn, const QString& dir, int proto_id, const QString& body) {
    LogEntry e;
    e.n = ++_log_n;
    e.conn = conn;
    e.dir = dir;
    e.proto_id = proto_id;
    e.name = proto_id >= 0 ? Cmd::name_of(proto_id) : QString();
    // Anyone may connect and send large frames before signing in; those are not kept whole.
    const Conn* c = this->conn(conn);
    if (c && c->user_id == 0 && body.size() > UNSIGNED_BODY_CAP)
        e.body = QStringLiteral("(%1 characters, not kept before sign-in)").arg(body.size());
    else
        e.body = body;
    _log.push_back(std::move(e));
    while (qint64(_log.size()) > _log_frames) _log.pop_front();
}

void DevServer::set_log_frames(qint64 frames) {
    _log_frames = std::max<qint64>(1, frames);
    while (qint64(_log.size()) > _log_frames) _log.pop_front();
    if (_log.empty()) clear_log();
}

QJsonArray DevServer::log_json(qint64 after) const {
    QJsonArray out;
    auto it = std::upper_bound(_log.begin(), _log.end(), after,
                               [](qint64 n, const LogEntry& e) { return n < e.n; });
    for (; it != _log.end(); ++it) {
        const LogEntry& e = *it;
        out.append(QJsonObject{{"n", e.n}, {"conn", e.conn}, {"dir", e.dir}, {"id", e.proto_id},
                               {"name", e.name}, {"body", e.body}});
    }
    return out;
}

void DevServer::on_control(QWebSocket* socket, const QString& line) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &err);
    QJsonObject reply = doc.isObject()
                            ? control(doc.object())
                            : QJsonObject{{"ok", false}, {"error", err.errorString()}};
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
}

QJsonObject DevServer::control(const QJsonObject& cmd) {
    const QString name = cmd.value("cmd").toString();
    const int id = cmd.value("id").toInt();
    const int conn = cmd.value("conn").toInt();
    auto fail = [](const QString& why) { return QJsonObject{{"ok", false}, {"error", why}}; };
    const QJsonObject ok{{"ok", true}};

    if (name == "delay") delay_next(id, cmd.value("ms").toInt());
    else if (name == "withhold") withhold_next(id);
    else if (name == "script") script_ret(id, cmd.value("ret").toInt());
    else if (name == "push" || name == "burst") {
        auto msg = Cmd::new_message(id);
        if (!msg) return fail(QStringLiteral("unknown id %1").arg(id));
        const QByteArray body = QJsonDocument(cmd.value("body").toObject()).toJson(QJsonDocument::Compact);
        google::protobuf::util::JsonParseOptions opts;
        if (!google::protobuf::util::JsonStringToMessage(body.toStdString(), msg.get(), opts).ok())
            return fail(QStringLiteral("body does not fit %1").arg(Cmd::name_of(id)));
        if (name == "push") {
            push(id, *msg, conn);
        } else {
            // Many frames at once, logged as one line, to measure the client's intake.
            const QByteArray frame = Codec::encode(id, Codec::to_bytes(*msg));
            const int count = cmd.value("count").toInt();
            for (Conn* c : targets(conn))
                for (int i = 0; i < count; ++i) c->socket->sendBinaryMessage(frame);
            record(conn, QStringLiteral("burst"), id, QString::number(count));
        }
    } else if (name == "raw") send_raw(QByteArray::fromHex(cmd.value("hex").toString().toLatin1()), conn);
    else if (name == "malformed") {
        const QString kind = cmd.value("kind").toString();
        if (kind == "text") send_text(cmd.value("text").toString(QStringLiteral("hello")), conn);
        else send_raw(malformed_frame(kind), conn);
    } else if (name == "drop") {
        // {"ms": N}: N ms from now. {"at": id, "dir": "in"|"out", "flush": bool}: at that frame.
        // {"clear": true}: the drops waiting for a frame are forgotten.
        if (cmd.value("clear").toBool()) clear_drops();
        else if (cmd.contains("at"))
            drop_at(cmd.value("at").toInt(), cmd.value("dir").toString() == QLatin1String("in"),
                    cmd.value("flush").toBool(true));
        else if (cmd.contains("ms")) drop_after(cmd.value("ms").toInt());
        else drop_connections();
    }
    else if (name == "refuse") refuse_for(cmd.value("seconds").toDouble());
    else if (name == "clock") set_clock_skew_ms(qint64(cmd.value("skew_ms").toDouble()));
    else if (name == "log") return QJsonObject{{"ok", true}, {"log", log_json(qint64(cmd.value("after").toDouble()))}};
    else if (name == "clear_log") clear_log();
    else if (name == "log_config") {
        if (cmd.contains("frames")) set_log_frames(qint64(cmd.value("frames").toDouble()));
        return QJsonObject{{"ok", true}, {"frames", double(_log_frames)}};
    }
    else if (name == "add_account") {
        const std::string account = cmd.value("account").toString().toStdString();
        if (_accounts->by_account(account)) return fail(QStringLiteral("account taken"));
        Accounts::User& u = _accounts->add(account, cmd.value("password").toString().toStdString(),
                                           cmd.value("nickname").toString().toStdString());
        // {"vip_days": N}: a member for N days from now.
        if (const int days = cmd.value("vip_days").toInt(); days > 0)
            u.vip_until_ms = now_ms() + qint64(days) * 86'400'000;
        return QJsonObject{{"ok", true}, {"user_id", double(u.id)}};
    } else if (name == "rotate_token") _accounts->set_rotate_on_resume(cmd.value("on").toBool(true));
    else if (name == "expire_tokens") _accounts->expire_tokens();
    else if (name == "connections") return QJsonObject{{"ok", true}, {"count", connection_count()}};
    else if (auto it = _controls.find(name); it != _controls.end()) return it->second(cmd);
    else return fail(QStringLiteral("unknown command %1").arg(name));
    return ok;
}

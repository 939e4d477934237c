/*
 * Runs one WebSocket connection from a repeated update call and lets coroutines await the response
 * to a request. update advances the clock, resumes expired waiters, polls the socket, dispatches
 * its frames and then handles timeouts and pings. dispatch gives a response to the oldest waiter
 * queued under its id and emits notifications as signals. Resumed callers and signal listeners run
 * nested inside these steps and may send, disconnect or reconnect, so lists of waiters are moved
 * or copied before they are walked.
 */
#include "net/net.h"

#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "net/net_module.h"

#include <QDateTime>
#include <QtDebug>

#include <limits>

namespace {

Net* g_net = nullptr;

// Reports itself closed until the first connection replaces it; also stands in for a socket
// when the network module cannot be loaded.
class IdleClient final : public WsClient {
public:
    bool open(const QString&, QString* error) override {
        if (error) *error = QStringLiteral("no network module");
        return false;
    }
    void poll() override {}
    Ready ready_state() const override { return Ready::Closed; }
    bool has_message() const override { return false; }
    QByteArray take_message() override { return {}; }
    void send_binary(const QByteArray&) override {}
    void close(int) override {}
};

constexpr int CLOSE_NORMAL = 1000;

// Clamps instead of overflowing. Signed addition can overflow only when both operands have the
// same sign, so the sign of b tells which limit was passed.
qint64 pinned_sum(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

}  // namespace

Net::Net(SocketFactory factory, QObject* parent)
    : QObject(parent),
      _factory(std::move(factory)),
      _wall_ms([] { return QDateTime::currentMSecsSinceEpoch(); }),
      _ws(std::make_shared<IdleClient>()) {
    Q_ASSERT(!g_net);
    g_net = this;
    if (!_factory)
        _factory = []() -> std::unique_ptr<WsClient> {
            const NetModule* module = net_module();
            if (!module) return std::make_unique<IdleClient>();
            return std::unique_ptr<WsClient>(module->make_socket(INBOUND_BUFFER));
        };
    for (const auto& [id, entry] : Cmd::entries()) _classes[id] = entry.prototype();
}

Net::~Net() {
    // Callers still suspended are resumed with no message rather than left hanging.
    release_waiters();
    if (g_net == this) g_net = nullptr;
}

void Net::release_waiters() {
    // Set before any caller resumes, so one that immediately asks again gets an empty result
    // instead of queueing on an object being destroyed.
    _released = true;
    fail_all_waiters();
    auto next = std::move(_next_frame);
    for (auto& w : next) complete(w, nullptr);
}

Net& Net::instance() {
    Q_ASSERT(g_net);
    return *g_net;
}

MessagePtr Net::new_message(int proto_id) const {
    auto it = _classes.find(proto_id);
    return it == _classes.end() ? nullptr : MessagePtr(it->second->New());
}

// Subtracting a negative b can only overflow upwards and a non-negative b only downwards, which
// selects the limit.
qint64 Net::pinned_difference(qint64 a, qint64 b) {
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

qint64 Net::server_now_ms() const { return pinned_sum(_wall_ms(), _server_time_offset_ms); }

// Stores a difference, not a time: server 5000 at wall 4200 gives offset 800, so server_now_ms
// returns 5100 once the wall clock reads 4300.
void Net::set_server_time_ms(qint64 server_ms) {
    _server_time_offset_ms = pinned_difference(server_ms, _wall_ms());
}

void Net::set_state(State s) {
    if (_state == s) return;
    _state = s;
    Q_EMIT state_changed(s);
}

void Net::connect_to(const QString& server_url) {
    _url = server_url;
    _ws = _factory();
    _ws->set_arrival_handler([this] { Q_EMIT frame_received(); });
    _ping_left = PING_INTERVAL;
    _since_rx = 0.0;
    _connecting_for = 0.0;
    set_state(CONNECTING);
    QString error;
    if (!_ws->open(server_url, &error)) {
        qCritical().noquote() << QStringLiteral("WebSocket 连接失败: %1").arg(error);
        set_state(DISCONNECTED);
    }
}

void Net::disconnect_from_server() {
    _ws->close(CLOSE_NORMAL);
    if (_state == DISCONNECTED) return;
    // Pending callers resume with null while the old state is still set; state listeners run after
    // them.
    fail_all_waiters();
    set_state(DISCONNECTED);
}

void Net::send(int proto_id, const google::protobuf::Message* msg) {
    if (_ws->ready_state() != WsClient::Ready::Open) {
        qWarning().noquote() << QStringLiteral("未连接，丢弃 %1").arg(Cmd::name_of(proto_id));
        return;
    }
    _ws->send_binary(Codec::encode(proto_id, msg ? Codec::to_bytes(*msg) : QByteArray()));
}

QCoro::Task<MessagePtr> Net::request(int proto_id, const google::protobuf::Message* msg) {
    if (_released) co_return MessagePtr{};
    const int resp_id = Cmd::resp_of(proto_id);
    // Zero means the id has no response to wait for, so the message is sent and the caller gets
    // null without suspending.
    if (resp_id == 0) {
        send(proto_id, msg);
        co_return MessagePtr{};
    }
    auto w = std::make_shared<Waiter>();
    // The socket may report open before the update has set CONNECTED; a waiter made then
    // would outlive the rule that waiters exist only while connected.
    if (_state != CONNECTED || _ws->ready_state() != WsClient::Ready::Open) {
        // The request is not sent. The caller suspends and gets null from the next update, so a
        // loop that retries at once makes one attempt per update instead of spinning.
        _next_frame.push_back(w);
        // A named awaiter: g++ 12 mishandles temporaries that own resources in co_await.
        Await next_frame{w};
        co_return co_await next_frame;
    }
    w->deadline = _clock + REQUEST_TIMEOUT;
    _pending[resp_id].push_back(w);
    send(proto_id, msg);
    Await response{w};
    MessagePtr result = co_await response;
    // Needed after a timeout, where the waiter is still listed; after a response or a disconnect
    // it has already been removed and this leaves the table as it is.
    unlink(w, resp_id);
    co_return result;
}

void Net::unlink(const WaiterPtr& w, int resp_id) {
    auto it = _pending.find(resp_id);
    if (it == _pending.end()) return;
    auto& list = it->second;
    std::erase(list, w);
    if (list.empty()) _pending.erase(it);
}

void Net::complete(const WaiterPtr& w, MessagePtr msg) {
    if (w->done) return;
    w->done = true;
    w->result = std::move(msg);
    // The caller runs nested, here and now, as every listener does.
    if (auto h = std::exchange(w->handle, nullptr)) h.resume();
}

void Net::fail_all_waiters() {
    // Empty the table first so that a resumed caller that asks again finds it empty.
    auto lists = std::move(_pending);
    _pending.clear();
    for (auto& [id, list] : lists)
        for (auto& w : list) complete(w, nullptr);
}

void Net::expire_waiters() {
    // Due waiters are collected first because resumed callers change _pending through unlink and
    // new requests, which would invalidate the loops. The shared pointers keep them alive
    // meanwhile.
    std::vector<WaiterPtr> due;
    for (auto& [id, list] : _pending)
        for (auto& w : list)
            if (!w->done && w->deadline <= _clock) due.push_back(w);
    for (auto& w : due) complete(w, nullptr);
}

void Net::update(double dt) {
    // Taken before any caller resumes here: one that calls connect_to ends this update, and
    // its new client is first read in the next one.
    const std::shared_ptr<WsClient> client = _ws;
    _clock += dt;
    if (!_next_frame.empty()) {
        // Moved out first, so a caller that asks again during its resumption waits for the
        // following update.
        auto next = std::move(_next_frame);
        _next_frame.clear();
        for (auto& w : next) complete(w, nullptr);
    }
    expire_waiters();
    // A resumed caller has replaced the client; the rest of this update would apply the old
    // socket's state to the new connection.
    if (_ws != client) return;

    client->poll();
    const WsClient::Ready ready = client->ready_state();

    if (ready == WsClient::Ready::Open && _state != CONNECTED) set_state(CONNECTED);

    // Frames already received are handled even when ready is Closed, so a last message such as a
    // kick is delivered before the state drops. A handler that disconnects stops the loop.
    while (_state != DISCONNECTED && client->has_message()) {
        _since_rx = 0.0;
        dispatch(client->take_message());
        if (_ws != client) return;
    }
    if (_ws != client) return;

    switch (ready) {
        case WsClient::Ready::Connecting:
            if (dt > RESUME_GAP) _connecting_for = 0.0;
            _connecting_for += dt;
            if (_connecting_for > CONNECT_TIMEOUT && _state == CONNECTING) {
                qWarning().noquote()
                    << QString::asprintf("%.0f 秒没连上，放弃这次连接", _connecting_for);
                disconnect_from_server();
            }
            break;
        case WsClient::Ready::Open:
            if (dt > RESUME_GAP) {
                _since_rx = 0.0;
                _ping_left = 0.0;
            }
            _since_rx += dt;
            if (_since_rx > DEAD_AFTER) {
                qWarning().noquote() << QString::asprintf(
                    "%.0f 秒没收到任何帧，判定连接已死，主动断开重连", _since_rx);
                disconnect_from_server();
                return;
            }
            _ping_left -= dt;
            if (_ping_left <= 0.0) {
                _ping_left = PING_INTERVAL;
                const mahjong::ReqPing ping;
                send(Cmd::PING_REQ, &ping);
            }
            break;
        case WsClient::Ready::Closed:
            // Reached when the socket closed by itself; after disconnect_from_server the state is
            // already DISCONNECTED, so callers and listeners are not told twice.
            if (_state != DISCONNECTED) {
                fail_all_waiters();
                set_state(DISCONNECTED);
            }
            break;
        case WsClient::Ready::Closing:
            break;
    }
}

void Net::dispatch(const QByteArray& frame) {
    const auto f = Codec::decode(frame);
    if (!f) return;
    MessagePtr msg = new_message(f->id);
    // An empty body is a valid proto3 message with every field at its default, so parsing is
    // skipped. Unknown ids have a null msg and pass on unparsed.
    if (msg && !f->body.isEmpty()) {
        if (const int code = Codec::from_bytes(*msg, f->body); code != 0) {
            qCritical().noquote()
                << QStringLiteral("解析 %1 失败: %2").arg(Cmd::name_of(f->id)).arg(code);
            return;
        }
    }
    if (f->id == Cmd::PING_RESP) {
        const auto& pong = static_cast<const mahjong::RespPing&>(*msg);
        set_server_time_ms(pong.server_time_ms());
        return;
    }
    if (f->id == Cmd::KICK_NTF) {
        const auto& kick = static_cast<const mahjong::NtfKick&>(*msg);
        Q_EMIT kicked(kick.reason(), QString::fromStdString(kick.text()));
        return;
    }
    const Cmd::Entry* entry = Cmd::entry(f->id);
    if (entry && entry->kind == Cmd::Kind::Resp) {
        auto it = _pending.find(f->id);
        if (it == _pending.end() || it->second.empty()) {
            qWarning().noquote() << QStringLiteral("没人等的回包 %1").arg(Cmd::name_of(f->id));
            return;
        }
        WaiterPtr w = it->second.front();
        // Removed before completion, since the resumed caller may issue the same request and
        // append to this list.
        it->second.pop_front();
        if (it->second.empty()) _pending.erase(it);
        complete(w, std::move(msg));
        return;
    }
    // The receiver gets a borrowed pointer, null for an unknown id; the local msg holds the
    // message, so a slot must not keep the pointer for later.
    Q_EMIT notified(f->id, msg.get());
}

#pragma once

// A test player's own game connection: a plain WebSocket and the client's frame codec, so
// that many players live in one process beside (or without) the program's one `Net`.
// Responses pair with requests by order, as on the real connection; pushes go to on_notice.
#include "net/cmd.h"
#include "net/codec.h"
#include "support/fake_ws.h"

#include <QObject>
#include <QWebSocket>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class WireClient {
public:
    enum State { DISCONNECTED = 0, CONNECTING = 1, CONNECTED = 2 };
    static constexpr double REQUEST_TIMEOUT = 8.0;

    // A push: its id and decoded body (null for an id the protocol lacks), valid during the call.
    std::function<void(int, const google::protobuf::Message*)> on_notice;

    WireClient() = default;
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;
    ~WireClient() { drop_socket(); }

    [[nodiscard]] int state() const { return _state; }

    void connect_to(const QString& url) {
        drop_socket();
        _socket = std::make_unique<QWebSocket>();
        QWebSocket* s = _socket.get();
        QObject::connect(s, &QWebSocket::connected, s, [this] { _state = CONNECTED; });
        QObject::connect(s, &QWebSocket::disconnected, s, [this] { lost(); });
        QObject::connect(s, &QWebSocket::binaryMessageReceived, s, [this](const QByteArray& f) { dispatch(f); });
        _state = CONNECTING;
        s->open(QUrl(url));
    }

    void disconnect_from_server() {
        if (_socket) _socket->close();
        lost();
    }

    // Sends req; the outcome is done with the paired response, or with none once the
    // connection is lost, the request times out, or when not connected.
    std::shared_ptr<Outcome> request(int req_id, const google::protobuf::Message* req) {
        auto out = std::make_shared<Outcome>();
        const int resp_id = Cmd::resp_of(req_id);
        if (_state != CONNECTED) {
            out->done = true;
            return out;
        }
        _socket->sendBinaryMessage(Codec::encode(req_id, req ? Codec::to_bytes(*req) : QByteArray()));
        if (resp_id == 0) {
            out->done = true;
            return out;
        }
        _pending[resp_id].push_back({out, _clock + REQUEST_TIMEOUT});
        return out;
    }

    // The seconds passed since the last call, for request time-outs.
    void update(double dt) {
        _clock += dt;
        for (auto& [id, list] : _pending)
            while (!list.empty() && list.front().deadline <= _clock) {
                list.front().out->done = true;
                list.pop_front();
            }
    }

private:
    struct Waiter {
        std::shared_ptr<Outcome> out;
        double deadline = 0;
    };

    void drop_socket() {
        if (!_socket) return;
        QObject::disconnect(_socket.get(), nullptr, nullptr, nullptr);
        _socket->abort();
        _socket.reset();
        lost();
    }

    void lost() {
        _state = DISCONNECTED;
        auto pending = std::move(_pending);
        _pending.clear();
        for (auto& [id, list] : pending)
            for (auto& w : list) w.out->done = true;
    }

    void dispatch(const QByteArray& frame) {
        const auto f = Codec::decode(frame);
        if (!f) return;
        MessagePtr msg = Cmd::new_message(f->id);
        if (msg && !f->body.isEmpty() && Codec::from_bytes(*msg, f->body) != 0) return;
        const Cmd::Entry* entry = Cmd::entry(f->id);
        if (entry && entry->kind == Cmd::Kind::Resp) {
            auto it = _pending.find(f->id);
            if (it == _pending.end() || it->second.empty()) return;
            const Waiter w = it->second.front();
            it->second.pop_front();
            w.out->msg = std::move(msg);
            w.out->done = true;
            return;
        }
        if (on_notice) on_notice(f->id, msg.get());
    }

    std::unique_ptr<QWebSocket> _socket;
    State _state = DISCONNECTED;
    std::map<int, std::deque<Waiter>> _pending;
    double _clock = 0;
};

inline std::shared_ptr<Outcome> start_request(WireClient& client, int id, const google::protobuf::Message* msg) {
    return client.request(id, msg);
}

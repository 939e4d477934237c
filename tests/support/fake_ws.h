#pragma once

#include "net/net.h"
#include "net/ws_client.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A scripted socket: the test sets the ready state, queues received frames and reads what
// was sent. Each connection attempt gets a wire of its own.
struct FakeWire {
    WsClient::Ready ready = WsClient::Ready::Connecting;
    bool refuse = false;
    std::deque<QByteArray> inbox;
    std::vector<QByteArray> sent;
    std::vector<int> closes;
    QString url;
    std::function<void()> on_receive;

    // A frame as the socket delivers it between updates (the client announces it).
    void receive(QByteArray frame) {
        inbox.push_back(std::move(frame));
        if (on_receive) on_receive();
    }
};

class FakeWs final : public WsClient {
public:
    explicit FakeWs(std::shared_ptr<FakeWire> wire) : _wire(std::move(wire)) {
        _wire->on_receive = [this] { arrived(); };
    }
    ~FakeWs() override { _wire->on_receive = {}; }
    bool open(const QString& url, QString* error) override {
        _wire->url = url;
        if (_wire->refuse) *error = QStringLiteral("invalid address");
        return !_wire->refuse;
    }
    void poll() override {}
    Ready ready_state() const override { return _wire->ready; }
    bool has_message() const override { return !_wire->inbox.empty(); }
    QByteArray take_message() override {
        QByteArray m = _wire->inbox.front();
        _wire->inbox.pop_front();
        return m;
    }
    void send_binary(const QByteArray& frame) override { _wire->sent.push_back(frame); }
    void close(int code) override {
        _wire->closes.push_back(code);
        _wire->ready = Ready::Closed;
    }

private:
    std::shared_ptr<FakeWire> _wire;
};

// Makes a fresh wire for each connect_to and remembers them all.
struct FakeNetwork {
    std::vector<std::shared_ptr<FakeWire>> wires;
    bool refuse_next = false;

    Net::SocketFactory factory() {
        return [this] {
            auto wire = std::make_shared<FakeWire>();
            wire->refuse = std::exchange(refuse_next, false);
            wires.push_back(wire);
            return std::make_unique<FakeWs>(wire);
        };
    }
    FakeWire& last() { return *wires.back(); }
};

// The outcome of one request, filled in when the suspended caller resumes.
struct Outcome {
    bool done = false;
    MessagePtr msg;
};

inline QCoro::Task<> fill(QCoro::Task<MessagePtr> task, std::shared_ptr<Outcome> out) {
    out->msg = co_await std::move(task);
    out->done = true;
}

inline std::shared_ptr<Outcome> start_request(Net& net, int id,
                                              const google::protobuf::Message* msg) {
    auto out = std::make_shared<Outcome>();
    fill(net.request(id, msg), out);
    return out;
}

// Awaits task and stores its result; done tells whether it has come.
template <class T>
QCoro::Task<> store(QCoro::Task<T> task, T* out, bool* done = nullptr) {
    *out = co_await std::move(task);
    if (done) *done = true;
}

inline QCoro::Task<> finish(QCoro::Task<> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

#pragma once

#include "net/ws_client.h"

#include <QObject>
#include <QString>
#include <QCoroTask>

#include <google/protobuf/message.h>

#include <coroutine>
#include <deque>
#include <functional>
#include <map>
#include <memory>

using MessagePtr = std::unique_ptr<google::protobuf::Message>;

// The received message as its own kind; null when it is absent or of another kind.
template <class T>
[[nodiscard]] std::unique_ptr<T> message_cast(MessagePtr msg) {
    if (auto* typed = dynamic_cast<T*>(msg.get())) {
        msg.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

// The one connection to the game server. Everything runs on the application's thread: the
// frame update polls the socket, dispatches every received frame, keeps the connection alive
// and matches responses to waiting requests by order (the wire carries no request id).
class Net : public QObject {
    Q_OBJECT
public:
    enum State { DISCONNECTED = 0, CONNECTING = 1, CONNECTED = 2 };

    static constexpr double PING_INTERVAL = 10.0;
    static constexpr double REQUEST_TIMEOUT = 8.0;
    static constexpr double DEAD_AFTER = 25.0;
    static constexpr double RESUME_GAP = 5.0;
    static constexpr qint64 INBOUND_BUFFER = qint64(1) << 20;
    static constexpr double CONNECT_TIMEOUT = 10.0;

    using SocketFactory = std::function<std::unique_ptr<WsClient>()>;
    using WallClock = std::function<qint64()>;

    // Without a factory the connection runs on QWebSocket, from the network module.
    explicit Net(SocketFactory factory = {}, QObject* parent = nullptr);
    ~Net() override;

    // The process-wide connection; exists from start-up until shutdown.
    static Net& instance();

    [[nodiscard]] int state() const { return _state; }
    [[nodiscard]] const QString& url() const { return _url; }
    [[nodiscard]] qint64 server_time_offset_ms() const { return _server_time_offset_ms; }
    // The server's clock read server_ms just now. Its readings come off the wire: one past
    // the ends of the 64-bit range pins the clock there rather than wrapping it.
    void set_server_time_ms(qint64 server_ms);

    void connect_to(const QString& server_url);
    void disconnect_from_server();
    void send(int proto_id, const google::protobuf::Message* msg);
    // The paired response, or null after a time-out, a disconnect, or when not connected.
    [[nodiscard]] QCoro::Task<MessagePtr> request(int proto_id, const google::protobuf::Message* msg);
    // Resumes every caller still waiting with no message, and from then on answers every
    // request at once with none. The program does it on the way out while what those callers
    // go on to use (the session, the bus) still stands; a caller that asks again is answered
    // there too, not left waiting for a connection that is going away.
    void release_waiters();
    [[nodiscard]] MessagePtr new_message(int proto_id) const;
    [[nodiscard]] qint64 server_now_ms() const;
    // Milliseconds from now on the server's clock to server_ms (a deadline off the wire),
    // pinned at the ends of the 64-bit range.
    [[nodiscard]] qint64 ms_until(qint64 server_ms) const { return pinned_difference(server_ms, server_now_ms()); }
    // a - b, pinned at the ends of the 64-bit range instead of wrapping.
    [[nodiscard]] static qint64 pinned_difference(qint64 a, qint64 b);

    // Once per display frame, with the seconds since the previous one.
    void update(double dt);

    // Unix milliseconds of the local clock; tests fix it.
    [[nodiscard]] qint64 local_now_ms() const { return _wall_ms(); }
    void set_wall_clock(WallClock clock) { _wall_ms = std::move(clock); }

Q_SIGNALS:
    void state_changed(int state);
    // msg is the decoded body, or null for an id the protocol lacks; valid during the emission.
    void notified(int proto_id, const google::protobuf::Message* msg);
    void kicked(int reason, const QString& text);
    // A frame arrived and waits for the next update; emitted as the socket delivers it, outside
    // any update (the program wakes its frame loop with it).
    void frame_received();

private:
    struct Waiter {
        bool done = false;
        MessagePtr result;
        double deadline = 0.0;
        std::coroutine_handle<> handle;
    };
    using WaiterPtr = std::shared_ptr<Waiter>;

    struct Await {
        WaiterPtr w;
        bool await_ready() const noexcept { return w->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { w->handle = h; }
        MessagePtr await_resume() noexcept { return std::move(w->result); }
    };

    static void complete(const WaiterPtr& w, MessagePtr msg);
    void fail_all_waiters();
    void set_state(State s);
    void expire_waiters();
    void dispatch(const QByteArray& frame);
    void unlink(const WaiterPtr& w, int resp_id);

    SocketFactory _factory;
    WallClock _wall_ms;
    std::shared_ptr<WsClient> _ws;
    State _state = DISCONNECTED;
    QString _url;
    qint64 _server_time_offset_ms = 0;

    std::map<int, std::deque<WaiterPtr>> _pending;
    std::vector<WaiterPtr> _next_frame;  // requests made while not connected
    bool _released = false;              // no request waits any more: the program is going
    std::map<int, const google::protobuf::Message*> _classes;

    double _clock = 0.0;  // seconds of updates, the time base of request time-outs
    double _ping_left = PING_INTERVAL;
    double _since_rx = 0.0;
    double _connecting_for = 0.0;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <google/protobuf/message.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;
class QWebSocketServer;
class Accounts;
class Catalog;
class Lobby;
class RecordStore;
class WalletDesk;

// A game server for development and tests: it speaks the client's protocol on 127.0.0.1 and
// can be scripted (delayed, withheld or rewritten responses, pushed and malformed frames,
// dropped and refused connections) through its C++ API or JSON lines on /ctl.
class DevServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DEFAULT_PORT = 8080;
    // The frame log keeps this many of the latest frames.
    static constexpr qint64 DEFAULT_LOG_FRAMES = 100'000;
    // A frame of a connection not signed in keeps its body only up to this many characters.
    static constexpr qsizetype UNSIGNED_BODY_CAP = 4096;

    struct Conn {
        int id = 0;
        QWebSocket* socket = nullptr;
        quint64 user_id = 0;  // 0 until signed in
        bool dropping = false;  // about to be cut: nothing more it sends is handled
    };

    struct LogEntry {
        qint64 n = 0;
        int conn = 0;
        QString dir;   // "in", "out", "raw"
        int proto_id = -1;
        QString name;
        QString body;  // the decoded body as JSON, or the raw bytes in hex
    };

    using Handler = std::function<void(Conn&, const google::protobuf::Message&)>;
    // A /ctl command of a part of the server: gets the whole JSON line, returns the reply.
    using Control = std::function<QJsonObject(const QJsonObject&)>;

    explicit DevServer(QObject* parent = nullptr);
    ~DevServer() override;

    // 0 picks a free port. False when the port cannot be had.
    [[nodiscard]] bool listen(quint16 port = DEFAULT_PORT, const QString& path = QStringLiteral("/ws"));
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] QString url() const;

    // The server's clock in Unix ms, including the skew set for tests.
    [[nodiscard]] qint64 now_ms() const;
    void set_clock_skew_ms(qint64 ms) { _skew_ms = ms; }

    // Requests of this id go to the handler; each answers through respond().
    void handle(int req_id, Handler handler);
    void respond(Conn& conn, int req_id, google::protobuf::Message& resp);
    // A part of the server adds to another part's responses of resp_id: `amend` before the
    // response goes out (scripts still apply after it), `after` once it went out or was held.
    using Amend = std::function<void(Conn&, google::protobuf::Message&)>;
    using After = std::function<void(Conn&, const google::protobuf::Message&)>;
    void amend(int resp_id, Amend fn) { _amends[resp_id].push_back(std::move(fn)); }
    void after(int resp_id, After fn) { _afters[resp_id].push_back(std::move(fn)); }
    void push(int proto_id, const google::protobuf::Message& msg, int conn_id = 0);
    // To every connection signed in as user; none when the user is offline.
    void push_to_user(quint64 user_id, int proto_id, const google::protobuf::Message& msg);
    [[nodiscard]] Conn* conn(int conn_id);
    [[nodiscard]] std::vector<Conn*> conns_of_user(quint64 user_id);

    // Parts of the server (lobby, tables, wallet, records) add their own /ctl commands.
    void add_control(const QString& name, Control control) { _controls[name] = std::move(control); }

    // Test control: the next response of resp_id is held back ms, never sent, or gets ret.
    void delay_next(int resp_id, int ms) { _scripts[resp_id].push_back({Script::Delay, ms}); }
    void withhold_next(int resp_id) { _scripts[resp_id].push_back({Script::Withhold, 0}); }
    void script_ret(int resp_id, int ret) { _scripts[resp_id].push_back({Script::Ret, ret}); }
    // conn_id 0 means every game connection.
    void send_raw(const QByteArray& frame, int conn_id = 0);
    void send_text(const QString& text, int conn_id = 0);
    void drop_connections();
    // Every game connection is cut `ms` from now.
    void drop_after(int ms);
    // The connection that next receives a frame of proto_id (`inbound`: before it is handled)
    // or is next sent one (after it went out; `flush` first hands it to the system, so that it
    // arrives) is cut. Each such drop happens once; several may wait.
    void drop_at(int proto_id, bool inbound, bool flush = true) { _drops_at.push_back({proto_id, inbound, flush}); }
    void clear_drops() { _drops_at.clear(); }
    void refuse_for(double seconds);

    // The latest frames, oldest first; numbers go on across the frames dropped or cleared.
    [[nodiscard]] const std::deque<LogEntry>& log() const { return _log; }
    [[nodiscard]] QJsonArray log_json(qint64 after = 0) const;
    void clear_log() { std::deque<LogEntry>().swap(_log); }
    // At least 1; drops the oldest frames beyond it at once.
    void set_log_frames(qint64 frames);
    [[nodiscard]] qint64 log_frames() const { return _log_frames; }
    [[nodiscard]] int connection_count() const { return int(_conns.size()); }

    Accounts& accounts() { return *_accounts; }
    WalletDesk& wallet() { return *_wallet; }
    RecordStore& records() { return *_records; }
    Catalog& catalog() { return *_catalog; }
    Lobby& lobby() { return *_lobby; }

Q_SIGNALS:
    void frame_received(int conn_id, int proto_id);
    void connection_closed(int conn_id, quint64 user_id);

private:
    struct Script {
        enum Kind { Delay, Withhold, Ret } kind;
        int value;
    };

    struct DropAt {
        int proto_id;
        bool inbound;
        bool flush;
    };

    void on_new_connection();
    // Takes the first waiting drop that matches, if any.
    std::optional<DropAt> take_drop(int proto_id, bool inbound);
    // Cut once the current handler has returned: the handlers still hold the connection.
    void cut(Conn& conn, int proto_id, bool flush);
    void on_frame(Conn& conn, const QByteArray& frame);
    void on_control(QWebSocket* socket, const QString& line);
    QJsonObject control(const QJsonObject& cmd);
    void send_scripted(Conn& conn, int resp_id, google::protobuf::Message& resp);
    void write(Conn& conn, int proto_id, const google::protobuf::Message& msg);
    void record(int conn, const QString& dir, int proto_id, const QString& body);
    std::vector<Conn*> targets(int conn_id);

    std::unique_ptr<QWebSocketServer> _server;
    QString _path;
    std::map<int, std::unique_ptr<Conn>> _conns;
    int _next_conn = 1;
    std::map<int, Handler> _handlers;
    std::map<QString, Control> _controls;
    std::map<int, std::vector<Script>> _scripts;
    std::vector<DropAt> _drops_at;
    std::deque<LogEntry> _log;
    qint64 _log_n = 0;
    qint64 _log_frames = DEFAULT_LOG_FRAMES;
    qint64 _skew_ms = 0;
    qint64 _refuse_until_ms = 0;
    std::map<int, std::vector<Amend>> _amends;
    std::map<int, std::vector<After>> _afters;
    std::unique_ptr<Accounts> _accounts;
    std::unique_ptr<WalletDesk> _wallet;
    std::unique_ptr<RecordStore> _records;
    std::unique_ptr<Catalog> _catalog;
    std::unique_ptr<Lobby> _lobby;
};

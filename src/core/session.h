#pragma once

#include "core/session_cache.h"
#include "mahjong.pb.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class EventBus;
class Net;

// The player's signed-in session for the life of the process: sign-in, registration, the
// guest road and binding, the profile figures, balances, room and seat, reconnect with a
// back-off series and resume by token, sign-out; and every server notice turned into an
// EventBus signal after the fields that it changes are stored.
class Session : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 STABLE_AFTER_MS = 30000;
    static constexpr double RECONNECT_BASE = 3.0;
    static constexpr double RECONNECT_MAX = 30.0;

    static constexpr int WALLET_KIND_DEPOSIT = 1;
    static constexpr int WALLET_KIND_WITHDRAW = 2;
    static constexpr int WALLET_KIND_FREEZE = 3;
    static constexpr int WALLET_KIND_SETTLE = 4;
    static constexpr int WALLET_KIND_WITHDRAW_BACK = 5;
    static constexpr int WALLET_KIND_BUY_VIP = 6;
    static constexpr int WALLET_KIND_GM = 7;

    Session(Net& net, EventBus& bus, QObject* parent = nullptr);
    ~Session() override;

    static Session& instance();

    // Read by the screens, and a few written by them (profile figures, balances, room).
    quint64 user_id = 0;
    QString account;
    QString token;  // "" means signed out
    QString nickname;
    qint64 vip_until_ms = 0;
    qint64 available_micro = 0;
    qint64 frozen_micro = 0;
    int total_matches = 0;
    int total_wins = 0;
    int my_seat = -1;
    qint64 last_seq = 0;
    bool reconnecting = false;
    qint64 reconnect_since_ms = 0;
    qint64 next_retry_ms = 0;

    // What screens leave for each other; sign-out leaves it alone.
    SessionCache cache;

    // The room the player is in, or null.
    [[nodiscard]] const mahjong::RoomInfo* room() const { return _room.get(); }
    // After a successful leave; the seat is left as it is.
    void clear_room() { _room.reset(); }

    [[nodiscard]] QCoro::Task<bool> ensure_connected(double wait = 8.0);
    [[nodiscard]] QCoro::Task<int> login(QString acct, QString password);
    [[nodiscard]] QCoro::Task<int> register_account(QString acct, QString password, QString nick);
    [[nodiscard]] QCoro::Task<int> guest_login(bool create_new = false);
    [[nodiscard]] QCoro::Task<int> bind_account(QString new_account, QString new_password);
    QCoro::Task<> logout();
    void sign_out(const QString& reason = {});
    void retry_now();

    [[nodiscard]] bool is_vip() const;
    [[nodiscard]] bool in_room() const { return _room != nullptr; }
    [[nodiscard]] bool is_guest() const;

    // The application came back from the background, or gained focus.
    void on_app_resumed();
    void on_focus_gained();

    // Opens the login screen; the screen-change layer fills it in.
    void set_login_screen_opener(std::function<void()> open) { _open_login = std::move(open); }
    // The back-off's random factor in [0.8, 1.2]; tests fix it.
    void set_random_factor(std::function<double()> factor) { _random_factor = std::move(factor); }

private:
    void on_net_state(int state);
    void on_notified(int proto_id, const google::protobuf::Message* msg);
    void on_room_update(const mahjong::NtfRoomUpdate& ntf);
    void schedule_reconnect();
    void cancel_scheduled_reconnect();
    QCoro::Task<> resume();
    QCoro::Task<int> guest_register(QString acct, QString pwd);
    void on_authed(quint64 id, const std::string& tok, qint64 server_time_ms);
    // Sends a login or registration and completes the sign-in on success.
    template <class Resp>
    QCoro::Task<int> authenticate(int req_id, const google::protobuf::Message* req, QString acct);
    template <class Req>
    void fill_client_info(Req& req) const;
    void toast(const QString& text, const QString& kind);

    Net& _net;
    EventBus& _bus;
    std::shared_ptr<mahjong::RoomInfo> _room;
    // The record of the last room notice, as room_updated carried it; lives until the next one.
    std::shared_ptr<const mahjong::RoomInfo> _room_record;
    std::function<void()> _open_login;
    std::function<double()> _random_factor;
    // Outlives nothing: coroutines that resume after the session is gone see it expired.
    std::shared_ptr<int> _life = std::make_shared<int>(0);

    bool _resume_pending = false;
    bool _reconnect_scheduled = false;
    int _retry_count = 0;
    int _reconnect_gen = 0;
    qint64 _resumed_at_ms = 0;
};

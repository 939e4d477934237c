/*
 * Carries out the room requests of the lobby: create, join, and list. Each one fills a protobuf
 * message, sends it as a coroutine and turns the reply into a plain result, with toasts or a
 * deposit offer on the way for create and join. join_flow() sits on top of join() and repeats it
 * with a password from PinPad until the player gets in, gives up or leaves the screen, or another
 * error ends it.
 */
#include "scenes/lobby/room_actions.h"

#include "core/match_tier.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/lobby/pin_pad.h"
#include "stage/button.h"
#include "ui/overlay/ui.h"
#include "ui/screens/screen.h"

#include <QPointer>

using namespace mahjong;

namespace {

const QString PAD_TITLE = QStringLiteral("输入房间密码");
const QString PAD_SUB = QStringLiteral("这间房设了密码，问房主要 4~8 位数字");

// Keeps the request alive for as long as it is out.
QCoro::Task<MessagePtr> send(int cmd, MessagePtr req) {
    auto asking = Net::instance().request(cmd, req.get());
    co_return co_await std::move(asking);
}

// The lambda is mutable because it moves the message out of its capture; it can therefore start
// the request once only, as a second run would find the message gone.
QCoro::Task<MessagePtr> send_tracked(int cmd, MessagePtr req, Button* btn) {
    auto tracked = UI::instance().track([cmd, r = std::move(req)]() mutable { return send(cmd, std::move(r)); }, btn);
    co_return co_await std::move(tracked);
}

void warn(const QString& text) { UI::instance().toast(text, QStringLiteral("warn")); }

// A Screen must also report is_shown(), since being visible is not enough for it; for other
// controls visibility decides. A deleted host counts as off screen.
bool on_screen(const QPointer<Control>& host) {
    if (!host || !host->isVisible()) return false;
    if (auto* screen = qobject_cast<Screen*>(host.data())) return screen->is_shown();
    return true;
}

}  // namespace

// A key missing from the map turns into an empty string, 0 or false without any error, so callers
// have to supply all six. The base is read as a 64-bit number.
RoomOptions RoomActions::options_of(const QVariantMap& opts) {
    RoomOptions o;
    o.set_ruleset(opts.value(QStringLiteral("ruleset")).toString().toStdString());
    o.set_player_count(opts.value(QStringLiteral("players")).toInt());
    o.set_rounds(opts.value(QStringLiteral("rounds")).toInt());
    o.set_base_micro(opts.value(QStringLiteral("base")).toLongLong());
    o.set_action_timeout_sec(opts.value(QStringLiteral("timeout")).toInt());
    o.set_punish_discarder(opts.value(QStringLiteral("punish")).toBool());
    return o;
}

QCoro::Task<RoomActions::Created> RoomActions::create(QVariantMap opts, QString title, QString password, Button* btn) {
    MessagePtr msg = Net::instance().new_message(Cmd::CREATE_ROOM_REQ);
    // req only borrows from msg, so the fields must be set before msg is moved into
    // send_tracked().
    auto* req = static_cast<ReqCreateRoom*>(msg.get());
    *req->mutable_options() = options_of(opts);
    req->set_title(title.trimmed().toStdString());
    req->set_password(password.toStdString());
    auto sending = send_tracked(Cmd::CREATE_ROOM_REQ, std::move(msg), btn);
    auto resp = message_cast<RespCreateRoom>(co_await std::move(sending));
    if (!resp) {
        warn(QStringLiteral("开房失败：网络超时或断线"));
        co_return Created{};
    }
    const int ret = resp->ret();
    // Lack of funds leads to a deposit offer instead of a warning, and the caller gets the code
    // only after that offer has ended. The room is not requested again here.
    if (ret == WALLET_INSUFFICIENT) {
        auto offer = UI::instance().offer_deposit(QStringLiteral("开房"));
        co_await std::move(offer);
    } else if (ret != SUCCESS) {
        warn(QStringLiteral("开房失败：%1").arg(RetText::of(ret)));
    }
    co_return Created{ret, ret == SUCCESS ? QString::fromStdString(resp->room_id()) : QString()};
}

QCoro::Task<int> RoomActions::join(QString room_id, QString password, bool quiet, Button* btn) {
    MessagePtr msg = Net::instance().new_message(Cmd::JOIN_ROOM_REQ);
    auto* req = static_cast<ReqJoinRoom*>(msg.get());
    req->set_room_id(room_id.toStdString());
    req->set_password(password.toStdString());
    auto sending = send_tracked(Cmd::JOIN_ROOM_REQ, std::move(msg), btn);
    auto resp = message_cast<RespJoinRoom>(co_await std::move(sending));
    if (!resp) {
        if (!quiet) warn(QStringLiteral("加入失败：网络超时或断线"));
        co_return TIMEOUT;
    }
    const int ret = resp->ret();
    if (ret == WALLET_INSUFFICIENT) {
        auto offer = UI::instance().offer_deposit(QStringLiteral("加入房间"));
        // A wrong password is not announced, as join_flow() reports it on the pad. quiet silences
        // the warnings but not the deposit offer above.
        co_await std::move(offer);
    } else if (ret != SUCCESS && ret != ROOM_PASSWORD_WRONG && !quiet) {
        warn(QStringLiteral("加入失败：%1").arg(RetText::of(ret)));
    }
    co_return ret;
}

QCoro::Task<bool> RoomActions::join_flow(Control* host, QString room_id, bool locked, Button* btn) {
    // Host and button can both be destroyed while a reply or the pad is awaited, so they are held
    // through guarded pointers and read anew on each round.
    QPointer<Control> guard(host);
    QPointer<Button> button(btn);
    QString password;
    if (locked) {
        auto asking = PinPad::ask(host, PAD_TITLE, PAD_SUB);
        password = co_await std::move(asking);
        if (password.isEmpty()) co_return false;
    }
    // A room not marked as locked is first tried with an empty password. If the server still
    // answers ROOM_PASSWORD_WRONG, the pad opens without an error text, because the player has not
    // typed anything yet; from the second try on it says that the password was wrong.
    for (;;) {
        if (!on_screen(guard)) co_return false;
        auto joining = join(room_id, password, false, button.data());
        const int ret = co_await std::move(joining);
        if (ret == SUCCESS) {
            MatchTier::mark_friend_room(Session::instance().cache, room_id);
            co_return true;
        }
        // The screen is checked again after the reply, so that no pad opens over a host the player
        // has left meanwhile.
        if (ret != ROOM_PASSWORD_WRONG || !on_screen(guard)) co_return false;
        const QString err = password.isEmpty() ? QString() : QStringLiteral("密码不对，再试一次");
        auto asking = PinPad::ask(guard.data(), PAD_TITLE, PAD_SUB, err);
        password = co_await std::move(asking);
        if (password.isEmpty()) co_return false;
    }
}

QCoro::Task<std::optional<QList<RoomInfo>>> RoomActions::fetch_rooms(QString game_id, qint64 base) {
    MessagePtr msg = Net::instance().new_message(Cmd::ROOM_LIST_REQ);
    auto* req = static_cast<ReqRoomList*>(msg.get());
    req->set_game_id(game_id.toStdString());
    req->set_base_micro(base);
    auto sending = send(Cmd::ROOM_LIST_REQ, std::move(msg));
    auto resp = message_cast<RespRoomList>(co_await std::move(sending));
    // nullopt means the request failed, while an empty list means that no rooms matched; callers
    // can show the two differently. No toast is raised here.
    if (!resp || resp->ret() != SUCCESS) co_return std::nullopt;
    QList<RoomInfo> rooms;
    // The reply is filtered by base again on this side: a base of 500 keeps rooms with exactly
    // 500, and 0 keeps them all.
    for (const RoomInfo& r : resp->rooms())
        if (base == 0 || r.options().base_micro() == base) rooms << r;
    co_return rooms;
}

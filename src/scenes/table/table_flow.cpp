/*
 * Turns presses and notices at the table into server requests, toasts and settlement cards. The
 * tile selection lives on the board and the table model on the screen; this code reads both and
 * keeps only its busy flags, the dismiss vote and the settlement progress. Requests are
 * coroutines, so the flow may be gone or its screen inactive when a reply comes; those that go on
 * to use the screen check for that first. Round and match results can arrive in either order, and
 * `_card` records which card is up or held back, so that a match result waits behind a win hold or
 * an open round card.
 */
#include "scenes/table/table_flow.h"

#include "core/clock.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/sound/sfx.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace mahjong;

namespace {

// Without a UI the message is dropped.
void toast(const QString& text, const QString& kind) {
    if (UI* ui = UI::find()) ui->toast(text, kind);
}

// An unknown seat (-1) or a list too short for the seat counts as auto-play off.
bool my_auto(const TableState& st, int me) {
    return me >= 0 && me < st.auto_play.size() && st.auto_play[me];
}

QList<SettlePanel::MatchSeat> match_rows(const QList<SeatSettle>& seats) {
    QList<SettlePanel::MatchSeat> out;
    for (const SeatSettle& s : seats) out.append(SettlePanel::MatchSeat::from(s));
    return out;
}

// A round notice names no drawn round; one in which no pattern scored and nobody gained is one.
bool drawn(const RoundSettlement& s) {
    if (!s.patterns().empty()) return false;
    // Without patterns, gains of 0, 0, 0, 0 make a draw, while 3, -1, -1, -1 do not.
    for (const SeatSettle& seat : s.seats())
        if (seat.delta() > 0) return false;
    return true;
}

}  // namespace

TableFlow::TableFlow(TableScene& screen) : QObject(&screen), _screen(screen) {}

bool TableFlow::alive() const {
    return _screen.active();
}

// --- Selection and discard ---

void TableFlow::press_view(TileView* view) {
    if (_screen.replay_mode() || !view) return;
    const TableState& st = _screen.state();
    // Without a discard offer, or while auto-play is on, a press leaves the selection as it is.
    if (!st.can(ACTION_DISCARD) || my_auto(st, _screen.my_seat()) || view->code() <= 0) return;
    TableBoard* board = _screen.board();
    // The second press on the same view discards. The view is compared as well as the code, so
    // with two equal tiles a press on the other one only moves the selection.
    if (board->selected_view() == view && board->selected_tile() == view->code()) {
        discard_selected();
        return;
    }
    board->select(view->code(), view);
    Sfx::play(QStringLiteral("tile-select"));
    apply_selection();
}

// Prefers the selected view among equal tiles, else takes the last one. With 3, 5, 5 in hand, a
// first call for 5 selects the right-hand 5 and a second call finds that view again and discards
// it.
void TableFlow::press_tile(int tile) {
    TableBoard* board = _screen.board();
    TileView* pick = nullptr;
    for (TileView* t : board->hand_tiles()) {
        if (t->code() != tile) continue;
        if (t == board->selected_view()) {
            pick = t;
            break;
        }
        pick = t;
    }
    if (pick) press_view(pick);
}

QCoro::Task<> TableFlow::discard_selected() {
    TableBoard* board = _screen.board();
    const int tile = board->selected_tile();
    if (!tile || _discard_busy || !_screen.state().can(ACTION_DISCARD)) co_return;
    QPointer<TableFlow> self(this);
    // Set before the request suspends, so further presses stop at the guard above until the reply
    // is in.
    _discard_busy = true;
    co_await send_action(ACTION_DISCARD, tile, {});
    // The flow can be destroyed during the wait, so the member is touched only if it still exists.
    if (self) _discard_busy = false;
}

void TableFlow::cancel_selection() {
    if (!_screen.board()->selected_tile()) return;
    _screen.board()->select(0);
    apply_selection();
}

void TableFlow::apply_selection() {
    _screen.board()->mark_selection();
    // Emitted after the marks are set, so listeners see the board with its new selection.
    Q_EMIT selection_changed();
}

// --- Actions ---

QCoro::Task<> TableFlow::send_action(int action, int tile, QList<int> tiles) {
    // Discards pass by `_action_busy`; their own guard is in discard_selected().
    const bool discard = action == ACTION_DISCARD;
    if (!discard && _action_busy) co_return;
    QPointer<TableFlow> self(this);
    ReqTableAction req;
    req.set_action(ActionType(action));
    req.set_tile(tile);
    for (int t : tiles) req.add_tiles(t);
    // The model's sequence number at the moment of the choice; it goes out with the request and is
    // compared again when the reply comes.
    const qint64 expect = _screen.state().seq;
    req.set_expect_seq(expect);
    if (action == ACTION_PASS) Sfx::play(QStringLiteral("pass"));
    if (!discard) _action_busy = true;
    auto asking = Net::instance().request(Cmd::TABLE_ACTION_REQ, &req);
    auto resp = message_cast<RespTableAction>(co_await std::move(asking));
    if (!self) co_return;
    // Released before the alive() check, so an inactive screen does not leave the flag set.
    if (!discard) _action_busy = false;
    if (!alive()) co_return;
    if (!resp) {
        toast(QStringLiteral("操作超时，请重试"), QStringLiteral("warn"));
    } else if (resp->ret() == SUCCESS) {
        // Events that came meanwhile have drawn the board; their offer stays.
        if (_screen.state().seq == expect) {
            // Sent at 40 and still at 40, the offer on show is the one just answered. At 42 it may
            // be a newer one and must stay.
            _screen.clear_offer();
        }
    } else {
        toast(RetText::of(resp->ret()), QStringLiteral("warn"));
        if (resp->ret() == ILLEGAL_OPERATE) {
            // A refused move can mean the model is behind the server. This is a second wait, so
            // both checks are repeated after it.
            co_await _screen.intake()->catch_up();
            if (!self || !alive()) co_return;
        }
    }
    // Success, refusal and timeout all end here: the tile must be selected anew before another
    // discard.
    if (discard) {
        _screen.board()->select(0);
        apply_selection();
    }
}

QCoro::Task<> TableFlow::toggle_auto_play() {
    const TableState& st = _screen.state();
    ReqAutoPlay req;
    // Asks for the opposite of what the model shows; until the model changes, another press sends
    // the same value.
    req.set_enable(!my_auto(st, _screen.my_seat()));
    // The switch shows when the server's player-state event arrives.
    co_await Net::instance().request(Cmd::AUTO_PLAY_REQ, &req);
}

// --- Dismiss vote ---

QCoro::Task<> TableFlow::vote_dismiss(bool agree) {
    if (_vote_busy) co_return;
    QPointer<TableFlow> self(this);
    _vote_busy = true;
    ReqDismissVote req;
    req.set_agree(agree);
    co_await Net::instance().request(Cmd::DISMISS_VOTE_REQ, &req);
    if (self) _vote_busy = false;
}

QCoro::Task<> TableFlow::wait_dismiss() {
    const RoomInfo* room = _screen.room_info();
    // Everyone but me: 4 players give 3. Alone, or with no room info, the vote goes out without a
    // question.
    const int others = room ? room->players_size() - 1 : 0;
    if (others > 0) {
        QPointer<TableFlow> self(this);
        const bool ok = co_await UI::instance().confirm(
            QStringLiteral("解散房间"),
            QStringLiteral("房间里的 %1 个人都会被请出去，确定解散吗？").arg(others),
            QStringLiteral("解 散"), QStringLiteral("再等等"));
        if (!ok || !self || !alive()) co_return;
    }
    co_await vote_dismiss(true);
}

void TableFlow::on_dismiss(const NtfDismissProgress& ntf) {
    Control* popup = _screen.dismiss_popup();
    // A finished or rejected vote closes the popup and returns, so the code below handles only a
    // vote still open.
    if (ntf.dismissed()) {
        popup->hide();
        toast(QStringLiteral("房间已解散"), QStringLiteral("info"));
        return;
    }
    if (!ntf.rejected().empty()) {
        popup->hide();
        toast(QStringLiteral("有人拒绝解散，继续打"), QStringLiteral("info"));
        return;
    }
    const quint64 me = Session::instance().user_id;
    QString title;
    if (ntf.initiator() == me) {
        title = QStringLiteral("你发起了解散，等其他人表态");
    } else {
        // Stays when the initiator is not among the room's players or there is no room info.
        QString who = QStringLiteral("有人");
        if (const RoomInfo* room = _screen.room_info())
            for (const PlayerBrief& p : room->players())
                if (p.user_id() == ntf.initiator()) who = QString::fromStdString(p.nickname());
        title = QStringLiteral("%1 申请解散房间").arg(who);
    }
    if (auto* label = Nodes::find<Label>(popup, QStringLiteral("PopupTitle")))
        label->set_text(title);
    // Kept so that update_dismiss_progress() can recount the seconds without a new notice.
    _dismiss_agreed = int(ntf.agreed_size());
    _dismiss_deadline_ms = ntf.deadline_ms();
    // Once my id is among those who agreed, the vote buttons go and only the progress remains.
    const bool voted = std::find(ntf.agreed().begin(), ntf.agreed().end(), me) != ntf.agreed().end();
    for (const QString& name :
         {QStringLiteral("PopupAgree"), QStringLiteral("PopupRefuse"), QStringLiteral("PopupRow")})
        if (auto* c = Nodes::find<QGraphicsWidget>(popup, name)) c->setVisible(!voted);
    update_dismiss_progress();
    popup->show();
}

void TableFlow::update_dismiss_progress() {
    const RoomInfo* room = _screen.room_info();
    const int total = room ? room->players_size() : 0;
    int left = 0;
    if (_dismiss_deadline_ms > 0) {
        const double ms = double(Net::instance().ms_until(_dismiss_deadline_ms));
        // Rounds up, so 2100 ms shows 3 and a passed deadline shows 0. The upper bound matters
        // because converting a double beyond int's range is undefined.
        left = int(std::clamp(std::ceil(ms / 1000.0), 0.0, double(std::numeric_limits<int>::max())));
    }
    const QString text =
        QStringLiteral("已同意 %1/%2 · 还剩 %3 秒\n到时没表态的算拒绝，全部同意才解散")
            .arg(_dismiss_agreed)
            .arg(total)
            .arg(left);
    // Set only on a change, so repeated calls within one second leave the label alone.
    if (auto* label = Nodes::find<Label>(_screen.dismiss_popup(), QStringLiteral("PopupProgress")))
        if (label->text() != text) label->set_text(text);
}

// --- Settlement ---

void TableFlow::start_win_hold(double seconds) {
    // A card already up keeps its state; the hold starts only from NONE.
    if (_card == Card::NONE) _card = Card::WIN_HOLD;
    QPointer<TableFlow> self(this);
    Clock::instance().after(qint64(std::lround(seconds * 1000)), [self] {
        // The first hold to end clears it; a later one finds it cleared.
        if (!self || self->_card != Card::WIN_HOLD) return;
        // Cleared before the render, since after_render() shows no card while the hold stands.
        self->_card = Card::NONE;
        if (self->alive()) self->_screen.render_table();
    });
}

void TableFlow::round_card_closed() {
    // ROUND_THEN_MATCH is left alone, because the match card is still to follow.
    if (_card == Card::ROUND) _card = Card::NONE;
}

void TableFlow::after_render() {
    const TableState& st = _screen.state();
    SettlePanel* panel = _screen.settle_panel();
    if (!st.ended) {
        // An unread round card closes by itself at the first render of the next round.
        panel->dismiss();
        if (_card == Card::ROUND || _card == Card::ROUND_THEN_MATCH) _card = Card::NONE;
        return;
    }
    // Returns before `_settle_round` is set, so the round card is still due once the hold ends.
    if (_card == Card::WIN_HOLD) return;
    // Shows the card once per round: later renders of the same ended round find its number already
    // stored.
    if (st.settlement && _settle_round != st.round) {
        _settle_round = st.round;
        panel->show_round(st.round, *st.settlement, st.draw_game, st.revealed,
                          _screen.board()->nicks(), st.melds, st.laizi, escape_ender());
        _card = Card::ROUND;
        if (_match_seats) defer_match();
        return;
    }
    // A match result that waited for the hold shows alone when no round card came.
    if (_match_seats && _card == Card::NONE) {
        show_match_card(BACK_TEXT_HALL);
    }
}

// Names an escaped player when a drawn game leaves at most one player staying. Of four players,
// three escaped gives the last of them in room order; two escaped gives an empty string.
QString TableFlow::escape_ender() const {
    const TableState& st = _screen.state();
    const RoomInfo* room = _screen.room_info();
    if (!st.draw_game || !room) return {};
    const QHash<int, QString> nicks = _screen.board()->nicks();
    QString name;
    int staying = 0;
    for (const PlayerBrief& p : room->players()) {
        if (p.escaped())
            name = nicks.value(p.seat(), QStringLiteral("?"));
        else
            ++staying;
    }
    return !name.isEmpty() && staying <= 1 ? name : QString();
}

void TableFlow::on_round_settled(const NtfRoundSettle& ntf) {
    const TableState& st = _screen.state();
    // The model already holds this settlement, and after_render() shows it with the revealed hands
    // and melds that the notice path leaves out.
    if (st.ended && st.settlement) return;
    const RoundSettlement settlement = ntf.settlement();
    _screen.settle_panel()->show_round(ntf.round(), settlement, drawn(settlement), {},
                                      _screen.board()->nicks());
    // Keeps after_render() from showing the same round a second time.
    _settle_round = ntf.round();
    if (_card != Card::MATCH) _card = Card::ROUND;
    if (_match_seats) defer_match();
}

void TableFlow::on_match_settled(const NtfMatchSettle& ntf) {
    // Copied, since the match card may be shown long after the notice is gone.
    _match_seats = QList<SeatSettle>(ntf.seats().begin(), ntf.seats().end());
    _match_me = _screen.my_seat();
    Q_EMIT match_settled();
    // The stored seats wait; after_render() picks them up when the hold is over.
    if (_card == Card::WIN_HOLD) return;
    if (_screen.settle_panel()->showing_round()) {
        _card = Card::ROUND;
        defer_match();
        return;
    }
    show_match_card(BACK_TEXT_HALL);
}

void TableFlow::defer_match() {
    SettlePanel* panel = _screen.settle_panel();
    panel->set_continue_text(QStringLiteral("看总成绩"));
    _card = Card::ROUND_THEN_MATCH;
    // The connection is made once and lasts. Its handler acts only in ROUND_THEN_MATCH, so presses
    // on an ordinary round card pass through.
    if (_continue_linked) return;
    _continue_linked = true;
    QPointer<TableFlow> self(this);
    connect(panel, &SettlePanel::continue_pressed, this, [self] {
        if (!self || self->_card != Card::ROUND_THEN_MATCH) return;
        // Switches cards later rather than inside the panel's own signal, hence the second check
        // of `self`.
        Clock::instance().defer([self] {
            if (!self) return;
            const bool game = !Session::instance().cache.game_id(QString()).isEmpty();
            self->show_match_card(game ? BACK_TEXT_AGAIN : BACK_TEXT_HALL);
        });
    });
}

void TableFlow::show_match_card(const QString& back_text) {
    // play_match_sound() reads the seats unchecked and relies on this guard.
    if (!_match_seats) return;
    _card = Card::MATCH;
    _screen.settle_panel()->show_match(match_rows(*_match_seats), _screen.board()->nicks(),
                                       back_text);
    play_match_sound();
}

void TableFlow::play_match_sound() {
    for (const SeatSettle& s : *_match_seats) {
        // Only my seat's total counts: above 0 wins, below 0 loses, 0 sounds as a draw. If my seat
        // is not listed, nothing plays.
        if (s.seat() != _match_me) continue;
        Sfx::play(s.total() > 0   ? QStringLiteral("match-win")
                  : s.total() < 0 ? QStringLiteral("match-lose")
                                  : QStringLiteral("round-draw"));
        return;
    }
}

void TableFlow::reset_rounds() {
    // No round is stored any more, so a round with the same number can show its card again.
    _settle_round = -1;
    _screen.settle_panel()->dismiss();
    // A running hold stays, as its timer is what clears it.
    if (_card != Card::WIN_HOLD) _card = Card::NONE;
}

// --- Leaving ---

void TableFlow::back_to_hall() {
    if (!alive()) return;
    const SessionCache& cache = Session::instance().cache;
    QString path = TableScene::HALL_PATH;
    // With a game id in the session cache the way back is the stored scene, otherwise the hall.
    if (!cache.game_id(QString()).isEmpty())
        path = cache.value(SessionCache::TABLE_BACK_SCENE, SessionCache::DEFAULT_BACK_SCENE)
                   .toString();
    _screen.leave();
    if (UI* ui = UI::find()) SceneFade::change(ui->host(), path);
}

QCoro::Task<> TableFlow::escape() {
    // The match is already settled, so leaving needs neither the warning nor a request.
    if (_match_seats) {
        back_to_hall();
        co_return;
    }
    QPointer<TableFlow> self(this);
    const bool ok = co_await UI::instance().confirm(
        QStringLiteral("退出牌局"),
        QStringLiteral("现在退出算逃跑：\n系统托管替你打完这一场，输了照扣，赢了的归平台\n"
                       "你走后桌上只剩一人时，没打完的局每局按封顶算你输\n\n确定退出吗？"),
        QStringLiteral("确定退出"), QStringLiteral("继续打"));
    if (!ok || !self || !alive()) co_return;
    ReqLeaveRoom req;
    auto asking = Net::instance().request(Cmd::LEAVE_ROOM_REQ, &req);
    auto resp = message_cast<RespLeaveRoom>(co_await std::move(asking));
    if (!self || !alive()) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        // A missing reply is reported as a system error; either way the player stays at the table.
        const int ret = resp ? int(resp->ret()) : int(SYSTEM_ERROR);
        toast(QStringLiteral("退出失败：%1").arg(RetText::of(ret)), QStringLiteral("warn"));
        co_return;
    }
    // Only after the server has agreed, so a failed exit keeps the room in the session.
    Session::instance().clear_room();
    toast(resp->escaped() ? QStringLiteral("已退出，系统托管替你打完这一场")
                          : QStringLiteral("已离开房间"),
          QStringLiteral("info"));
    back_to_hall();
}

// Handles the back press on every path and so returns true throughout. A visible panel after the
// match result leads out, then an open emote panel closes, and otherwise a hint tells how to
// leave.
bool TableFlow::go_back() {
    if (_match_seats && _screen.settle_panel()->isVisible()) {
        back_to_hall();
        return true;
    }
    if (_screen.close_emote_panel()) return true;
    if (_screen.waiting_room_shown())
        toast(QStringLiteral("要离开房间请点「离开」"), QStringLiteral("info"));
    else
        toast(QStringLiteral("牌局进行中，不能直接退出；可以托管或申请解散"), QStringLiteral("info"));
    return true;
}

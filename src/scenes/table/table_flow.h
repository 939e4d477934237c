#pragma once

#include "mahjong.pb.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class TableScene;
class TileView;

// What the player does at the table and what the screen does with the answers: the
// selection and the discard, table actions, auto-play, the dismiss vote, the round and match
// cards, leaving and the back key. It sends the table's requests; the screen's views only
// show and signal.
class TableFlow : public QObject {
    Q_OBJECT
public:
    // Where the cards stand. A win hold keeps the round card back after an animated win; a
    // match result that comes meanwhile waits for it.
    enum class Card { NONE, WIN_HOLD, ROUND, ROUND_THEN_MATCH, MATCH };

    static inline const QString BACK_TEXT_HALL = QStringLiteral("回大厅");
    static inline const QString BACK_TEXT_AGAIN = QStringLiteral("再来一局");

    explicit TableFlow(TableScene& screen);

    [[nodiscard]] Card card() const { return _card; }
    [[nodiscard]] bool match_settling() const { return _match_seats.has_value(); }
    [[nodiscard]] int settle_round() const { return _settle_round; }
    [[nodiscard]] bool discard_busy() const { return _discard_busy; }
    [[nodiscard]] bool action_busy() const { return _action_busy; }
    [[nodiscard]] bool vote_busy() const { return _vote_busy; }

    // Selection and discard.
    void press_view(TileView* view);
    void press_tile(int tile);
    QCoro::Task<> discard_selected();
    void cancel_selection();

    // One table action; the reply decides what the bar and the selection do.
    QCoro::Task<> send_action(int action, int tile, QList<int> tiles);
    QCoro::Task<> toggle_auto_play();

    QCoro::Task<> vote_dismiss(bool agree);
    // The waiting room's dismiss: asks first when others are in the room.
    QCoro::Task<> wait_dismiss();
    void on_dismiss(const mahjong::NtfDismissProgress& ntf);
    // Written at once and every frame while the popup shows; only a change is set.
    void update_dismiss_progress();

    // After each table render: the round card of a round that has ended, or the card of the
    // next round closing the last one.
    void after_render();
    void on_round_settled(const mahjong::NtfRoundSettle& ntf);
    void on_match_settled(const mahjong::NtfMatchSettle& ntf);
    void start_win_hold(double seconds);
    // The round card's continue button: the card has closed itself.
    void round_card_closed();
    // A replay seek: the round cards start over; a running hold ends on its own.
    void reset_rounds();

    QCoro::Task<> escape();
    void back_to_hall();
    bool go_back();

Q_SIGNALS:
    // The selection changed without a render (the hint views follow it).
    void selection_changed();
    // The match result arrived (the automation and the match counter hear it).
    void match_settled();

private:
    void apply_selection();
    void show_match_card(const QString& back_text);
    void defer_match();
    void play_match_sound();
    [[nodiscard]] QString escape_ender() const;
    [[nodiscard]] bool alive() const;

    TableScene& _screen;
    Card _card = Card::NONE;
    int _settle_round = -1;
    std::optional<QList<mahjong::SeatSettle>> _match_seats;
    // My seat as the match result found it: the finished room, and the seat with it, may go
    // before its card shows.
    int _match_me = -1;
    bool _continue_linked = false;
    bool _discard_busy = false;
    // A pick of the action bar or a vote under way: pressing again sends nothing more.
    bool _action_busy = false;
    bool _vote_busy = false;
    qint64 _dismiss_deadline_ms = 0;
    int _dismiss_agreed = 0;
};

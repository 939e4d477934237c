#pragma once

#include "mahjong.pb.h"
#include "stage/control.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class Backdrop;
class BoxContainer;
class Button;
class Label;
class PanelContainer;
class QAbstractAnimation;
class QVariantAnimation;

// The result card over the whole table: one round (title from the winning patterns, a drawn
// round or an escape; each seat's points, kong points, running total and money; the hands laid
// open) with a continue button, or the ranking of a whole match with a button that leaves.
// Numbers roll up from zero as the card pops in. It sends nothing; the screen decides when a
// card shows and listens to its buttons.
class SettlePanel : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SETTLE_PANEL };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal CARD_WIDTH = 920;
    static constexpr qreal FIT_MARGIN = 16;  // kept free above and below a card that is too tall
    static constexpr qreal RISE = 80;        // how far below its place the card starts
    static constexpr double DIM = 0.6;
    static constexpr QSizeF MIN_BUTTON{160, 46};

    // One seat of the match card: from a live match's settlement, or from a replay's summary,
    // which knows of no escape and no balance.
    struct MatchSeat {
        int seat = 0;
        qint64 total = 0;
        qint64 delta_micro = 0;
        qint64 rake_micro = 0;
        bool escaped = false;
        std::optional<qint64> balance_after_micro;

        [[nodiscard]] static MatchSeat from(const mahjong::SeatSettle& s);
        [[nodiscard]] static MatchSeat from(const mahjong::MatchSeatSummary& s);
    };

    // The index in the settlement of the seat with the greatest gain above 0, the first of
    // those that share it; -1 when nobody gained.
    [[nodiscard]] static int best_index(const mahjong::RoundSettlement& settlement);
    // Highest total first.
    [[nodiscard]] static QList<MatchSeat> ranked(QList<MatchSeat> seats);

    explicit SettlePanel(QGraphicsItem* parent = nullptr);
    ~SettlePanel() override;

    // melds: each seat's melds, indexed by seat; laizi: the round's wild tile, 0 for none;
    // escapee: the nickname of a player whose escape ends the match.
    void show_round(int round_no, const mahjong::RoundSettlement& settlement, bool draw_game,
                    const QList<mahjong::SeatHand>& revealed, const QHash<int, QString>& nicks,
                    const QList<QList<mahjong::Meld>>& melds = {}, int laizi = 0,
                    const QString& escapee = {});
    void show_match(const QList<MatchSeat>& seats, const QHash<int, QString>& nicks,
                    const QString& back_text = QStringLiteral("回大厅"));
    // A round card is up.
    [[nodiscard]] bool showing_round() const;
    // Until the next card.
    void set_continue_text(const QString& text);
    void dismiss();

    [[nodiscard]] Backdrop* backdrop() const { return _backdrop; }
    [[nodiscard]] PanelContainer* card() const { return _card; }
    [[nodiscard]] Label* title() const { return _title; }
    [[nodiscard]] Label* subtitle() const { return _subtitle; }
    // One child a seat, in the order shown.
    [[nodiscard]] BoxContainer* rows() const { return _rows; }
    // One child an open hand.
    [[nodiscard]] BoxContainer* hands() const { return _hands; }
    [[nodiscard]] Button* continue_button() const { return _continue; }
    [[nodiscard]] Button* back_button() const { return _back; }

Q_SIGNALS:
    void continue_pressed();
    void back_hall_pressed();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // A round card's seat row, with what it shows, so that the next round card refills it
    // instead of building it anew (a replay seek from one round end to another).
    struct SeatRow {
        PanelContainer* band = nullptr;
        BoxContainer* line = nullptr;
        Label* avatar = nullptr;
        QGraphicsWidget* mark = nullptr;  // the crown's place, empty but for the best seat
        Control* crown = nullptr;
        Label* nick = nullptr;
        Label* points = nullptr;
        Label* kong = nullptr;
        Label* total = nullptr;
        BoxContainer* money = nullptr;
        int seat = -1;
        std::optional<bool> best;
        QString nick_text;
    };
    // An open hand's row: its nickname, then its tiles, wider apart before each meld.
    struct HandRow {
        BoxContainer* row = nullptr;
        Label* nick = nullptr;
        QString nick_text;
    };

    // Rows made ahead for a round card: a full table's seats and hands of this many tiles.
    static constexpr int AHEAD_SEATS = 4;
    static constexpr int AHEAD_TILES = 14;

    void new_boxes(bool round_card);
    void make_round_parts();
    void prepare(bool round_card);
    [[nodiscard]] SeatRow new_seat_row();
    void fill_seat_row(SeatRow& row, const mahjong::SeatSettle& s, bool best, const QString& nick);
    void add_match_row(const MatchSeat& s, bool first, const QString& nick);
    [[nodiscard]] HandRow new_hand_row();
    void fill_hand_row(HandRow& row, const mahjong::SeatHand& hand, const QString& nick,
                       const QList<mahjong::Meld>* melds, int laizi);
    // Puts the rows and hands into the card's column, or has it measure them again.
    void join_card();
    void pop_in();
    [[nodiscard]] std::array<QAbstractAnimation*, 3> pop_tweens() const;
    // Sizes the card to its content and fits it into the panel's height, centred.
    void fit();
    void place_card();

    Backdrop* _backdrop;
    PanelContainer* _card;
    Label* _title;
    Label* _subtitle;
    BoxContainer* _rows = nullptr;
    BoxContainer* _hands = nullptr;
    // Set while _rows and _hands hold a round card's rows, which the next round card reuses.
    std::vector<SeatRow> _seat_rows;
    std::vector<HandRow> _hand_rows;
    bool _round_parts = false;
    BoxContainer* _buttons;
    Button* _continue;
    Button* _back;
    qreal _card_y = 0;  // the card's place, which the rise heads for
    QSizeF _placed;     // the card's size when it was last placed
    int _cards = 0;     // cards shown so far, so a listener's new card is not hidden under it
    QPointer<QAbstractAnimation> _dim_in;
    QPointer<QVariantAnimation> _rise;
    QPointer<QAbstractAnimation> _fade_in;
};

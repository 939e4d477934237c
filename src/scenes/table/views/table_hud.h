#pragma once

#include "mahjong.pb.h"
#include "stage/control.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class Button;
class Label;
class TableScene;
class TileView;

// The turn prompts over the board: the discard and cancel buttons of my discard turn, where
// the claim badges stand and how large, the hint line above the hand, the turn, tick and
// claim sounds, and the count of finished matches. It lets presses through; only its two
// buttons take them. In a replay it shows and plays nothing.
class TableHud : public Control {
    Q_OBJECT
public:
    static constexpr int FULL_TIP_MATCHES = 3;
    static constexpr qreal OPS_H = 56;
    static constexpr qreal OPS_GAP = 10;
    static constexpr int URGENT_SEC = 5;
    static inline const QString MATCHES_KEY = QStringLiteral("guide/table_matches");

    explicit TableHud(QGraphicsItem* board);

    void setup(TableScene* table);
    // From here on the HUD reads nothing of the table, which is being taken down.
    void detach() { _table = nullptr; }
    // Places the button pair and sizes and places the badge row for the list the bar is about
    // to get.
    void plan(const QList<mahjong::AllowedAction>& allowed);

    // Where the pair and the row go among the board's obstacles: the pair (when pair_size is
    // not empty) above the lifted tile, the row above the pair or the hand at the largest of
    // 100, 90, 80 and 70 % of base that finds free felt, else at 70 % at the right end.
    struct Layout {
        QRectF pair;
        QRectF row;
        qreal factor = 0;  // 0 without a row
    };
    [[nodiscard]] static Layout layout(const QStringList& kinds, QSizeF pair_size, qreal base,
                                       QList<QRectF> obstacles, bool phone);
    void refresh();
    void tick();
    // Places the hint again (the waiting-tile panel moved or changed its form).
    void replace_hint();
    // The button pair and the badge row, each grown by 6 px, where present.
    [[nodiscard]] QList<QRectF> reserved_rects() const;
    void match_done();

    [[nodiscard]] int matches_played() const { return _matches; }
    [[nodiscard]] Button* discard_button() const { return _discard; }
    [[nodiscard]] Button* cancel_button() const { return _cancel; }
    [[nodiscard]] Label* hint() const { return _hint; }
    [[nodiscard]] QRectF pair_rect() const { return _pair; }
    [[nodiscard]] QRectF row_rect() const { return _row; }

    // The hint's text for the table as it stands, and whether it is my own prompt.
    struct HintText {
        QString text;
        bool mine = false;
    };
    [[nodiscard]] HintText hint_text() const;
    // "点「碰」碰牌", "点「杠」或「碰」", ... from the allowed list; with_pass adds the pass part.
    [[nodiscard]] static QString claim_tip(const QList<mahjong::AllowedAction>& allowed,
                                           bool with_pass);

Q_SIGNALS:
    void discard_pressed();
    void cancel_pressed();

private:
    [[nodiscard]] bool my_discard_turn() const;
    [[nodiscard]] bool my_claim_window() const;
    [[nodiscard]] bool my_auto() const;
    void on_offered(const QStringList& kinds);
    void place_hint(const QString& text);
    void stop_pulse();

    TableScene* _table = nullptr;
    Button* _discard = nullptr;
    Button* _cancel = nullptr;
    Label* _hint = nullptr;
    QPointer<TileView> _pulsing;
    bool _was_discard_turn = false;
    int _matches = 0;
    QRectF _pair;
    QRectF _row;
    QString _hint_key;
    QColor _hint_color;
    int _last_second = -1;
};

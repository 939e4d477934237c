#pragma once

#include "scenes/table/table_intake.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QAbstractAnimation;
class QGraphicsObject;
class QSequentialAnimationGroup;
class TableScene;
class TileView;

// Turns the cues of an animated batch into sound and motion on the table screen, after the
// batch's render: discards fly into the rivers, a drawn tile drops in, claims burst over their
// seat and their tile flies into the new meld, the deal fans in, a banner names the wild tile,
// claims and wins shake the board, and a win dims the losers' rivers. It decides nothing about
// the game. Every tween runs at the screen's cue_speed; each motion ends by itself, and
// finish() ends them all at once from here, so that no stopped tween leaves a tile hidden.
class TableCues : public QObject {
    Q_OBJECT
public:
    static constexpr qreal MELD_SHAKE_PX = 2.5;
    static constexpr qreal WIN_SHAKE_PX = 3.0;
    static constexpr double RESULT_DELAY_SEC = 0.5;
    static constexpr double DIMMED_RIVER = 0.45;
    static constexpr qreal LAND_POP = 1.1;
    static constexpr qreal CLAIM_FLIGHT_SCALE = 1.15;
    static constexpr const char* SHAKE_BASE = "shake_base";

    explicit TableCues(TableScene& table);
    ~TableCues() override;

    void play(const TableCue& cue);
    void play_all(const QList<TableCue>& cues);
    // The screen point at which a seat's effects burst.
    [[nodiscard]] QPointF fx_point(int seat) const;

    // Ends every running cue as if its time were up (without its sounds) and empties the
    // effect layer: before an instant render, a resync or a seek.
    void finish();
    [[nodiscard]] int running() const;

    // Shakes `item` about `base`, started; the tween is returned. It moves by whole device pixels,
    // so that what the item holds keeps the pictures it shows at rest: a fraction of a pixel
    // would have every plate and label drawn anew on each frame.
    static QSequentialAnimationGroup* shake_item(QGraphicsObject* item, QPointF base, qreal px,
                                                 double speed);

private:
    struct Run {
        QPointer<QAbstractAnimation> tween;
        std::function<void(bool cut)> end;
        int id = 0;
    };

    // Keeps a started tween with the step that ends it; the step runs once, at the tween's
    // end or from finish().
    void track(QAbstractAnimation* tween, std::function<void(bool cut)> end);
    void end_run(int id, bool cut);

    void discard_flight(const TableCue& cue);
    void claim_flight(const TableCue& cue);
    void pop_last_meld(int seat);
    void shake(qreal px);
    void deal_stagger();
    void banner(const QString& text);
    void win(const TableCue& cue);
    void round_end(const TableCue& cue);
    [[nodiscard]] TileView* flying_tile(int code, const QPointF& centre);
    [[nodiscard]] QPointF to_layer(const QPointF& screen) const;

    TableScene& _table;
    QList<Run> _runs;
    int _next_id = 1;
};

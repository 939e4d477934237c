/*
 * Plays each cue as a sound plus tweens over a board that already shows the final state, so tiles
 * and melds are looked up on the board and put back to an earlier look before they move. play()
 * picks the handler, and moving tiles live on the animation layer while their target is hidden.
 * Handlers pass their tweens to track() with a step that restores the resting look; end_run()
 * calls it when a tween finishes, and finish() calls it when motion is cut short. Callbacks hold
 * QPointers because a render may delete the items they move.
 */
#include "scenes/table/cues/table_cues.h"

#include "core/clock.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/cues/claim_fx.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/river_view.h"
#include "stage/device_pixels.h"
#include "stage/label.h"
#include "stage/motion.h"
#include "stage/tween.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QSequentialAnimationGroup>

#include <cmath>
#include <numbers>

namespace {

// The centre of a river tile in its own coordinates; its 28 is half of RIVER_TILE_H, so the two
// change together.
constexpr QPointF RIVER_TILE_CENTRE{20, 28};
constexpr qreal RIVER_TILE_H = 56;

QPointF lerp(const QPointF& a, const QPointF& b, qreal t) {
    return a + (b - a) * t;
}

qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}

// A wait as part of the cue's motion: scaled by the speed and by the motion switch.
QAbstractAnimation* wait_piece(QObject* owner, double seconds, double speed) {
    // The value goes from 0 to 0 and its setter does nothing, so only the duration has an effect.
    return Tween::value_piece(owner, 0, 0, {seconds, QEasingCurve::Linear}, [](const QVariant&) {}, speed);
}

QParallelAnimationGroup* together(QObject* owner, const QList<QAbstractAnimation*>& pieces) {
    auto* group = new QParallelAnimationGroup(owner);
    // addAnimation() hands each piece to the group, which then deletes it along with itself.
    for (QAbstractAnimation* p : pieces) group->addAnimation(p);
    return group;
}

// The result names both the sound and the burst. A label that is neither of the two tested counts
// as a kong.
QString claim_word(const QString& label) {
    if (label == QStringLiteral("吃")) return QStringLiteral("chow");
    if (label == QStringLiteral("碰")) return QStringLiteral("pong");
    return QStringLiteral("kong");
}

// A null row gives an empty list, and children that are not tiles are skipped, so positions in the
// list count tiles only.
QList<TileView*> tile_views(const QGraphicsItem* row) {
    QList<TileView*> out;
    if (!row) return out;
    for (QGraphicsItem* c : row->childItems())
        if (auto* t = qgraphicsitem_cast<TileView*>(c)) out << t;
    return out;
}

}  // namespace

TableCues::TableCues(TableScene& table) : QObject(&table), _table(table) {}

TableCues::~TableCues() = default;

QPointF TableCues::to_layer(const QPointF& screen) const {
    return _table.anim_layer()->mapFromScene(screen);
}

void TableCues::play_all(const QList<TableCue>& cues) {
    for (const TableCue& cue : cues) play(cue);
}

void TableCues::play(const TableCue& cue) {
    const QString& kind = cue.kind;
    const double speed = _table.cue_speed();
    if (kind == QLatin1String("discard")) {
        discard_flight(cue);
    } else if (kind == QLatin1String("draw")) {
        Sfx::play(QStringLiteral("draw"));
        TileView* drop = nullptr;
        // The loop does not stop at a match, so when the hand holds equal tiles the last one in
        // hand order drops in.
        for (TileView* t : _table.board()->hand_tiles())
            if (t->code() == cue.tile) drop = t;
        if (drop) drop->drop_in(speed);
    } else if (kind == QLatin1String("meld")) {
        const QString word = claim_word(cue.label);
        Sfx::play(word);
        // The burst calls back later, when this object may be gone, so the callback tests a
        // QPointer before it shakes the board.
        QPointer<TableCues> self(this);
        ClaimFx::pop(_table.anim_layer(), to_layer(fx_point(cue.seat)), word, speed, [self] {
            if (self) self->shake(MELD_SHAKE_PX);
        });
        // With a claimed tile the meld pops when the flight lands; without one it pops at once.
        if (cue.claim_tile > 0)
            claim_flight(cue);
        else
            pop_last_meld(cue.seat);
    } else if (kind == QLatin1String("deal")) {
        Sfx::play(QStringLiteral("deal"));
        deal_stagger();
    } else if (kind == QLatin1String("round_start")) {
        Sfx::play(QStringLiteral("dice-throw"));
    } else if (kind == QLatin1String("laizi")) {
        banner(QStringLiteral("翻鸡"));
    } else if (kind == QLatin1String("win")) {
        win(cue);
    } else if (kind == QLatin1String("round_end")) {
        round_end(cue);
    }
}

QPointF TableCues::fx_point(int seat) const {
    // Points are chosen in board coordinates and mapped to the scene at the end. The middle of the
    // board serves a seat with no zone or an unknown zone kind. A negative seat is never taken for
    // the player's own, even if my_seat() is negative too.
    QPointF board_point(640, 360);
    const auto it = _table.board()->zones().find(seat);
    if (seat == _table.my_seat() && seat >= 0)
        board_point = QPointF(640, TableLayout::river_my_bottom() - 70);
    else if (it != _table.board()->zones().end()) {
        if (it->kind == QLatin1String("top")) board_point = QPointF(640, 205);
        else if (it->kind == QLatin1String("left")) board_point = QPointF(370, 330);
        else if (it->kind == QLatin1String("right")) board_point = QPointF(910, 330);
        else if (it->kind == QLatin1String("my")) board_point = QPointF(640, TableLayout::river_my_bottom() - 70);
    }
    return _table.board()->mapToScene(board_point);
}

TileView* TableCues::flying_tile(int code, const QPointF& centre) {
    auto* tile = new TileView(code, u"river", _table.anim_layer());
    tile->setObjectName(QStringLiteral("FlyingTile"));
    tile->set_mouse_filter(Control::MouseFilter::IGNORE);
    tile->resize(TileView::preset(u"river").size);
    // With the pivot at the centre, turning and scaling leave the centre in place, so pos() plus
    // RIVER_TILE_CENTRE is the tile's centre throughout a flight.
    tile->set_pivot(RIVER_TILE_CENTRE);
    tile->setPos(to_layer(centre) - RIVER_TILE_CENTRE);
    return tile;
}

void TableCues::discard_flight(const TableCue& cue) {
    const auto zone = _table.board()->zones().find(cue.seat);
    if (zone == _table.board()->zones().end()) return;
    // The render has already put the discard in the river, so the last tile there is where the
    // flight ends. With no such tile only the sound plays.
    QPointer<TileView> target = zone->river->last_tile_view();
    if (!target) {
        Sfx::play(QStringLiteral("discard"));
        return;
    }
    const double speed = _table.cue_speed();
    QPointer<TileView> tile = flying_tile(cue.tile, cue.from);
    // The flight starts at the size the tile had where it left: a height of 84 gives 84 / 56 =
    // 1.5. A height of zero or less means no scaling.
    const qreal start_scale = cue.from_h > 0 ? cue.from_h / RIVER_TILE_H : 1.0;
    tile->setScale(start_scale);
    // Hidden so the tile is not seen twice; the tracked end step must show it again, whether the
    // flight lands or is cut.
    target->hide();

    // Where the target lies on the layer: its centre, its turn and its size.
    const QTransform t = target->sceneTransform() * _table.anim_layer()->sceneTransform().inverted();
    const QPointF dest = t.map(RIVER_TILE_CENTRE);
    // The turn and size are read from where the transform sends the x axis: m11 = 0 and m12 = 1
    // give 90 degrees and size 1.
    const qreal turn = std::atan2(t.m12(), t.m11()) * 180.0 / std::numbers::pi;
    const qreal size = std::abs(std::hypot(t.m11(), t.m12()));
    const QPointF start = tile->pos() + RIVER_TILE_CENTRE;
    const MotionSpec flight = cue.seat == _table.my_seat() ? Motion::CUE_FLIGHT_MINE : Motion::CUE_FLIGHT;
    const QEasingCurve ease(flight.easing);

    // The tween itself is linear and the easing is applied inside, so that position and scale
    // follow the curve while the turn keeps an even pace.
    auto* tween = Tween::value(
        this, 0.0, 1.0, {flight.seconds, QEasingCurve::Linear},
        [tile, start, dest, turn, size, start_scale, ease](const QVariant& v) {
            if (!tile) return;
            const qreal k = v.toReal();
            const qreal e = ease.valueForProgress(k);
            tile->setPos(lerp(start, dest, e) - RIVER_TILE_CENTRE);
            tile->setRotation(turn * k);
            tile->setScale(lerp(start_scale, size, e));
        },
        speed);
    track(tween, [this, tile, target, speed](bool cut) {
        if (!cut) Sfx::play(QStringLiteral("discard"));
        if (tile) delete tile.data();
        if (!target) return;
        target->show();
        const qreal own = target->scale();
        // A cut leaves the tile shown at its own scale and starts no pop, so no new run enters the
        // list that finish() is emptying.
        if (cut) return;
        target->setScale(own * LAND_POP);
        QPointer<TileView> landed = target;
        // Starting a run from an end step is allowed because end_run() has removed the finished
        // run before calling it.
        track(Tween::property(target, "scale", own, Motion::CUE_LAND_POP, speed), [landed, own](bool) {
            if (landed) landed->setScale(own);
        });
    });
}

void TableCues::claim_flight(const TableCue& cue) {
    const auto zone = _table.board()->zones().find(cue.seat);
    if (zone == _table.board()->zones().end() || !zone->melds || zone->melds->childItems().isEmpty()) return;
    // The row's last child is taken as the new meld, so the claimed meld must be added after the
    // others.
    QGraphicsItem* last = zone->melds->childItems().last();
    QPointer<Control> meld = qobject_cast<Control*>(last->toGraphicsObject());
    if (!meld) return;
    const double speed = _table.cue_speed();
    QPointer<TileView> tile = flying_tile(cue.claim_tile, cue.claim_from.value_or(QPointF(640, 360)));
    tile->set_highlight(true);
    const QPointF start = tile->pos() + RIVER_TILE_CENTRE;
    const QPointF dest = to_layer(meld->mapToScene(meld->rect().center()));
    // Made transparent until the tile arrives; the end step restores full opacity even when cut.
    meld->setOpacity(0.0);
    const QEasingCurve ease(Motion::CUE_CLAIM_FLIGHT.easing);
    auto* tween = Tween::value(
        this, 0.0, 1.0, {Motion::CUE_CLAIM_FLIGHT.seconds, QEasingCurve::Linear},
        [tile, start, dest, ease](const QVariant& v) {
            if (!tile) return;
            const qreal e = ease.valueForProgress(v.toReal());
            tile->setPos(lerp(start, dest, e) - RIVER_TILE_CENTRE);
            tile->setScale(lerp(1.0, CLAIM_FLIGHT_SCALE, e));
        },
        speed);
    // Only the seat is copied, because the cue is a reference that may not live until the flight
    // ends.
    const int seat = cue.seat;
    track(tween, [this, tile, meld, seat](bool cut) {
        if (tile) delete tile.data();
        if (!meld) return;
        meld->setOpacity(1.0);
        // The meld is looked up again by seat, and only when the flight landed, since the pop
        // starts a tween of its own.
        if (!cut) pop_last_meld(seat);
    });
}

void TableCues::pop_last_meld(int seat) {
    const auto zone = _table.board()->zones().find(seat);
    if (zone == _table.board()->zones().end() || !zone->melds || zone->melds->childItems().isEmpty()) return;
    QPointer<Control> meld = qobject_cast<Control*>(zone->melds->childItems().last()->toGraphicsObject());
    if (!meld) return;
    const double speed = _table.cue_speed();
    // The scale at rest is read before the meld is shrunk. A meld at scale 1 starts at 0.6, grows
    // to 1.08 and settles at 1; the end step sets that value again in case the sequence was cut.
    const qreal own = meld->scale();
    meld->set_pivot(meld->rect().center());
    meld->setScale(own * 0.6);
    auto* seq = Tween::sequence(meld, {Tween::property_piece(meld, "scale", own * 1.08, Motion::CUE_MELD_GROW, speed),
                                       Tween::property_piece(meld, "scale", own, Motion::CUE_MELD_SETTLE, speed)});
    track(seq, [meld, own](bool) {
        if (meld) meld->setScale(own);
    });
}

QSequentialAnimationGroup* TableCues::shake_item(QGraphicsObject* item, QPointF base, qreal px,
                                                 double speed) {
    QPointer<QGraphicsObject> guarded(item);
    const auto place = [guarded, base](const QVariant& v) {
        // Offsets are always added to the fixed base, not to the current position, so rounding to
        // whole pixels cannot build up into drift.
        if (guarded) guarded->setPos(base + DevicePixels::whole_pixels(guarded, v.toPointF()));
    };
    QList<QAbstractAnimation*> legs;
    QPointF from;
    // Each leg starts where the one before ended, so the item does not jump. With px = 2.5 the
    // offsets are (2.5, -1.5), (-2.5, 1), (1.5, 1.5) and (-1, -0.75), and the last leg returns to
    // zero.
    for (const QPointF& d : {QPointF(px, -0.6 * px), QPointF(-px, 0.4 * px), QPointF(0.6 * px, 0.6 * px),
                             QPointF(-0.4 * px, -0.3 * px)}) {
        legs << Tween::value_piece(item, from, d, Motion::CUE_SHAKE_STEP, place, speed);
        from = d;
    }
    legs << Tween::value_piece(item, from, QPointF(), Motion::CUE_SHAKE_BACK, place, speed);
    return Tween::sequence(item, legs);
}

void TableCues::shake(qreal px) {
    QPointer<TableBoard> board = _table.board();
    // The resting position is kept on the board, so a shake that begins during another reads it
    // from there; pos() at that moment would be a shifted place.
    if (!board->property(SHAKE_BASE).isValid()) board->setProperty(SHAKE_BASE, board->pos());
    const QPointF base = board->property(SHAKE_BASE).toPointF();
    track(shake_item(board, base, px, _table.cue_speed()), [board, base](bool) {
        if (!board) return;
        board->setPos(base);
        board->setProperty(SHAKE_BASE, QVariant());
    });
}

void TableCues::deal_stagger() {
    const double speed = _table.cue_speed();
    const QList<TileView*> hand = _table.board()->hand_tiles();
    for (int i = 0; i < hand.size(); ++i) {
        QPointer<TileView> t = hand[i];
        t->set_pivot(t->rect().center());
        t->setScale(0.4);
        // The start look is set now, not when the tile's turn comes, or waiting tiles would be
        // visible before they are dealt.
        t->setOpacity(0.0);
        auto* grow = together(t, {Tween::property_piece(t, "scale", 1.0, Motion::CUE_DEAL_GROW, speed),
                                  Tween::property_piece(t, "opacity", 1.0, Motion::CUE_DEAL_FADE, speed)});
        // Tile i waits i staggers, so the first starts at once and the fourth after three; growing
        // and fading then run side by side.
        track(Tween::sequence(t, {wait_piece(t, Motion::CUE_DEAL_STAGGER.seconds * i, speed), grow}), [t](bool) {
            if (!t) return;
            t->setScale(1.0);
            t->setOpacity(1.0);
        });
    }
    for (const TableZone& z : _table.board()->zones()) {
        const QList<TileView*> row = tile_views(z.backs);
        // The count restarts for each row, so all seats are dealt at the same time, tile by tile.
        for (int j = 0; j < row.size(); ++j) {
            QPointer<TileView> t = row[j];
            t->setOpacity(0.0);
            track(Tween::sequence(t, {wait_piece(t, Motion::CUE_DEAL_STAGGER.seconds * j, speed),
                                      Tween::property_piece(t, "opacity", 1.0, Motion::CUE_BACK_FADE, speed)}),
                  [t](bool) {
                      if (t) t->setOpacity(1.0);
                  });
        }
    }
}

void TableCues::banner(const QString& text) {
    QPointer<Label> b = _table.win_banner();
    if (!b) return;
    const double speed = _table.cue_speed();
    b->set_text(text);
    UIStyle::font_color(b, Palette::IVORY);
    // The label takes the size of its new text first, because the position and the pivot below are
    // worked out from its rectangle.
    b->resize(b->effectiveSizeHint(Qt::PreferredSize));
    // Over the middle of the board.
    const QPointF centre = b->parentItem()->mapFromScene(_table.board()->mapToScene(QPointF(640, 360)));
    b->setPos(centre - b->rect().center());
    b->set_pivot(b->rect().center());
    b->setScale(1.6);
    b->setOpacity(1.0);
    b->show();
    auto* seq = Tween::sequence(b, {Tween::property_piece(b, "scale", 1.0, Motion::CUE_BANNER_SHRINK, speed),
                                    wait_piece(b, Motion::CUE_BANNER_HOLD.seconds, speed),
                                    Tween::property_piece(b, "opacity", 0.0, Motion::CUE_BANNER_FADE, speed)});
    // The label is reused, so after hiding, its scale and opacity go back to 1 for whoever shows
    // it next.
    track(seq, [b](bool) {
        if (!b) return;
        b->hide();
        b->setScale(1.0);
        b->setOpacity(1.0);
    });
}

void TableCues::win(const TableCue& cue) {
    Sfx::play(cue.self_drawn ? QStringLiteral("zimo") : QStringLiteral("hu"));
    const QString kind = cue.self_drawn ? QStringLiteral("zimo") : QStringLiteral("hu");
    QPointer<TableCues> self(this);
    // Each winner gets a burst, and each burst shakes the board in its own callback.
    for (int seat : cue.winners)
        ClaimFx::pop(_table.anim_layer(), to_layer(fx_point(seat)), kind, _table.cue_speed(), [self] {
            if (self) self->shake(WIN_SHAKE_PX);
        });
    QColor dim(Qt::white);
    // White with reduced alpha keeps the tiles' colours and only makes the river fainter. This is
    // not a tracked run, so finish() leaves it in place.
    dim.setAlphaF(float(DIMMED_RIVER));
    for (auto it = _table.board()->zones().begin(); it != _table.board()->zones().end(); ++it)
        if (!cue.winners.contains(it.key())) it->river->set_modulate(dim);
}

void TableCues::round_end(const TableCue& cue) {
    Sfx::play(QStringLiteral("chips-collide"));
    // An empty result plays only the chips; one that is neither win nor lose counts as a draw.
    if (cue.result.isEmpty()) return;
    const QString group = cue.result == QLatin1String("win")    ? QStringLiteral("win")
                          : cue.result == QLatin1String("lose") ? QStringLiteral("lose")
                                                                : QStringLiteral("round-draw");
    // A plain timer: the result's sound keeps its time at any speed.
    QPointer<TableScene> table(&_table);
    // 0.5 seconds becomes 500 ms. The timer is not in the run list, so finish() does not cancel
    // it; it checks for itself that the table still exists and is active.
    Clock::instance().after(qint64(std::lround(RESULT_DELAY_SEC * 1000)), [table, group] {
        if (table && table->active()) Sfx::play(group);
    });
}

void TableCues::track(QAbstractAnimation* tween, std::function<void(bool cut)> end) {
    // Runs are found by number because list positions shift whenever an earlier run ends.
    const int id = _next_id++;
    _runs.append({tween, std::move(end), id});
    // The connection must be made before the tween finishes, or its end step would wait for
    // finish().
    connect(tween, &QAbstractAnimation::finished, this, [this, id] { end_run(id, false); });
}

void TableCues::end_run(int id, bool cut) {
    for (qsizetype i = 0; i < _runs.size(); ++i) {
        if (_runs[i].id != id) continue;
        // The step is moved out and the run removed before the call, since the step may call
        // track() and change the list. An unknown id does nothing, so a late signal cannot end a
        // run twice.
        auto end = std::move(_runs[i].end);
        _runs.removeAt(i);
        if (end) end(cut);
        return;
    }
}

void TableCues::finish() {
    // An end may start nothing new when cut, so one pass empties the list.
    while (!_runs.isEmpty()) {
        // The run leaves the list before its tween is stopped, so a finished signal sent by the
        // stop finds nothing to end. The tween may already be gone with its owner; the end step
        // still runs.
        Run run = _runs.takeFirst();
        if (run.tween) Tween::stop(run.tween);
        if (run.end) run.end(true);
    }
    // Cleared last, after the end steps have deleted their flying tiles; this removes what is not
    // tracked, such as the bursts.
    UIStyle::clear_children(_table.anim_layer());
}

// Counts tracked runs only, not bursts or the delayed result sound.
int TableCues::running() const {
    return int(_runs.size());
}

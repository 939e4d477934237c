// The table's cues on a replay table fed by hand, with motion on and time stepped: the sounds of
// each kind of cue, where flights start and how long they take at a replay speed, overlapping
// win bursts, seeks and instant renders during a flight, and the claim effect's landing and
// length. Pictures of flights and of a win burst go to SHOT_DIR.
#include "scenes/common/tile_view.h"
#include "scenes/table/cues/claim_fx.h"
#include "scenes/table/cues/particle_emitter.h"
#include "scenes/table/cues/table_cues.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/seat_view.h"
#include "scene_rig.h"
#include "support/recording_sound.h"
#include "stage/label.h"
#include "support/table_events.h"
#include "ui/theme/ui_style.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <memory>

using namespace mahjong;
using namespace table_events;

namespace {

using Events = QList<TableEvent>;

constexpr int ME = 0;

RoomInfo room_of(int seats) {
    RoomInfo room;
    room.set_room_id("550123");
    room.set_state(RS_PLAYING);
    room.mutable_options()->set_player_count(seats);
    room.mutable_options()->set_rounds(4);
    for (int s = 0; s < seats; ++s) {
        PlayerBrief* p = room.add_players();
        p->set_seat(s);
        p->set_user_id(9000 + s);
        p->set_nickname(QStringLiteral("玩家%1").arg(s).toStdString());
    }
    return room;
}

// Four seats dealt; I hold two 22s and two 41s and have just drawn 16. Seat 3 was dealt
// nothing, so it has no back row.
Events opening() {
    return {round_start(1, 1, 0, 60),
            deal(2, 0, {11, 12, 13, 15, 22, 22, 25, 31, 32, 33, 41, 41, 45}),
            deal(3, 1, {14, 14, 17, 18, 19, 23, 26, 27, 29, 34, 36, 38, 44}),
            deal(4, 2, {12, 16, 17, 21, 24, 26, 28, 35, 37, 39, 42, 43, 44}),
            laizi(5, 24, 25),
            draw(6, 0, 16, 59),
            turn(7, 0, true)};
}

QPointF centre_of(const QGraphicsItem* item) {
    return item->sceneBoundingRect().center();
}

}  // namespace

Q_DECLARE_METATYPE(Events)

class TableCuesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingSound> _sound;
    std::unique_ptr<SceneRig> _rig;
    QPointer<TableScene> _table;

    // A replay table of four seats after the opening, motion on, nothing played yet.
    void open(const Events& before = {}) {
        _sound = std::make_unique<RecordingSound>();
        _rig = std::make_unique<SceneRig>();
        Motion::set_scale(1);
        _table = new TableScene(TableScene::Replay{room_of(4), ME}, _rig->stage().root());
        _rig->settle(3);
        _table->replay_feed(opening() + before, false);
        _rig->settle(3);
        _sound->played.clear();
    }
    void step(double dt) { _rig->tick(dt); }
    // Seconds in frames of 4 ms (the last one shorter), with what was freed meanwhile gone.
    void run(double seconds) {
        for (qint64 left = std::llround(seconds * 1000); left > 0; left -= 4) step(std::min<qint64>(4, left) / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    [[nodiscard]] QList<QGraphicsItem*> flying() const {
        QList<QGraphicsItem*> out;
        for (QGraphicsItem* c : _table->anim_layer()->childItems())
            if (qgraphicsitem_cast<TileView*>(c)) out << c;
        return out;
    }
    [[nodiscard]] QList<Control*> effects() const {
        QList<Control*> out;
        for (QGraphicsItem* c : _table->anim_layer()->childItems())
            if (auto* w = qobject_cast<Control*>(c->toGraphicsObject()); w && w->objectName() == "ClaimFx") out << w;
        return out;
    }
    [[nodiscard]] RiverView* river(int seat) const { return _table->board()->zones().value(seat).river; }
    [[nodiscard]] TileView* hand_copy(int code, int n = 0) const {
        for (TileView* t : _table->board()->hand_tiles())
            if (t->code() == code && n-- == 0) return t;
        return nullptr;
    }
    [[nodiscard]] bool every_river_tile_shown() const {
        for (const TableZone& z : _table->board()->zones())
            for (TileView* t : z.river->tiles())
                if (!t->isVisible()) return false;
        return true;
    }
    void shot(const QString& name) {
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/table-cues-%1.png").arg(name)));
    }

private Q_SLOTS:
    void cleanup() {
        delete _table.data();
        _rig.reset();
        _sound.reset();
    }

    void sounds_data() {
        QTest::addColumn<Events>("before");
        QTest::addColumn<Events>("batch");
        QTest::addColumn<QStringList>("sounds");
        QTest::newRow("my discard") << Events{} << Events{discard(8, 0, 16)} << QStringList{"discard"};
        QTest::newRow("another's discard") << Events{} << Events{discard(8, 1, 14)} << QStringList{"discard"};
        QTest::newRow("draw") << Events{discard(8, 0, 16)} << Events{draw(9, 0, 33, 58)} << QStringList{"draw"};
        QTest::newRow("pong of a discard") << Events{discard(8, 0, 16), discard(9, 1, 22)}
                                           << Events{meld(10, 0, MELD_PONG, {22, 22, 22}, 22)} << QStringList{"pong"};
        QTest::newRow("chow of a discard") << Events{discard(8, 0, 16), discard(9, 2, 14)}
                                           << Events{meld(10, 0, MELD_CHOW, {12, 13, 14}, 14)} << QStringList{"chow"};
        QTest::newRow("concealed kong") << Events{} << Events{meld(8, 0, MELD_KONG_CLOSED, {41, 41, 41, 41}, 41)}
                                        << QStringList{"kong"};
        QTest::newRow("deal") << Events{round_end(8, {}, true)}
                              << Events{round_start(9, 2, 1, 60), deal(10, 0, {11, 12}), deal(11, 1, {13, 14})}
                              << QStringList{"dice-throw", "deal"};
        QTest::newRow("wild tile") << Events{} << Events{laizi(8, 24, 25)} << QStringList{};
        QTest::newRow("self-drawn win") << Events{} << Events{win(8, {0}, true)} << QStringList{"zimo"};
        QTest::newRow("win on a discard") << Events{discard(8, 0, 16)} << Events{win(9, {1})} << QStringList{"hu"};
        QTest::newRow("round won") << Events{} << Events{round_end(8, {{0, 4}, {1, -4}})}
                                   << QStringList{"chips-collide", "win"};
        QTest::newRow("round lost") << Events{} << Events{round_end(8, {{0, -4}, {1, 4}})}
                                    << QStringList{"chips-collide", "lose"};
        QTest::newRow("round drawn") << Events{} << Events{round_end(8, {}, true)}
                                     << QStringList{"chips-collide", "round-draw"};
        QTest::newRow("turn") << Events{} << Events{turn(8, 1)} << QStringList{};
    }
    // Each kind of cue makes its own sounds, in order, and every motion it starts ends by itself.
    void sounds() {
        QFETCH(Events, before);
        QFETCH(Events, batch);
        QFETCH(QStringList, sounds);
        open(before);
        _table->replay_feed(batch);
        run(3.0);
        QCOMPARE(_sound->played, sounds);
        QCOMPARE(_table->cues()->running(), 0);
        QVERIFY(flying().isEmpty());
        QVERIFY(effects().isEmpty());
        QVERIFY(every_river_tile_shown());
        QVERIFY(!_table->win_banner()->isVisible());
    }

    // A discard into a river that shows no tile only sounds, at once; a seat without a place on
    // the board gives nothing at all.
    void discard_without_a_target() {
        open();
        TableCue cue;
        cue.kind = QStringLiteral("discard");
        cue.seat = 1;
        cue.tile = 14;
        QVERIFY(!river(1)->last_tile_view());
        _table->cues()->play(cue);
        QCOMPARE(_sound->played, QStringList{"discard"});
        QVERIFY(flying().isEmpty());
        cue.seat = 6;
        _table->cues()->play(cue);
        QCOMPARE(_sound->played, QStringList{"discard"});
        QVERIFY(flying().isEmpty());
    }

    void flight_start_data() {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("tile");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("from");
        QTest::newRow("mine, lifted") << 0 << 22 << true << "second copy";
        QTest::newRow("mine, by the server") << 0 << 22 << false << "first copy";
        QTest::newRow("another seat") << 1 << 14 << false << "back row";
        QTest::newRow("a seat without backs") << 3 << 14 << false << "avatar";
    }
    // My discard leaves from the lifted tile at its height, else from the first copy; another
    // seat's from the middle of its back row, else from its avatar.
    void flight_start() {
        QFETCH(int, seat);
        QFETCH(int, tile);
        QFETCH(bool, select);
        QFETCH(QString, from);
        open();
        QPointF expected;
        qreal height = 56;
        if (from == "avatar") {
            expected = _table->board()->zones().value(seat).view->avatar_center_global();
        } else if (from == "back row") {
            const QList<QGraphicsItem*> backs = _table->board()->zones().value(seat).backs->childItems();
            QVERIFY(backs.size() > 1);
            expected = (centre_of(backs.first()) + centre_of(backs.last())) / 2;
        } else {
            TileView* t = hand_copy(tile, select ? 1 : 0);
            QVERIFY(t);
            if (select) {
                _table->board()->select(tile, t);
                run(0.3);  // lifted
            }
            const auto* body = static_cast<QGraphicsWidget*>(t->body());
            const QRectF r = body->mapRectToScene(QRectF(QPointF(), body->size()));
            expected = r.center();
            height = r.height();
        }
        _table->replay_feed({discard(8, seat, tile)});
        const QList<QGraphicsItem*> fly = flying();
        QCOMPARE(fly.size(), 1);
        const QPointF at = fly.first()->mapToScene(QPointF(20, 28));
        QVERIFY2(QLineF(at, expected).length() < 0.5,
                 qPrintable(QStringLiteral("(%1, %2) for (%3, %4)").arg(at.x()).arg(at.y()).arg(expected.x()).arg(expected.y())));
        QCOMPARE(fly.first()->scale(), height / 56);
        QVERIFY(!river(seat)->last_tile_view()->isVisible());
        run(0.4);
        QVERIFY(flying().isEmpty());
        QVERIFY(river(seat)->last_tile_view()->isVisible());
        QCOMPARE(river(seat)->last_tile_view()->scale(), 1.0);
    }

    void speed_four_data() {
        QTest::addColumn<Events>("batch");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<int>("at_ms");
        QTest::newRow("my discard") << Events{discard(8, 0, 16)} << "discard" << 55;
        QTest::newRow("another's discard") << Events{discard(8, 1, 14)} << "discard" << 50;
        // The result's sound keeps its plain half second.
        QTest::newRow("round result") << Events{round_end(8, {{0, 4}, {1, -4}})} << "win" << 500;
    }
    // At four times the speed a flight lands in a quarter of its time; the round's result still
    // sounds half a second after the chips.
    void speed_four() {
        QFETCH(Events, batch);
        QFETCH(QString, sound);
        QFETCH(int, at_ms);
        open();
        _table->set_cue_speed(4);
        _table->replay_feed(batch);
        for (int ms = 0; ms < at_ms - 3; ++ms) step(0.001);
        QVERIFY2(!_sound->played.contains(sound), qPrintable(_sound->played.join(' ')));
        for (int ms = 0; ms < 6; ++ms) step(0.001);
        QVERIFY2(_sound->played.contains(sound), qPrintable(_sound->played.join(' ')));
    }

    // The round's result sounds only while the table is still there to hear it.
    void result_after_leaving() {
        open();
        _table->replay_feed({round_end(8, {{0, 4}, {1, -4}})});
        run(0.2);
        _table->leave();
        run(1.0);
        QCOMPARE(_sound->played, QStringList{"chips-collide"});
    }

    // The deal fans my fourteen tiles in one after another and is over 0.7 s after the cue.
    void deal_stagger() {
        open({round_end(8, {}, true)});
        _table->replay_feed({round_start(9, 2, 0, 60), deal(10, 0, {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25})});
        const QList<TileView*> hand = _table->board()->hand_tiles();
        QCOMPARE(hand.size(), 14);
        QCOMPARE(hand.last()->opacity(), 0.0);
        run(0.69);
        QVERIFY(hand.last()->scale() != 1.0);
        run(0.02);
        for (TileView* t : hand) {
            QCOMPARE(t->scale(), 1.0);
            QCOMPARE(t->opacity(), 1.0);
        }
    }

    // Two winners burst twice and shake the board from one base, which it ends at; the losers'
    // rivers are dimmed until the next render.
    void two_winners() {
        open({discard(8, 0, 16), discard(9, 2, 17)});
        TableBoard* board = _table->board();
        const QPointF rest = board->pos();
        _table->replay_feed({win(10, {1, 3})});
        QCOMPARE(effects().size(), 2);
        run(0.19);
        QVERIFY(board->property(TableCues::SHAKE_BASE).isValid());
        QVERIFY(board->pos() != rest);
        int confetti = 0;
        for (QGraphicsItem* c : _table->anim_layer()->childItems())
            if (c->toGraphicsObject() && c->toGraphicsObject()->objectName() == "Confetti") ++confetti;
        QCOMPARE(confetti, 2);
        for (int seat : {0, 2}) QCOMPARE(river(seat)->modulate().alphaF(), 0.45f);
        for (int seat : {1, 3}) QCOMPARE(river(seat)->modulate().alphaF(), 1.0f);
        run(3.0);
        QCOMPARE(board->pos(), rest);
        QVERIFY(!board->property(TableCues::SHAKE_BASE).isValid());
        QVERIFY(effects().isEmpty());
        _table->replay_feed({turn(11, 1)});
        for (int seat : {0, 2}) QCOMPARE(river(seat)->modulate().alphaF(), 1.0f);
    }

    // A shake moves the board by whole device pixels, whatever the window's scale and however
    // far off the pixel grid the board rests, so what it holds keeps its pictures; it ends at
    // its rest.
    void shake_moves_by_whole_device_pixels_data() {
        QTest::addColumn<qreal>("view_scale");
        QTest::addColumn<QPointF>("rest");
        QTest::newRow("window at the base size") << 1.0 << QPointF(10.3, 20.7);
        QTest::newRow("window one and a half times") << 1.5 << QPointF(7.25, 3.6);
        QTest::newRow("small phone window") << 0.6 << QPointF(0.5, 11.1);
    }
    void shake_moves_by_whole_device_pixels() {
        QFETCH(qreal, view_scale);
        QFETCH(QPointF, rest);
        _rig = std::make_unique<SceneRig>();
        Motion::set_scale(1);
        _rig->stage().setTransform(QTransform::fromScale(view_scale, view_scale));
        auto* item = new Control(_rig->stage().root());
        item->setPos(rest);
        TableCues::shake_item(item, rest, TableCues::WIN_SHAKE_PX, 1.0);
        const qreal dpr = _rig->stage().devicePixelRatioF();
        QList<QPointF> seen;
        for (int frame = 0; frame < 200; ++frame) {
            step(0.004);
            const QPointF d = (item->pos() - rest) * view_scale * dpr;
            QVERIFY2(std::abs(d.x() - std::round(d.x())) < 1e-6 &&
                         std::abs(d.y() - std::round(d.y())) < 1e-6,
                     qPrintable(QStringLiteral("frame %1 off by %2, %3 device pixels")
                                    .arg(frame)
                                    .arg(d.x())
                                    .arg(d.y())));
            const QPointF whole(std::round(d.x()), std::round(d.y()));
            if (!seen.contains(whole)) seen << whole;
        }
        QVERIFY(seen.size() > 3);  // it did shake
        QCOMPARE(item->pos(), rest);
    }

    void cut_short_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("seek") << "seek";
        QTest::newRow("instant batch") << "instant";
        QTest::newRow("large batch") << "large";
        QTest::newRow("layer emptied") << "clear";
    }
    // A seek, an instant batch or a large one during flights and bursts ends them all at once:
    // no river tile stays hidden, the board is back at rest and the layer is empty. Emptying the
    // layer alone lets the flights end in their own time, and still shows their tiles.
    void cut_short() {
        QFETCH(QString, how);
        open({discard(8, 2, 17), discard(9, 1, 22)});
        const QPointF rest = _table->board()->pos();
        _table->replay_feed({meld(10, 0, MELD_PONG, {22, 22, 22}, 22)});
        run(0.2);  // the pong has landed and shakes; its tile is still flying to the meld
        _table->replay_feed({discard(11, 0, 16)});
        run(0.02);
        QCOMPARE(flying().size(), 2);
        QVERIFY(!every_river_tile_shown());
        const Events all = opening() + Events{discard(8, 2, 17), discard(9, 1, 22),
                                              meld(10, 0, MELD_PONG, {22, 22, 22}, 22), discard(11, 0, 16)};
        if (how == "seek")
            _table->replay_rebuild(all);
        else if (how == "instant")
            _table->replay_feed({turn(12, 1)}, false);
        else if (how == "large")
            _table->replay_feed({turn(12, 1), turn(13, 2), turn(14, 3), turn(15, 0), turn(16, 1), turn(17, 2)});
        else
            UIStyle::clear_children(_table->anim_layer());
        run(how == "clear" ? 0.5 : 0.002);
        QVERIFY(every_river_tile_shown());
        QVERIFY(_table->anim_layer()->childItems().isEmpty());
        QCOMPARE(_table->board()->pos(), rest);
        QCOMPARE(_table->cues()->running(), 0);
        for (QGraphicsItem* m : _table->board()->zones().value(0).melds->childItems()) {
            QCOMPARE(m->opacity(), 1.0);
            QCOMPARE(m->scale(), TableLayout::MY_MELD_SCALE);
        }
        run(2.0);
        QVERIFY(every_river_tile_shown());
        QCOMPARE(_table->board()->pos(), rest);
    }

    void landing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("speed");
        QTest::newRow("pong") << "pong" << 1.0;
        QTest::newRow("hu at 2") << "hu" << 2.0;
        QTest::newRow("zimo at 4") << "zimo" << 4.0;
    }
    // The landing action runs once, 0.18 s / speed after the pop; a win is the big effect with
    // sparkle and confetti, a meld the normal one without.
    void landing() {
        QFETCH(QString, kind);
        QFETCH(double, speed);
        open();
        Control* layer = _table->anim_layer();
        int landed = 0;
        QPointer<Control> root = ClaimFx::pop(layer, QPointF(640, 360), kind, speed, [&] { ++landed; });
        const int land_ms = int(std::lround(180 / speed));
        for (int ms = 0; ms < land_ms - 2; ++ms) step(0.001);
        QCOMPARE(landed, 0);
        for (int ms = 0; ms < 4; ++ms) step(0.001);
        QCOMPARE(landed, 1);
        const bool big = ClaimFx::is_big(kind);
        QVERIFY(Nodes::find<Control>(root, QStringLiteral("Character")));
        QCOMPARE(Nodes::find<Control>(root, QStringLiteral("Rays"))->size(), big ? QSizeF(768, 768) : QSizeF(528, 528));
        QCOMPARE(Nodes::find<Control>(root, QStringLiteral("Halo"))->size(), big ? QSizeF(640, 512) : QSizeF(440, 352));
        QCOMPARE(bool(Nodes::find<ParticleEmitter>(layer, QStringLiteral("Confetti"))), big);
        QCOMPARE(bool(Nodes::find<ParticleEmitter>(layer, QStringLiteral("Sparkle"))), big);
        run(3.0);
        QCOMPARE(landed, 1);
        QVERIFY(!root);
    }

    // Emptied before the character lands, the effect never runs its landing action.
    void cleared_before_landing() {
        open();
        int landed = 0;
        ClaimFx::pop(_table->anim_layer(), QPointF(640, 360), "hu", 1.0, [&] { ++landed; });
        run(0.1);
        UIStyle::clear_children(_table->anim_layer());
        run(2.0);
        QCOMPARE(landed, 0);
        QVERIFY(_table->anim_layer()->childItems().isEmpty());
    }

    // At speed 2 a big effect lasts 0.84 s, and its confetti goes 1.2 s after the landing
    // started it.
    void big_effect_length() {
        open();
        Control* layer = _table->anim_layer();
        QPointer<Control> root = ClaimFx::pop(layer, QPointF(640, 360), "zimo", 2.0);
        run(0.09);
        QPointer<ParticleEmitter> confetti = Nodes::find<ParticleEmitter>(layer, QStringLiteral("Confetti"));
        QVERIFY(confetti);
        run(0.74);  // 0.83 s in
        QVERIFY(root);
        run(0.02);
        QVERIFY(!root);
        run(0.43);  // 1.28 s in
        QVERIFY(confetti);
        run(0.02);
        QVERIFY(!confetti);
    }

    // The confetti leaves within its first 0.144 s, lives 1.8 s, and then lies still with
    // nothing left to draw; the same random source throws the same burst.
    void confetti_burst() {
        open();
        const auto seeded = [] {
            return [n = 0]() mutable { return double((n++ * 37) % 100) / 100.0; };
        };
        QList<QRectF> boxes;
        for (int i = 0; i < 2; ++i) {
            auto* e = ClaimFx::confetti(_table->anim_layer(), QPointF(640, 360), 1.0, seeded());
            QVERIFY(e->alive() < 48);
            run(0.15);
            QCOMPARE(e->alive(), 48);
            run(0.5);
            boxes << e->boundingRect();
            QVERIFY(e->boundingRect().top() < -100);  // thrown up
            run(1.3);
            QCOMPARE(e->alive(), 0);
            QVERIFY(!e->running());
            QVERIFY(e->boundingRect().isEmpty());
        }
        QCOMPARE(boxes[0], boxes[1]);
    }

    // Flights of a claim and of two discards in mid-air, the burst of a win with its confetti,
    // and the wild tile's banner, over a full board.
    void pictures() {
        open({discard(8, 2, 17), discard(9, 3, 18), discard(10, 0, 45), discard(11, 1, 22)});
        _table->replay_feed({meld(12, 0, MELD_PONG, {22, 22, 22}, 22), discard(13, 0, 15), discard(14, 2, 26)});
        run(0.1);
        QCOMPARE(flying().size(), 3);
        shot("flights");
        run(2.0);
        _table->replay_feed({win(15, {0}, true)});
        run(0.7);  // the rays have opened and turn
        shot("win-burst");
        run(3.0);
        _table->replay_feed({laizi(16, 24, 25)});
        run(0.3);
        shot("banner");
    }
};

QTEST_MAIN(TableCuesTest)
#include "table_cues_test.moc"

// The table's emotes: the emote button, the picker and the choice of a target seat, the
// requests and their refusals, and the bubbles and thrown props of the emotes the server
// relays. The screen runs live against the dev server; a desk answers the emote requests and
// the tests push the relayed notices themselves. Pictures go to SHOT_DIR.
#include "scenes/table/emotes/table_emotes.h"

#include "core/emotes.h"
#include "core/ret_text.h"
#include "live_table.h"
#include "scenes/table/emotes/emote_bubble.h"
#include "scenes/table/emotes/emote_catcher.h"
#include "scenes/table/emotes/emote_cell.h"
#include "scenes/table/emotes/emote_fx.h"
#include "scenes/table/emotes/emote_panel.h"
#include "scenes/table/views/seat_view.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/motion.h"

#include <QDir>
#include <QGraphicsScene>
#include <QPointer>
#include <QSignalSpy>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

using namespace live_table;

using EmoteDesk = Desk<ReqEmote, RespEmote>;

class TableEmotesTest : public QObject {
    Q_OBJECT

    LiveTable _t;
    TableScene* _table = nullptr;
    TableEmotes* _emotes = nullptr;

    SceneRig& rig() { return *_t.rig; }
    bool open(const char* account, int seats = 3, bool vip = false) {
        const bool ok = _t.open(account, seats, RS_PLAYING, [&] {
            if (vip) rig().session().vip_until_ms = std::numeric_limits<qint64>::max() / 2;
        });
        _table = _t.table;
        if (!ok || !_t.feed(opening())) return false;
        _emotes = _table->findChild<TableEmotes*>();
        return _emotes != nullptr;
    }
    Control* anim_layer() const { return Nodes::find<Control>(_table, QStringLiteral("AnimLayer")); }
    SeatView* seat(int s) const { return _table->board()->zones().value(s).view; }
    QPointF avatar(int s) const { return anim_layer()->mapFromScene(seat(s)->avatar_center_global()); }

    void press_at(const QPointF& scene_pos) {
        QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {}, rig().stage().mapFromScene(scene_pos));
        rig().settle(2);
    }
    // A point of the felt where a press reaches nothing of the board and lands on the catcher.
    std::optional<QPointF> free_felt() {
        for (int y = 120; y < 620; y += 20)
            for (int x = 120; x < 1160; x += 20)
                for (QGraphicsItem* item : rig().stage().scene()->items(QPointF(x, y))) {
                    if (!item->isVisible() || !(item->acceptedMouseButtons() & Qt::LeftButton)) continue;
                    if (item == _emotes->catcher()) return QPointF(x, y);
                    // A control that passes presses lets them on below.
                    if (auto* c = qobject_cast<Control*>(item->toGraphicsObject());
                        c && c->mouse_filter() == Control::MouseFilter::PASS)
                        continue;
                    break;
                }
        return std::nullopt;
    }
    void relay(int from, int id, int target = -1) {
        NtfEmote ntf;
        ntf.set_seat(from);
        ntf.set_emote_id(id);
        ntf.set_target_seat(target);
        _t.push(Cmd::EMOTE_NTF, ntf);
    }
    QList<Control*> on_layer(const QString& name) const {
        QList<Control*> out;
        for (QGraphicsItem* item : anim_layer()->childItems())
            if (auto* c = qobject_cast<Control*>(item->toGraphicsObject()); c && c->objectName() == name) out << c;
        return out;
    }
    EmoteCell* cell(int id) const {
        for (EmoteCell* c : _emotes->panel()->cells())
            if (c->id() == id) return c;
        return nullptr;
    }
    void shot(const QString& name) {
        QDir().mkpath(SHOT_DIR);
        QVERIFY(rig().stage().grab().save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }
    // A part of the board three times as large, to look at small drawings.
    void close_up(const QString& name, const QRectF& board_rect) {
        QDir().mkpath(SHOT_DIR);
        const QRect r = rig().stage().mapFromScene(_table->mapToScene(board_rect)).boundingRect();
        const QPixmap part = rig().stage().grab().copy(r);
        QVERIFY(part.scaled(part.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                    .save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }

private Q_SLOTS:
    void cleanup() {
        Motion::set_scale(0);
        _emotes = nullptr;
        _table = nullptr;
        _t.close();
    }

    // The button opens the picker over a catcher beneath the board and closes it again; the
    // catcher, the back key and the settlement card close it too, and only one picker is open.
    void button_opens_and_closes_the_picker() {
        QVERIFY(open("emote_picker"));
        Button* button = _emotes->button();
        QCOMPARE(button->pos(), TableEmotes::BUTTON_AT);
        QCOMPARE(_emotes->mode(), TableEmotes::Mode::IDLE);
        QVERIFY(!_emotes->catcher());

        _t.click(button);
        QCOMPARE(_emotes->mode(), TableEmotes::Mode::PICKER);
        QPointer<EmotePanel> first = _emotes->panel();
        QVERIFY(first);
        QCOMPARE(first->pos(), QPointF(8, 166));  // its bottom on the button's top edge
        QVERIFY(_emotes->catcher());
        QCOMPARE(_emotes->catcher()->parentItem(), static_cast<QGraphicsItem*>(_table));
        const QList<QGraphicsItem*> order = _table->childItems();
        QCOMPARE(order.indexOf(_emotes->catcher()) + 1, order.indexOf(_table->board()));

        _t.click(button);
        QCOMPARE(_emotes->mode(), TableEmotes::Mode::IDLE);
        QVERIFY(!_emotes->catcher());
        rig().settle(2);
        QVERIFY(!first);

        _emotes->open_panel();
        const std::optional<QPointF> felt = free_felt();
        QVERIFY(felt);
        press_at(*felt);
        QVERIFY(!_emotes->panel());
        QVERIFY(!_emotes->catcher());

        _emotes->open_panel();
        QVERIFY(_table->go_back());
        QVERIFY(!_emotes->panel());
        QVERIFY(!_table->close_emote_panel());

        _emotes->open_panel();
        _table->settle_panel()->show();
        QVERIFY(!_emotes->panel());
        QVERIFY(!_emotes->catcher());
    }

    // A replay's table has no emotes: no button, nothing drawn for a relayed one.
    void none_in_a_replay() {
        QVERIFY(open("emote_replay", 2));
        auto* replay = new TableScene(TableScene::Replay{room_of(2, 1), 0}, _table);
        QVERIFY(!replay->findChild<TableEmotes*>());
        QVERIFY(!Nodes::find(replay->board(), QStringLiteral("EmoteButton")));
        QVERIFY(!replay->close_emote_panel());
        delete replay;
    }

    void target_mode_ends_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("sent_to");  // -1: nothing sent
        QTest::newRow("a seat is chosen") << "seat" << 1;
        QTest::newRow("the emote button") << "button" << -1;
        QTest::newRow("a press on the felt") << "felt" << -1;
        QTest::newRow("3 s pass") << "time" << -1;
        QTest::newRow("entered again, the first run's 3 s") << "again" << -1;
    }
    // Target mode marks the other occupied seats (not mine, not an empty one) and ends on a
    // chosen seat, the button, the catcher or its 3 s, the first run's when entered again.
    void target_mode_ends() {
        QFETCH(QString, how);
        QFETCH(int, sent_to);
        QVERIFY(open("emote_target", 4, true));
        RoomInfo room = *_table->room_info();
        room.mutable_players()->DeleteSubrange(3, 1);  // seat 3 stays empty
        _t.push_room(room);
        QVERIFY(_t.wait([&] { return _table->room_info()->players_size() == 3; }));
        EmoteDesk desk(rig().server.get(), Cmd::EMOTE_REQ);

        _emotes->enter_target_mode(101);
        QCOMPARE(_emotes->mode(), TableEmotes::Mode::TARGET);
        QVERIFY(_emotes->catcher());
        QCOMPARE(seat(0)->targetable(), false);
        QCOMPARE(seat(1)->targetable(), true);
        QCOMPARE(seat(2)->targetable(), true);
        QCOMPARE(seat(3)->targetable(), false);

        if (how == "seat") {
            press_at(seat(1)->avatar_center_global());
        } else if (how == "button") {
            _t.click(_emotes->button());
            QVERIFY(!_emotes->panel());  // the press that ends target mode opens nothing
        } else if (how == "felt") {
            const std::optional<QPointF> felt = free_felt();
            QVERIFY(felt);
            press_at(*felt);
        } else if (how == "time") {
            rig().run(2.9);
            QCOMPARE(_emotes->target_id(), 101);
            rig().run(0.2);
        } else if (how == "again") {
            rig().run(2.0);
            _emotes->enter_target_mode(101);
            rig().run(1.1);
        }
        QCOMPARE(_emotes->mode(), TableEmotes::Mode::IDLE);
        QVERIFY(!_emotes->catcher());
        for (SeatView* v : _table->board()->seat_views()) QVERIFY(!v->targetable());
        rig().settle(5);
        if (sent_to < 0) {
            QVERIFY(desk.got.isEmpty());
        } else {
            QVERIFY(_t.wait([&] { return desk.got.size() == 1; }));
            QCOMPARE(desk.got[0].emote_id(), 101);
            QCOMPARE(desk.got[0].target_seat(), sent_to);
        }
    }

    void reply_data() {
        QTest::addColumn<int>("ret");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << int(SUCCESS) << QString();
        QTest::newRow("too fast") << int(EMOTE_TOO_FAST) << "慢一点～";
        QTest::newRow("VIP only") << int(EMOTE_VIP_ONLY) << "开通会员后可用";
        QTest::newRow("other") << int(EMOTE_INVALID) << RetText::of(EMOTE_INVALID);
    }
    // A pick sends the emote at once; whatever the server answers, nothing is drawn until the
    // relayed notice comes, and a refusal is a warning.
    void reply() {
        QFETCH(int, ret);
        QFETCH(QString, toast);
        QVERIFY(open("emote_reply"));
        EmoteDesk desk(rig().server.get(), Cmd::EMOTE_REQ);
        desk.ret = RetCode(ret);
        QSignalSpy shown(_emotes, &TableEmotes::fx_shown);

        _emotes->open_panel();
        rig().settle(2);
        _t.click(cell(4));
        QVERIFY(!_emotes->panel());
        QVERIFY(_t.wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(desk.got[0].emote_id(), 4);
        QCOMPARE(desk.got[0].target_seat(), -1);
        if (toast.isEmpty()) {
            rig().settle(10);
            QVERIFY(rig().toasts().isEmpty());
        } else {
            QVERIFY(_t.wait([&] { return rig().has_toast(toast, QStringLiteral("warn")); }));
        }
        QVERIFY(shown.isEmpty());
        QVERIFY(on_layer(QStringLiteral("EmoteBubble")).isEmpty());

        if (ret != SUCCESS) return;
        relay(ME, 4);
        QVERIFY(_t.wait([&] { return shown.size() == 1; }));
        QCOMPARE(shown[0][0].toString(), QStringLiteral("bubble"));
        QVERIFY(_emotes->bubble_of(ME));
    }

    void vip_tab_data() {
        QTest::addColumn<bool>("vip");
        QTest::newRow("not a member") << false;
        QTest::newRow("member") << true;
    }
    // The props' tab is locked for a player who is not a VIP: the cells are greyed with a
    // padlock and a press only warns; a member's press starts target mode.
    void vip_tab() {
        QFETCH(bool, vip);
        QVERIFY(open(vip ? "emote_vip" : "emote_plain", 3, vip));
        EmoteDesk desk(rig().server.get(), Cmd::EMOTE_REQ);
        _emotes->open_panel();
        rig().settle(2);
        EmotePanel* panel = _emotes->panel();
        QCOMPARE(panel->tab(), 0);
        QCOMPARE(panel->cells().size(), 12);
        for (EmoteCell* c : panel->cells()) QVERIFY(!c->locked());
        if (!vip) shot(QStringLiteral("emote-picker-faces"));

        _t.click(panel->tab_button(1));
        QCOMPARE(panel->tab(), 1);
        QVERIFY(panel->tab_button(1)->is_pressed());
        QVERIFY(!panel->tab_button(0)->is_pressed());
        QCOMPARE(panel->cells().size(), 8);
        for (EmoteCell* c : panel->cells()) QCOMPARE(c->locked(), !vip);
        shot(vip ? QStringLiteral("emote-picker-props") : QStringLiteral("emote-picker-props-locked"));
        if (!vip) close_up(QStringLiteral("emote-picker-props-locked-close"), panel->mapRectToParent(QRectF(0, 40, 150, 140)));
        // A press on the tab shown shows it again, still pressed.
        _t.click(panel->tab_button(1));
        QVERIFY(panel->tab_button(1)->is_pressed());

        _t.click(cell(106));
        rig().settle(5);
        QVERIFY(desk.got.isEmpty());
        if (vip) {
            QVERIFY(!_emotes->panel());
            QCOMPARE(_emotes->target_id(), 106);
        } else {
            QCOMPARE(_emotes->panel(), panel);
            QCOMPARE(_emotes->target_id(), 0);
            QVERIFY(rig().has_toast(QStringLiteral("开通会员后可用"), QStringLiteral("warn")));
        }
    }

    void picker_place_data() {
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("the button") << QPointF(64, 466) << QPointF(8, 166);
        QTest::newRow("the button on phones") << QPointF(64, 446) << QPointF(8, 146);
        QTest::newRow("inside the board") << QPointF(700, 500) << QPointF(436, 200);
        QTest::newRow("the top left corner") << QPointF(0, 0) << QPointF(8, 8);
        QTest::newRow("the bottom right corner") << QPointF(1280, 720) << QPointF(1008, 412);
    }
    // The picker's bottom-right corner goes to the anchor, and the picker stays 8 px inside the board.
    void picker_place() {
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, at);
        QVERIFY(open("emote_place", 2));
        auto* panel = new EmotePanel({}, _table);
        panel->open_at(anchor);
        rig().settle(2);
        QCOMPARE(panel->pos(), at);
        QCOMPARE(panel->scale(), 1.0);
        QCOMPARE(panel->opacity(), 1.0);
        delete panel;
    }

    void bubble_place_data() {
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<QPointF>("tail");  // the way the tail points
        QTest::newRow("right edge") << QPointF(1200, 360) << QPointF(1146, 360) << QPointF(1, 0);
        QTest::newRow("the centre") << QPointF(640, 360) << QPointF(640, 306) << QPointF(0, 1);
        QTest::newRow("top left") << QPointF(640 - 300, 360 - 400) << QPointF(640 - 300 + 32.4, 360 - 400 + 43.2)
                                  << QPointF(-0.6, -0.8);
    }
    // The bubble stands 54 px from the avatar toward the board's centre, its tail toward the avatar.
    void bubble_place() {
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, center);
        QFETCH(QPointF, tail);
        QVERIFY(open("emote_bubble", 2));
        auto* b = qobject_cast<EmoteBubble*>(EmoteFx::bubble(anim_layer(), anchor, 1, nullptr));
        QVERIFY(b);
        rig().settle(2);
        const QPointF mid = b->mapToParent(QPointF(EmoteFx::BUBBLE_PAD, EmoteFx::BUBBLE_PAD) / 2);
        QVERIFY(QLineF(mid, center).length() < 0.01);
        const QPointF tip = b->mapToParent(b->tail_tip()), base = b->mapToParent(b->tail_base());
        const QLineF along(base, tip);
        QCOMPARE(qRound(along.length()), 10);
        QVERIFY(QLineF(along.unitVector().p2() - along.p1(), tail).length() < 0.01);
        QVERIFY(QLineF(tip, anchor).length() < QLineF(base, anchor).length());
    }

    // A second bubble of a seat takes the first one's place at once and lives its own 2.55 s.
    void second_bubble_replaces_the_first() {
        QVERIFY(open("emote_twice", 2));
        Motion::set_scale(1);
        relay(1, 1);
        QVERIFY(_t.wait([&] { return _emotes->bubble_of(1); }));
        QPointer<Control> first = _emotes->bubble_of(1);
        rig().run(1.0);
        relay(1, 2);
        QVERIFY(_t.wait([&] { return _emotes->bubble_of(1) != first; }));
        QVERIFY(!first || !first->scene());
        QPointer<Control> second = _emotes->bubble_of(1);
        QCOMPARE(on_layer(QStringLiteral("EmoteBubble")).size(), 1);
        rig().run(2.45);
        QVERIFY(second && second->opacity() > 0);
        rig().run(0.15);
        rig().settle(1);
        QVERIFY(!second);
        // An id without a picture takes the old bubble away and shows none.
        relay(1, 3);
        QVERIFY(_t.wait([&] { return _emotes->bubble_of(1); }));
        relay(1, 77);
        QVERIFY(_t.wait([&] { return !_emotes->bubble_of(1); }));
        rig().settle(2);
        QVERIFY(on_layer(QStringLiteral("EmoteBubble")).isEmpty());
    }

    void shakes_overlap_data() {
        QTest::addColumn<double>("gap");
        QTest::newRow("the same frame") << 0.0;
        QTest::newRow("a step apart") << 0.07;
        QTest::newRow("mid shake") << 0.17;
        QTest::newRow("after the first") << 0.4;
    }
    // A hit seat's plate shakes and comes back to where it stood, however two shakes overlap.
    void shakes_overlap() {
        QFETCH(double, gap);
        QVERIFY(open("emote_shake", 2));
        Motion::set_scale(1);
        SeatView* plate = seat(1);
        const double base = plate->x();
        QPointer<Control> a = new Control(anim_layer()), b = new Control(anim_layer());
        EmoteFx::hit(anim_layer(), a, 103, plate, QString());
        rig().run(0.03);
        QVERIFY(plate->x() != base);
        if (gap > 0) rig().run(gap);
        EmoteFx::hit(anim_layer(), b, 106, plate, QString());
        // It moves by whole device pixels, keeping the plate's pictures.
        const QGraphicsView* view = plate->scene()->views().first();
        const qreal unit = plate->parentItem()->deviceTransform(view->viewportTransform()).m11() *
                           view->devicePixelRatioF();
        double widest = 0;
        for (int i = 0; i < 40; ++i) {
            rig().tick();
            widest = std::max(widest, std::abs(plate->x() - base));
            const qreal px = (plate->x() - base) * unit;
            QVERIFY2(std::abs(px - std::round(px)) < 1e-6,
                     qPrintable(QStringLiteral("frame %1: %2 device pixels").arg(i).arg(px)));
        }
        QCOMPARE(plate->x(), base);
        QVERIFY(widest <= 6.0001);
        QVERIFY(!a && !b);  // both props faded and went
    }

    void relayed_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("sound");
        QTest::newRow("my grin") << 0 << 1 << -1 << "bubble" << QString();
        QTest::newRow("their scream") << 1 << 12 << -1 << "bubble" << QString();
        QTest::newRow("egg") << 0 << 101 << 1 << "fly hit" << "emote-splat-wood";
        QTest::newRow("flower") << 0 << 102 << 2 << "fly hit" << "emote-chime-glass-2";
        QTest::newRow("brick") << 1 << 103 << 0 << "fly hit" << "emote-thud";
        QTest::newRow("kiss") << 2 << 104 << 1 << "fly hit" << "emote-chime-pluck";
        QTest::newRow("tomato") << 0 << 105 << 1 << "fly hit" << "emote-splat-soft";
        QTest::newRow("bomb") << 0 << 106 << 1 << "fly hit" << "emote-explosion";
        QTest::newRow("beer") << 1 << 107 << 2 << "fly hit" << "emote-chime-glass";
        QTest::newRow("money bag") << 2 << 108 << 0 << "fly hit" << "emote-chime-coin";
        QTest::newRow("at a seat without a plate") << 0 << 101 << 3 << "fly hit" << "emote-splat-wood";
        QTest::newRow("from a seat without a plate") << 3 << 101 << 1 << "" << QString();
        QTest::newRow("a prop without a picture") << 0 << 109 << 1 << "bubble" << QString();
    }
    // Every relayed emote shows at its seats: a bubble beside the sender, or a prop flying
    // from the sender's avatar onto the target's (the board's upper middle without one).
    void relayed() {
        QFETCH(int, from);
        QFETCH(int, id);
        QFETCH(int, target);
        QFETCH(QString, kinds);
        QFETCH(QString, sound);
        QVERIFY(open("emote_relay", 3));
        QStringList shown;
        std::optional<QPointF> landed;
        connect(_emotes, &TableEmotes::fx_shown, this, [&](const QString& kind) {
            shown << kind;
            if (kind != QLatin1String("hit")) return;
            const QList<Control*> props = on_layer(QStringLiteral("EmoteProp"));
            if (props.size() == 1) landed = props[0]->mapToParent(props[0]->pivot());
        });
        const QList<Control*> before = on_layer(QStringLiteral("EmoteBubble"));
        relay(from, id, target);
        const int expected = kinds.isEmpty() ? 0 : int(kinds.split(' ').size());
        if (expected == 0)
            rig().settle(20);
        else
            QVERIFY(_t.wait([&] { return shown.size() >= expected; }));
        rig().settle(2);
        QCOMPARE(shown.join(' '), kinds);
        if (kinds == "bubble") {
            Control* b = _emotes->bubble_of(from);
            QCOMPARE(b != nullptr, Emotes::has(id));
            if (b) {
                const QPointF mid = b->mapToParent(QPointF(EmoteFx::BUBBLE_PAD, EmoteFx::BUBBLE_PAD) / 2);
                QVERIFY(QLineF(mid, EmoteFx::bubble_center(avatar(from))).length() < 0.01);
            }
        }
        if (kinds.startsWith("fly")) {
            QVERIFY(landed);
            const QPointF want = target == 3 ? TableEmotes::NO_TARGET : avatar(target);
            QVERIFY2(QLineF(*landed, want).length() < 0.5, qPrintable(QStringLiteral("%1,%2").arg(landed->x()).arg(landed->y())));
        }
        QCOMPARE(_t.sound->played.filter(QStringLiteral("emote-")), sound.isEmpty() ? QStringList() : QStringList{sound});
        rig().run(1.2);
        rig().settle(2);
        QVERIFY(on_layer(QStringLiteral("EmoteProp")).isEmpty());
        QVERIFY(on_layer(QStringLiteral("Sparkle")).isEmpty());
    }

    // Pictures of a bubble, and of a prop in the air and where it lands, in motion.
    void pictures() {
        QVERIFY(open("emote_shots", 3, true));
        Motion::set_scale(1);
        relay(1, 2);
        QVERIFY(_t.wait([&] { return _emotes->bubble_of(1); }));
        rig().run(0.3);
        shot(QStringLiteral("emote-bubble"));
        const QRectF around = _emotes->bubble_of(1)->mapRectToParent(QRectF(-20, -20, 130, 120));
        close_up(QStringLiteral("emote-bubble-close"), anim_layer()->mapRectToItem(_table, around));

        QStringList shown;
        connect(_emotes, &TableEmotes::fx_shown, this, [&](const QString& kind) { shown << kind; });
        relay(0, 105, 1);
        QVERIFY(_t.wait([&] { return shown.contains(QStringLiteral("fly")); }));
        rig().run(0.3);
        shot(QStringLiteral("emote-prop-flight"));
        QVERIFY(_t.wait([&] { return shown.contains(QStringLiteral("hit")); }));
        rig().run(0.08);
        shot(QStringLiteral("emote-prop-hit"));
    }
};

QTEST_MAIN(TableEmotesTest)
#include "table_emotes_test.moc"

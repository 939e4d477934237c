// The action bar on a stepped clock, clicked through the view: which badges a list of allowed
// actions shows and what each press sends, the chooser of several options, the row's layout,
// that an unchanged list changes nothing, and the badges' hit circle and pressed look. Pictures
// of the bar over the felt and of the claim pictures go to SHOT_DIR.
#include "scenes/common/tile_view.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/claim_badge.h"
#include "core/clock.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/stage.h"
#include "stage/texture_cache.h"
#include "stage/texture_rect.h"
#include "support/services_rig.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using Allowed = QList<mahjong::AllowedAction>;

mahjong::AllowedAction entry(mahjong::ActionType action, const QList<int>& tiles = {}) {
    mahjong::AllowedAction a;
    a.set_action(action);
    for (int t : tiles) a.add_tiles(t);
    return a;
}

// A press as the table sends it.
struct Sent {
    int action = -1;
    int tile = -1;
    QList<int> tiles;
    bool operator==(const Sent&) const = default;
};

QList<Sent> sent(const QSignalSpy& spy) {
    QList<Sent> out;
    for (const QList<QVariant>& args : spy)
        out << Sent{args.at(0).toInt(), args.at(1).toInt(), args.at(2).value<QList<int>>()};
    return out;
}

// Found by argument lookup when a comparison of presses fails.
char* toString(const Sent& s) {
    QStringList tiles;
    for (int t : s.tiles) tiles << QString::number(t);
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, [%3])").arg(s.action).arg(s.tile).arg(tiles.join(u','))));
}

QPointF circle_centre(const ClaimBadge* b) { return b->mapToScene(QPointF(b->side() / 2, b->side() / 2)); }

}  // namespace

Q_DECLARE_METATYPE(Allowed)
Q_DECLARE_METATYPE(Sent)

class ActionBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    Control* _board = nullptr;
    ActionBar* _bar = nullptr;

    void step(double dt) { frames().step(dt); }
    // Long enough for every pop-in and the chooser's entrance.
    void settle() {
        for (int i = 0; i < 50; ++i) step(0.016);
    }
    void click(const QPointF& scene_point) {
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {}, _stage->mapFromScene(scene_point));
    }
    void click(QGraphicsWidget* w) { click(w->mapToScene(w->rect().center())); }
    void press_badge(const QString& kind) {
        ClaimBadge* b = _bar->badge(kind);
        QVERIFY2(b, qPrintable(kind));
        click(circle_centre(b));
    }
    // Shows a row and lets it pop in.
    void show(const Allowed& allowed, bool my_turn, int claim_tile = 0) {
        _bar->set_actions(allowed, my_turn, claim_tile);
        settle();
    }
    [[nodiscard]] QList<int> codes_of(const Button* cell) const {
        QList<int> codes;
        for (QGraphicsItem* c : cell->childItems())
            if (auto* t = qgraphicsitem_cast<TileView*>(c)) codes << t->code();
        return codes;
    }
    [[nodiscard]] int framed_of(const Button* cell) const {
        int i = 0, framed = -1;
        for (QGraphicsItem* c : cell->childItems())
            if (auto* t = qgraphicsitem_cast<TileView*>(c)) {
                if (t->highlight()) {
                    if (framed >= 0) return -2;  // more than one
                    framed = i;
                }
                ++i;
            }
        return framed;
    }

private Q_SLOTS:
    void initTestCase() {
        frames();
        // As in the program: what waits for the end of the frame waits for the frame clock.
        SystemClock::set_frame_defer([](std::function<void()> fn) { frames().defer(std::move(fn)); });
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void cleanupTestCase() {
        _stage.reset();
        SystemClock::set_frame_defer({});
    }
    void init() {
        _board = new ColorRect(Palette::FELT, _stage->root());
        _board->resize(QSizeF(Stage::BASE_LANDSCAPE));
        _bar = new ActionBar(_board);
    }
    void cleanup() {
        delete _board;
        step(0);
    }

    void badges_shown_data() {
        QTest::addColumn<Allowed>("allowed");
        QTest::addColumn<bool>("my_turn");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("faces");
        QTest::addColumn<QList<qreal>>("factors");  // diameter over base
        const auto P = mahjong::ACTION_PASS;
        QTest::newRow("nothing allowed") << Allowed{} << false << QStringList{} << QStringList{} << QList<qreal>{};
        QTest::newRow("a lone pass") << Allowed{entry(P)} << false << QStringList{} << QStringList{} << QList<qreal>{};
        QTest::newRow("discarding only") << Allowed{entry(mahjong::ACTION_DISCARD)} << true << QStringList{}
                                         << QStringList{} << QList<qreal>{};
        QTest::newRow("pass listed first stays rightmost")
            << Allowed{entry(P), entry(mahjong::ACTION_PONG, {25})} << false << QStringList{"pong", "pass"}
            << QStringList{"pong", "pass"} << QList<qreal>{1.15, 1.0};
        QTest::newRow("kinds in their order whatever the list's")
            << Allowed{entry(mahjong::ACTION_WIN, {25}), entry(P), entry(mahjong::ACTION_KONG, {25}),
                       entry(mahjong::ACTION_CHOW, {23, 24})}
            << false << QStringList{"chow", "kong", "hu", "pass"} << QStringList{"chow", "kong", "hu", "pass"}
            << QList<qreal>{1.15, 1.15, 1.25, 1.0};
        QTest::newRow("win on my own turn is zimo")
            << Allowed{entry(mahjong::ACTION_DISCARD), entry(mahjong::ACTION_WIN, {31})} << true
            << QStringList{"hu"} << QStringList{"zimo"} << QList<qreal>{1.25};
        QTest::newRow("win in a claim window is hu")
            << Allowed{entry(mahjong::ACTION_WIN, {31}), entry(P)} << false << QStringList{"hu", "pass"}
            << QStringList{"hu", "pass"} << QList<qreal>{1.25, 1.0};
    }
    void badges_shown() {
        QFETCH(Allowed, allowed);
        QFETCH(bool, my_turn);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, faces);
        QFETCH(QList<qreal>, factors);
        QSignalSpy offered(_bar, &ActionBar::offered);
        show(allowed, my_turn, my_turn ? 0 : 25);

        QCOMPARE(ActionBar::kinds_of(allowed), kinds);
        QCOMPARE(_bar->has_badges(), !kinds.isEmpty());
        QCOMPARE(offered.size(), kinds.isEmpty() ? 0 : 1);
        if (!kinds.isEmpty()) QCOMPARE(offered.first().first().toStringList(), kinds);
        QCOMPARE(_bar->badges().size(), kinds.size());
        qreal last_x = -1;
        for (int i = 0; i < kinds.size(); ++i) {
            auto* b = Nodes::find<ClaimBadge>(_bar, QStringLiteral("Badge_") + kinds[i]);
            QVERIFY2(b, qPrintable(kinds[i]));
            QCOMPARE(b->kind(), kinds[i]);
            QCOMPARE(b->art(), faces[i]);
            QCOMPARE(b->diameter(), 106 * factors[i]);
            QCOMPARE(b->halo_path(b->kind()), QStringLiteral(":/assets/fx/badge-halo-%1.png").arg(kinds[i]));
            QCOMPARE(b->scale(), 1.0);
            QVERIFY(b->glowing());
            QVERIFY(circle_centre(b).x() > last_x);
            last_x = circle_centre(b).x();
        }
        QVERIFY(!Nodes::find(_bar, QStringLiteral("Chooser")));
    }

    // What a press of a badge, and then of a chooser cell where one opens, sends.
    void presses_data() {
        QTest::addColumn<Allowed>("allowed");
        QTest::addColumn<bool>("my_turn");
        QTest::addColumn<int>("claim_tile");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<QList<int>>>("cells");  // tiles shown per cell; none: no chooser
        QTest::addColumn<QList<int>>("framed");        // the framed tile's place per cell, -1 none
        QTest::addColumn<int>("cell");
        QTest::addColumn<Sent>("expected");
        const auto K = mahjong::ACTION_KONG, C = mahjong::ACTION_CHOW;
        const Allowed own_kongs{entry(mahjong::ACTION_DISCARD), entry(K, {17, 33})};
        const QList<QList<int>> kong_cells{{17, 17, 17, 17}, {33, 33, 33, 33}};
        QTest::newRow("own-turn kong of two, first") << own_kongs << true << 0 << "kong" << kong_cells
                                                     << QList<int>{-1, -1} << 0 << Sent{K, 17, {}};
        QTest::newRow("own-turn kong of two, second") << own_kongs << true << 0 << "kong" << kong_cells
                                                      << QList<int>{-1, -1} << 1 << Sent{K, 33, {}};
        QTest::newRow("claimed kong sends its first tile at once")
            << Allowed{entry(K, {17, 33}), entry(mahjong::ACTION_PASS)} << false << 17 << "kong"
            << QList<QList<int>>{} << QList<int>{} << -1 << Sent{K, 17, {}};
        const Allowed chows{entry(C, {14, 15}), entry(C, {11, 12, 13}), entry(mahjong::ACTION_PASS)};
        const QList<QList<int>> chow_cells{{13, 14, 15}, {11, 12, 13}};
        QTest::newRow("chow, claimed tile lowest") << chows << false << 13 << "chow" << chow_cells
                                                   << QList<int>{0, 2} << 0 << Sent{C, 0, {14, 15}};
        QTest::newRow("chow sends only the two hand tiles") << chows << false << 13 << "chow" << chow_cells
                                                            << QList<int>{0, 2} << 1 << Sent{C, 0, {11, 12}};
        QTest::newRow("one chow sends at once") << Allowed{entry(C, {12, 14})} << false << 13 << "chow"
                                                << QList<QList<int>>{} << QList<int>{} << -1 << Sent{C, 0, {12, 14}};
        QTest::newRow("pong") << Allowed{entry(mahjong::ACTION_PONG, {45}), entry(mahjong::ACTION_PASS)} << false
                              << 45 << "pong" << QList<QList<int>>{} << QList<int>{} << -1
                              << Sent{mahjong::ACTION_PONG, 45, {}};
        QTest::newRow("zimo") << Allowed{entry(mahjong::ACTION_DISCARD), entry(mahjong::ACTION_WIN, {21})} << true
                              << 0 << "hu" << QList<QList<int>>{} << QList<int>{} << -1
                              << Sent{mahjong::ACTION_WIN, 21, {}};
        QTest::newRow("pass") << Allowed{entry(mahjong::ACTION_PONG, {45}), entry(mahjong::ACTION_PASS)} << false
                              << 45 << "pass" << QList<QList<int>>{} << QList<int>{} << -1
                              << Sent{mahjong::ACTION_PASS, 0, {}};
    }
    void presses() {
        QFETCH(Allowed, allowed);
        QFETCH(bool, my_turn);
        QFETCH(int, claim_tile);
        QFETCH(QString, kind);
        QFETCH(QList<QList<int>>, cells);
        QFETCH(QList<int>, framed);
        QFETCH(int, cell);
        QFETCH(Sent, expected);
        show(allowed, my_turn, claim_tile);
        QSignalSpy chosen(_bar, &ActionBar::chosen);
        press_badge(kind);
        if (cells.isEmpty()) {
            QCOMPARE(sent(chosen), QList<Sent>{expected});
            QVERIFY(!_bar->chooser());
            return;
        }
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(_bar->chooser_kind(), kind);
        QCOMPARE(_bar->chooser(), Nodes::find(_bar, QStringLiteral("Chooser")));
        settle();
        const QList<Button*> shown = _bar->chooser_cells();
        QCOMPARE(shown.size(), cells.size());
        for (int i = 0; i < cells.size(); ++i) {
            QCOMPARE(codes_of(shown[i]), cells[i]);
            QCOMPARE(framed_of(shown[i]), framed[i]);
            const int n = int(cells[i].size());
            QCOMPARE(shown[i]->size(), QSizeF(n * 44 + (n - 1) * 2 + 12, 72));
        }
        // The chooser stays through the frame of the press and is gone after it.
        bool open_when_sent = false;
        connect(_bar, &ActionBar::chosen, this, [&] { open_when_sent = _bar->chooser() != nullptr; });
        click(shown[cell]);
        QCOMPARE(sent(chosen), QList<Sent>{expected});
        QVERIFY(open_when_sent);
        step(0.016);
        QVERIFY(!_bar->chooser());
        QVERIFY(!Nodes::find(_bar, QStringLiteral("Chooser")));
    }

    void chooser_toggles_and_gives_way() {
        const auto C = mahjong::ACTION_CHOW;
        show({entry(C, {11, 12}), entry(C, {14, 15}), entry(mahjong::ACTION_PONG, {13}),
              entry(mahjong::ACTION_PASS)},
             false, 13);
        QSignalSpy chosen(_bar, &ActionBar::chosen);
        press_badge(QStringLiteral("chow"));
        QVERIFY(_bar->chooser());
        press_badge(QStringLiteral("chow"));
        QVERIFY(!_bar->chooser());
        press_badge(QStringLiteral("chow"));
        settle();
        QVERIFY(_bar->chooser());
        // Another kind's single option closes the chooser and is sent.
        press_badge(QStringLiteral("pong"));
        QVERIFY(!_bar->chooser());
        const Sent pong{mahjong::ACTION_PONG, 13, {}};
        QCOMPARE(sent(chosen), QList<Sent>{pong});
    }

    // The table may answer a press by taking the row down before the press is over.
    void cleared_by_its_own_press() {
        const auto C = mahjong::ACTION_CHOW;
        show({entry(C, {11, 12}), entry(C, {14, 15}), entry(mahjong::ACTION_PONG, {13})}, false, 13);
        QSignalSpy chosen(_bar, &ActionBar::chosen);
        connect(_bar, &ActionBar::chosen, _bar, &ActionBar::clear);
        press_badge(QStringLiteral("chow"));
        settle();
        click(_bar->chooser_cells().first());
        QVERIFY(!_bar->chooser());
        QVERIFY(!_bar->has_badges());
        step(0.016);
        _bar->set_actions({entry(mahjong::ACTION_PONG, {13})}, false, 13);
        settle();
        press_badge(QStringLiteral("pong"));
        step(0.016);
        QCOMPARE(chosen.size(), 2);
        QVERIFY(!_bar->has_badges());
        QVERIFY(!Nodes::find(_bar, QStringLiteral("Badge_pong")));
    }

    void unchanged_list_changes_nothing() {
        const Allowed kongs{entry(mahjong::ACTION_DISCARD), entry(mahjong::ACTION_KONG, {17, 33})};
        QSignalSpy offered(_bar, &ActionBar::offered);
        show(kongs, true);
        ClaimBadge* first = _bar->badge(QStringLiteral("kong"));
        press_badge(QStringLiteral("kong"));
        settle();
        Control* chooser = _bar->chooser();
        QVERIFY(chooser);

        _bar->set_base(106.3);  // the same whole pixels
        _bar->set_actions(kongs, true);
        QCOMPARE(_bar->badge(QStringLiteral("kong")), first);
        QCOMPARE(first->scale(), 1.0);  // no second pop-in
        QCOMPARE(_bar->chooser(), chooser);
        QCOMPARE(offered.size(), 1);

        // The HUD shrinking the row rebuilds it from the same list.
        _bar->set_base(90);
        _bar->set_actions(kongs, true);
        QCOMPARE(offered.size(), 2);
        QVERIFY(!_bar->chooser());
        QCOMPARE(_bar->badge(QStringLiteral("kong"))->diameter(), 90 * 1.15);
        QCOMPARE(_bar->badge(QStringLiteral("kong"))->scale(), 0.0);  // popping in again

        // After clear() the same call builds anew.
        settle();
        _bar->clear();
        QVERIFY(!_bar->has_badges());
        _bar->set_actions(kongs, true);
        QCOMPARE(offered.size(), 3);
        QVERIFY(_bar->has_badges());
    }

    void row_layout_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<qreal>("gap_share");
        QTest::newRow("one") << QStringList{"pong"} << 0.3;
        QTest::newRow("two") << QStringList{"hu", "pass"} << 0.3;
        QTest::newRow("three") << QStringList{"pong", "kong", "pass"} << 0.15;
        QTest::newRow("five") << QStringList{"chow", "pong", "kong", "hu", "pass"} << 0.15;
    }
    void row_layout() {
        QFETCH(QStringList, kinds);
        QFETCH(qreal, gap_share);
        const QHash<QString, mahjong::AllowedAction> entries{
            {"chow", entry(mahjong::ACTION_CHOW, {23, 24})}, {"pong", entry(mahjong::ACTION_PONG, {25})},
            {"kong", entry(mahjong::ACTION_KONG, {25})},     {"hu", entry(mahjong::ACTION_WIN, {25})},
            {"pass", entry(mahjong::ACTION_PASS)}};
        Allowed allowed;
        for (const QString& k : kinds) allowed << entries.value(k);
        _bar->set_base(100);
        _bar->place(1000, 500);
        show(allowed, false, 25);

        qreal big = 0;
        for (const QString& k : kinds) big = std::max(big, 100 * ActionBar::SIZE.value(k));
        const qreal gap = gap_share * big;
        QCOMPARE(ActionBar::gap_of(int(kinds.size()), big), gap);
        const QList<ClaimBadge*>& badges = _bar->badges();
        QCOMPARE(badges.size(), kinds.size());
        for (int i = 0; i < badges.size(); ++i) {
            const ClaimBadge* b = badges[i];
            QCOMPARE(b->size(), QSizeF(std::round(b->diameter() / 0.765625), std::round(b->diameter() / 0.765625)));
            QCOMPARE(circle_centre(b).y(), 500 - big / 2);
            if (i > 0) {
                const ClaimBadge* a = badges[i - 1];
                const qreal between = (circle_centre(b).x() - b->diameter() / 2) - (circle_centre(a).x() + a->diameter() / 2);
                QCOMPARE(between, gap);
            }
        }
        const ClaimBadge* last = badges.last();
        QCOMPARE(circle_centre(last).x() + last->diameter() / 2, 1000.0);
        const ClaimBadge* first = badges.first();
        const QSizeF row = ActionBar::row_size(kinds, 100);
        QCOMPARE(row.width(), 1000 - (circle_centre(first).x() - first->diameter() / 2));
        QCOMPARE(row.height(), big);

        // Moving the row moves the badges at once.
        _bar->place(900, 400);
        QCOMPARE(circle_centre(last).x() + last->diameter() / 2, 900.0);
        QCOMPARE(circle_centre(last).y(), 400 - big / 2);
    }

    void chooser_placement_data() {
        QTest::addColumn<qreal>("right");
        QTest::addColumn<bool>("with_win");  // a zimo badge right of the kong one
        QTest::addColumn<qreal>("x");
        // Two cells of four tiles: 10 + 2 x (194 + 10) = 418 wide. The kong badge's circle is
        // 121.9 across; a zimo badge of 132.5 stands 39.75 right of it.
        QTest::newRow("centred over its badge") << 800.0 << true << 800 - 132.5 - 39.75 - 60.95 - 209;
        QTest::newRow("no more than 40 past the row's end") << 800.0 << false << 800 + 40 - 418.0;
        QTest::newRow("8 px from the board's left edge") << 200.0 << false << 8.0;
    }
    void chooser_placement() {
        QFETCH(qreal, right);
        QFETCH(bool, with_win);
        QFETCH(qreal, x);
        _bar->place(right, 564);
        Allowed allowed{entry(mahjong::ACTION_DISCARD), entry(mahjong::ACTION_KONG, {17, 33})};
        if (with_win) allowed << entry(mahjong::ACTION_WIN, {21});
        show(allowed, true);
        press_badge(QStringLiteral("kong"));
        settle();
        const Control* c = _bar->chooser();
        QVERIFY(c);
        QCOMPARE(c->size(), QSizeF(418, 92));
        QCOMPARE(c->pos().x(), x);
        const ClaimBadge* b = _bar->badge(QStringLiteral("kong"));
        QCOMPARE(c->pos().y() + c->size().height(), circle_centre(b).y() - b->diameter() / 2 - 12);
        // It follows the row.
        _bar->place(right - 20, 500);
        QCOMPARE(c->pos().x(), std::max(8.0, x - 20));
        QCOMPARE(c->pos().y() + c->size().height(), circle_centre(b).y() - b->diameter() / 2 - 12);
    }

    // Clicks along the badge's diagonal, from its circle's centre.
    void hit_circle_data() {
        QTest::addColumn<qreal>("reach");  // from the centre, beyond the visible radius
        QTest::addColumn<bool>("sends");
        QTest::newRow("centre") << -1000.0 << true;
        QTest::newRow("inside the grown circle") << 5.0 << true;
        QTest::newRow("outside it, in the square's corner") << 8.0 << false;
    }
    void hit_circle() {
        QFETCH(qreal, reach);
        QFETCH(bool, sends);
        show({entry(mahjong::ACTION_PONG, {45}), entry(mahjong::ACTION_PASS)}, false, 45);
        const ClaimBadge* b = _bar->badge(QStringLiteral("pong"));
        const qreal r = std::max(0.0, b->diameter() / 2 + reach);
        const QPointF at = circle_centre(b) + QPointF(-r, -r) / std::sqrt(2.0);
        QVERIFY(b->rect().contains(b->mapFromScene(at)));
        QSignalSpy chosen(_bar, &ActionBar::chosen);
        QSignalSpy through(_board, &Control::pressed_through);
        _board->set_mouse_filter(Control::MouseFilter::PASS);
        click(at);
        QCOMPARE(chosen.size(), sends ? 1 : 0);
        // A miss goes on to what lies below.
        QCOMPARE(through.size(), sends ? 0 : 1);
    }

    void pressed_look() {
        show({entry(mahjong::ACTION_PONG, {45}), entry(mahjong::ACTION_PASS)}, false, 45);
        ClaimBadge* b = _bar->badge(QStringLiteral("pong"));
        const QPoint at = _stage->mapFromScene(circle_centre(b));
        QTest::mousePress(_stage->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(b->content()->y(), b->diameter() * 0.035);
        QCOMPARE(b->content()->modulate(), QColor::fromRgbF(0.78, 0.78, 0.78));
        QTest::mouseRelease(_stage->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(b->content()->y(), 0.0);
        QCOMPARE(b->content()->modulate(), QColor(Qt::white));
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(b->property("phone_text_skip").toBool());
    }

    // The guide's picture of a badge lets the pointer through.
    void picture_badge_ignores_pointer() {
        auto* b = new ClaimBadge;
        b->set_interactive(false);
        b->setup(QStringLiteral("hu"), QStringLiteral("zimo"), 120);
        b->setParentItem(_board);
        b->setPos(300, 300);
        QSignalSpy pressed(b, &ClaimBadge::pressed);
        QSignalSpy through(_board, &Control::pressed_through);
        _board->set_mouse_filter(Control::MouseFilter::PASS);
        click(circle_centre(b));
        QCOMPARE(pressed.size(), 0);
        QCOMPARE(through.size(), 1);
    }

    void halo_breathes() {
        show({entry(mahjong::ACTION_PONG, {45}), entry(mahjong::ACTION_PASS)}, false, 45);
        for (const QString& kind : {QStringLiteral("pong"), QStringLiteral("pass")}) {
            Control* halo = _bar->badge(kind)->halo();
            const qreal hi = kind == QLatin1String("pass") ? 0.55 : 1.0, lo = kind == QLatin1String("pass") ? 0.2 : 0.4;
            _bar->badge(kind)->start_glow();
            QCOMPARE(halo->opacity(), lo);
            for (int i = 0; i < 47; ++i) step(0.016);  // 0.75 s: the top of the breath
            QVERIFY2(std::abs(halo->opacity() - hi) < 0.02, qPrintable(kind));
            QVERIFY(std::abs(halo->scale() - 1.06) < 0.002);
            for (int i = 0; i < 47; ++i) step(0.016);
            QVERIFY(std::abs(halo->opacity() - lo) < 0.02);
        }
    }

    void pictures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");  // invalid: any
        for (const char* k : {"chow", "pong", "kong", "hu", "zimo", "pass"})
            QTest::addRow("face %s", k) << ClaimBadge::face_path(k) << QSize(256, 256);
        for (const char* k : {"chow", "pong", "kong", "hu", "pass"})
            QTest::addRow("halo %s", k) << ClaimBadge::halo_path(k) << QSize(256, 256);
        for (const char* k : {"chow", "pong", "kong", "hu", "zimo", "pass", "ting"})
            QTest::addRow("glyph %s", k) << ClaimBadge::char_path(k) << QSize();
    }
    // Every key has a picture of its own, with the margins the drawing code counts on.
    void pictures() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QString key = QTest::currentDataTag();
        QVERIFY2(path.endsWith(key.section(u' ', 1) + QStringLiteral(".png")), qPrintable(path));
        const QImage image = TextureCache::pixmap(path).toImage();
        QVERIFY(!image.isNull());
        if (size.isValid()) QCOMPARE(image.size(), size);
        // Nothing is drawn in the outer third of the glyph margin, nor in a face's corners.
        const int edge = size.isValid() ? 4 : ClaimBadge::PAD / 3;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool border = x < edge || y < edge || x >= image.width() - edge || y >= image.height() - edge;
                if (border && (!size.isValid() || (x < 40 && y < 40)))
                    QVERIFY2(qAlpha(image.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1 at %2,%3").arg(path).arg(x).arg(y)));
            }
        if (key.startsWith(QLatin1String("face"))) {
            // The visible circle spans 196 px about the centre.
            for (const QPoint p : {QPoint(128 - 96, 128), QPoint(128 + 96, 128), QPoint(128, 128 - 96)})
                QVERIFY2(qAlpha(image.pixel(p)) == 255, qPrintable(path));
        }
    }

    void missing_pictures_fall_back_to_pong() {
        QCOMPARE(ClaimBadge::face_path(QStringLiteral("nothing")), QStringLiteral(":/assets/fx/badge-pong.png"));
        QCOMPARE(ClaimBadge::halo_path(QStringLiteral("zimo")), QStringLiteral(":/assets/fx/badge-halo-pong.png"));
        QCOMPARE(ClaimBadge::char_texture(QStringLiteral("nothing")).size(),
                 ClaimBadge::char_texture(QStringLiteral("pong")).size());
        // The glyph's character, 130 px shorter and 120 px narrower than its picture, fits h x max_w.
        const QSizeF zimo = ClaimBadge::char_texture(QStringLiteral("zimo")).size();
        QVERIFY(zimo.width() > zimo.height());
        QCOMPARE(ClaimBadge::glyph_scale(zimo, 100, 1000) * (zimo.height() - 130), 100.0);
        QCOMPARE(ClaimBadge::glyph_scale(zimo, 100, 50) * (zimo.width() - 120), 50.0);
    }

    // The bar over the felt above a hand: a row with every kind but kong, and the chow chooser.
    void shots() {
        for (int i = 0; i < 13; ++i) {
            auto* t = new TileView(std::array{11, 12, 13, 14, 15, 23, 24, 25, 31, 31, 45, 45, 47}[i],
                                   QStringLiteral("hand_my"), _board);
            t->setPos(150 + i * 80, 720 - 106 - 14);
        }
        const auto C = mahjong::ACTION_CHOW;
        const Allowed all{entry(C, {11, 12}), entry(C, {12, 14}), entry(C, {14, 15}),
                          entry(mahjong::ACTION_PONG, {13}), entry(mahjong::ACTION_WIN, {13}),
                          entry(mahjong::ACTION_PASS)};
        show(all, false, 13);
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/action-bar-row.png")));
        press_badge(QStringLiteral("chow"));
        settle();
        QVERIFY(_bar->chooser());
        QVERIFY(QRectF(0, 0, 1280, 720).contains(_bar->chooser()->mapRectToScene(_bar->chooser()->rect())));
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/action-bar-chooser.png")));

        // The claim pictures themselves: faces, halos, and the glyphs tinted as the effects tint them.
        _bar->clear();
        qreal x = 20;
        for (const char* k : {"chow", "pong", "kong", "hu", "zimo", "pass"}) {
            auto* b = (new ClaimBadge(_board))->setup(k == QByteArray("zimo") ? "hu" : k, k, 130);
            b->setPos(x, 20);
            b->start_glow();
            x += 200;
        }
        x = 20;
        for (const char* k : {"chow", "pong", "kong", "hu", "zimo", "pass", "ting"}) {
            auto* g = new TextureRect(ClaimBadge::char_path(k), _board);
            const QSizeF natural = ClaimBadge::char_texture(k).size();
            const qreal s = ClaimBadge::glyph_scale(natural, 90, 150);
            g->resize(natural * s);
            g->set_stretch(TextureRect::Stretch::SCALE);
            g->set_modulate(ClaimBadge::COLORS.value(k, Palette::GOLD));
            g->setPos(x, 230);
            x += g->size().width() - 2 * ClaimBadge::PAD * s + 30;
        }
        settle();
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/action-bar-pictures.png")));
    }
};

QTEST_MAIN(ActionBarTest)
#include "action_bar_test.moc"

// A picture of the seat plates in every badge combination and turn-ring fraction, and of the
// centre display at 2, 3 and 4 seats with its countdowns.
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/seat_view.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "support/services_rig.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

using Badges = SeatView::Badges;

// East, south, west and north. Every centre display below is handed the whole list, even those
// with 2 or 3 seats.
const QStringList WINDS{QStringLiteral("东"), QStringLiteral("南"), QStringLiteral("西"),
                        QStringLiteral("北")};

}  // namespace

// The test fails only when the window is not exposed or a picture cannot be saved. The pictures
// are compared with nothing, so a change in how a plate looks has to be judged by eye.
class SeatCenterShotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gallery() {
        ServicesRig rig;
        rig.stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.stage()));
        auto* board = new ColorRect(Palette::FELT, rig.stage().root());
        board->resize(1280, 720);

        // Places a plate on a grid with a margin of 24, columns 250 apart and rows 84 apart:
        // column 3, row 2 lands at (774, 192). Row 3 starts at 276, above the centre displays at
        // 400.
        auto seat = [&](int col, int row) {
            auto* v = new SeatView(board);
            v->setPos(24 + col * 250, 24 + row * 84);
            return v;
        };
        // Badge combinations, one row of five and a second row with the rest.
        struct Plate {
            QString nick;
            int seat;
            qint64 score;
            bool vip;
            Badges badges;
        };
        // Badges not named in an entry keep their defaults. The last entry fills them by position,
        // so reordering the fields of Badges would change that plate without a compile error. The
        // scores cover negative, zero and five digits.
        const QList<Plate> plates{
            {QStringLiteral("阿明"), 0, 1280, false, {}},
            {QStringLiteral("玩家1234"), 1, -360, true, {.dealer = true}},
            {QStringLiteral("小红"), 2, 0, false, {.online = false}},
            {QStringLiteral("老王"), 3, 45, true, {.online = false, .escaped = true}},
            {QStringLiteral("一个很长很长的昵称名字"),
             4,
             99999,
             false,
             {.online = false, .auto_play = true}},
            {QStringLiteral("托管君"), 1, 20, false, {.dealer = true, .auto_play = true}},
            {QStringLiteral("全都有"), 2, -5, true, {true, false, false, true}},
        };
        // Entries 5 and 6 go to columns 0 and 1 of the second row. The plates placed by hand below
        // take columns 2 to 4, so an eighth entry would be drawn over the empty seat.
        for (int i = 0; i < plates.size(); ++i) {
            const Plate& p = plates[i];
            SeatView* v = seat(i % 5, i / 5);
            v->set_player(p.nick, p.seat, p.score);
            v->set_vip(p.vip);
            v->set_badges(p.badges);
        }
        seat(2, 1)->set_empty();
        SeatView* compact = seat(3, 1);
        compact->set_compact(true);
        compact->set_player(QStringLiteral("小巧"), 3, 300);
        compact->set_badges({.dealer = true});
        compact->set_vip(true);
        // Gets no player and no set_empty() call, so it shows a compact plate as it is built.
        SeatView* empty_compact = seat(4, 1);
        empty_compact->set_compact(true);

        // The turn ring at each fraction, urgent, and with the target pulse.
        const QList<double> ratios{1.0, 0.75, 0.5, 0.25, -1};
        // The turn is on for all five, including the last, whose -1 lies outside the 0 to 1 range
        // of the others.
        for (int i = 0; i < ratios.size(); ++i) {
            SeatView* v = seat(i, 2);
            v->set_player(QStringLiteral("轮到我"), i, 100 * i);
            v->set_turn(true, ratios[i], false);
        }
        // Urgency is an argument of its own beside the fraction, so both are given here.
        const QList<double> urgent{0.2, 0.05};
        for (int i = 0; i < urgent.size(); ++i) {
            SeatView* v = seat(i, 3);
            v->set_player(QStringLiteral("快点"), 2, 0);
            v->set_turn(true, urgent[i], true);
        }
        // First the target mark alone, then the mark and a running turn on one plate.
        SeatView* target = seat(2, 3);
        target->set_player(QStringLiteral("可选目标"), 1, 0);
        target->set_targetable(true);
        SeatView* both = seat(3, 3);
        both->set_player(QStringLiteral("目标也轮到"), 3, 0);
        both->set_targetable(true);
        both->set_turn(true, 0.6, false);

        // The centre display: 2, 3 and 4 seats with 7, 12 and no countdown; then 105, urgent.
        struct Centre {
            int seats, me, turn, sec;
            bool urgent;
            int round, dealer, laizi, wall;
        };
        // The turn is another seat's in the first and third entries and the player's own in the
        // others. The third also has round 0, dealer -1 and an empty wall; -1 seconds stands for
        // no countdown.
        const QList<Centre> centres{{2, 0, 1, 7, false, 1, 0, 35, 83},
                                    {3, 1, 1, 12, false, 2, 2, 0, 60},
                                    {4, 2, 3, -1, false, 0, -1, 0, 0},
                                    {4, 0, 0, 105, true, 4, 1, 47, 5}};
        for (int i = 0; i < centres.size(); ++i) {
            const Centre& c = centres[i];
            auto* v = new CenterInfo(board);
            v->setPos(24 + i * 310, 376 + 24);
            v->set_info(c.round, 4, c.dealer, c.laizi, c.wall, WINDS);
            v->set_compass(c.seats, c.me, c.turn);
            v->set_countdown(c.sec, c.urgent);
        }
        // One label captions all four displays, spaced by hand, so its text has to follow the
        // order of centres.
        auto* note = new Label(
            QStringLiteral(
                "2 人 · 7 秒      3 人 · 12 秒      4 人 · 无倒计时      4 人 · 105 秒 紧急"),
            board);
        note->setPos(24, 570);

        rig.tick();
        QCoreApplication::processEvents();
        QDir().mkpath(SHOT_DIR);
        QVERIFY(rig.stage().grab().save(QStringLiteral(SHOT_DIR "/table-seats-centre.png")));

        // At twice the size, as on a dense screen: the cached layers are drawn again, not
        // stretched.
        QImage big(2560, 1440, QImage::Format_ARGB32);
        // The image is exactly twice the board's 1280 by 720, so the scene fills it without
        // changing proportions. The painter is ended before the image is saved.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        rig.stage().stage_scene()->render(&p, big.rect(), board->sceneBoundingRect());
        p.end();
        QVERIFY(big.save(QStringLiteral(SHOT_DIR "/table-seats-centre@2x.png")));
    }
};

QTEST_MAIN(SeatCenterShotsTest)
#include "seat_center_shots_test.moc"

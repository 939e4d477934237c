// The centre display: its two info lines, the compass slots for 2, 3 and 4 seats, the countdown's
// digit cells and segments, and the beat.
#include "scenes/table/views/center_info.h"
#include "scenes/common/tile_view.h"
#include "stage/motion.h"
#include "support/services_rig.h"
#include "ui/input/phone_text.h"

#include <QTest>

#include <cmath>

using Cells = QList<CenterInfo::DigitCell>;
// The test table keeps its columns as meta-type values, so a list of digit cells has to be a
// declared type before it can be a column.
Q_DECLARE_METATYPE(Cells)

namespace {

// Indexed by seat: seat 0 is 东 and seat 3 is 北. The dealer and the compass slots both look up
// their names this way.
const QStringList WINDS{QStringLiteral("东"), QStringLiteral("南"), QStringLiteral("西"),
                        QStringLiteral("北")};

}  // namespace

class CenterInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { (void)frames(); }

    void info_lines_data() {
        QTest::addColumn<int>("round_no");
        QTest::addColumn<int>("dealer");
        QTest::addColumn<int>("laizi");
        QTest::addColumn<int>("wall");
        QTest::addColumn<QString>("round_line");
        QTest::addColumn<QString>("wall_line");
        QTest::newRow("round 0 blanks the round line") << 0 << 1 << 0 << 83 << ""
                                                       << "庄 南 · 余 83";
        QTest::newRow("dealer 1 of the winds") << 2 << 1 << 35 << 83 << "第 2 / 4 局"
                                               << "庄 南 · 余 83";
        // With dealer -1 the line drops the dealer part and shows the wall alone. Dealer 4 does
        // the same, since the four names end at index 3.
        QTest::newRow("dealer -1: the wall alone") << 1 << -1 << 35 << 12 << "第 1 / 4 局"
                                                   << "余 12";
        QTest::newRow("dealer past the names") << 1 << 4 << 35 << 12 << "第 1 / 4 局"
                                               << "余 12";
    }
    void info_lines() {
        QFETCH(int, round_no);
        QFETCH(int, dealer);
        QFETCH(int, laizi);
        QFETCH(int, wall);
        QFETCH(QString, round_line);
        QFETCH(QString, wall_line);
        CenterInfo c;
        c.set_info(round_no, 4, dealer, laizi, wall, WINDS);
        QCOMPARE(c.round_text(), round_line);
        QCOMPARE(c.wall_text(), wall_line);
        QCOMPARE(c.laizi(), laizi);
        // The wild tile is a meld tile view at its place, face up without the corner mark.
        TileView* wild = nullptr;
        // The tile view is a child of the display even when there is no wild tile, so it is looked
        // up first and its visibility is checked after.
        for (QGraphicsItem* child : c.childItems())
            if (auto* t = qgraphicsitem_cast<TileView*>(child)) wild = t;
        QVERIFY(wild);
        QCOMPARE(wild->isVisible(), laizi > 0);
        if (laizi > 0) {
            QCOMPARE(wild->code(), laizi);
            QCOMPARE(wild->size_preset(), QStringLiteral("meld"));
            QCOMPARE(wild->pos(), QPointF(32, 50));
            QVERIFY(wild->face_up() && !wild->is_laizi());
        }
    }

    void before_the_first_round() {
        CenterInfo c;
        QCOMPARE(c.size(), QSizeF(240, 148));
        QVERIFY(c.round_text().isEmpty());
        // Before set_info there is no dealer and the wall is 0, so only the wall part shows. A
        // value of -1 in the seconds and slots means none.
        QCOMPARE(c.wall_text(), QStringLiteral("余 0"));
        QCOMPARE(c.laizi(), 0);
        QCOMPARE(c.seconds(), -1);
        for (int i = 0; i < CenterInfo::SLOTS; ++i) QCOMPARE(c.slot_seat(i), -1);
    }

    // Slots run bottom 0, right 1, top 2, left 3, and the player's own seat is at the bottom. With
    // 3 seats seen from seat 1, seat 2 goes right and seat 0, two places on, goes left and not to
    // the top, so turn 0 lights slot 3.
    void compass_slots_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("me");
        QTest::addColumn<int>("turn");
        QTest::addColumn<QStringList>("sides");  // bottom, right, top, left
        QTest::addColumn<int>("lit");
        QTest::newRow("2 seats: the other at the top")
            << 2 << 0 << 1 << QStringList{"东", "", "南", ""} << 2;
        QTest::newRow("2 seats, from seat 1")
            << 2 << 1 << 1 << QStringList{"南", "", "东", ""} << 0;
        QTest::newRow("3 seats: right and left")
            << 3 << 0 << 2 << QStringList{"东", "南", "", "西"} << 3;
        QTest::newRow("3 seats, from seat 1")
            << 3 << 1 << 0 << QStringList{"南", "西", "", "东"} << 3;
        QTest::newRow("4 seats, from seat 2")
            << 4 << 2 << 3 << QStringList{"西", "北", "东", "南"} << 1;
        QTest::newRow("turn -1 lights nothing")
            << 4 << 0 << -1 << QStringList{"东", "南", "西", "北"} << -1;
    }
    void compass_slots() {
        QFETCH(int, count);
        QFETCH(int, me);
        QFETCH(int, turn);
        QFETCH(QStringList, sides);
        QFETCH(int, lit);
        CenterInfo c;
        c.set_info(1, 4, 0, 0, 50, WINDS);
        c.set_compass(count, me, turn);
        for (int i = 0; i < CenterInfo::SLOTS; ++i) {
            QCOMPARE(c.slot_name(i), sides[i]);
            // An unused slot must have both seat -1 and an empty name. For a used one, the seat
            // has to lead back to the same name in WINDS.
            QCOMPARE(c.slot_seat(i) >= 0, !sides[i].isEmpty());
            if (c.slot_seat(i) >= 0) QCOMPARE(WINDS[c.slot_seat(i)], sides[i]);
        }
        QCOMPARE(c.lit_slot(), lit);
    }

    void compass_without_names() {
        CenterInfo c;
        c.set_info(1, 4, -1, 0, 50, {QStringLiteral("东")});
        c.set_compass(2, 0, 0);
        QCOMPARE(c.slot_name(0), QStringLiteral("东"));
        // Seat 1 sits in the top slot but the list has a single name, so a question mark stands in
        // for the missing one.
        QCOMPARE(c.slot_name(2), QStringLiteral("?"));
        // New names reach the slots without a new compass.
        c.set_info(1, 4, -1, 0, 50, WINDS);
        QCOMPARE(c.slot_name(2), QStringLiteral("南"));
    }

    void digit_layout_data() {
        QTest::addColumn<int>("sec");
        QTest::addColumn<Cells>("cells");
        const QSizeF cell = CenterInfo::CELL;
        // The single digit's x of 161.5 lies midway between 149.5 and 173.5, so one digit is
        // centred where two would stand.
        const QRectF one({161.5, 57}, cell), tens({149.5, 57}, cell), units({173.5, 57}, cell);
        QTest::newRow("7: one centred digit") << 7 << Cells{{one, 7}};
        QTest::newRow("0") << 0 << Cells{{one, 0}};
        QTest::newRow("12") << 12 << Cells{{tens, 1}, {units, 2}};
        // 105 / 10 is 10, and 10 modulo 10 is 0, so the tens cell shows 0 and the units cell 5;
        // the hundreds are dropped.
        QTest::newRow("105: tens modulo 10") << 105 << Cells{{tens, 0}, {units, 5}};
        QTest::newRow("-1: two unlit cells") << -1 << Cells{{tens, -1}, {units, -1}};
    }
    void digit_layout() {
        QFETCH(int, sec);
        QFETCH(Cells, cells);
        QCOMPARE(CenterInfo::digit_layout(sec), cells);
    }

    void segments_of_digits() {
        // One bit for each of the seven segments, so 127 lights them all. Digit 1 is 2 + 4 = 6,
        // and 0 is 127 without the middle bar's 64, which is 63.
        enum { TOP = 1, UR = 2, LR = 4, BOTTOM = 8, LL = 16, UL = 32, MID = 64 };
        QCOMPARE(CenterInfo::segments(1), UR | LR);
        QCOMPARE(CenterInfo::segments(7), TOP | UR | LR);
        QCOMPARE(CenterInfo::segments(6), TOP | UL | MID | LL | LR | BOTTOM);
        QCOMPARE(CenterInfo::segments(9), TOP | UR | UL | MID | LR | BOTTOM);
        QCOMPARE(CenterInfo::segments(8), 127);
        QCOMPARE(CenterInfo::segments(0), 127 & ~MID);
        QCOMPARE(CenterInfo::segments(2), TOP | UR | MID | LL | BOTTOM);
        QCOMPARE(CenterInfo::segments(-1), 0);
    }

    void enlarged_whole_on_phones() {
        ServicesRig rig({.device = {.native_mobile = true}});
        auto* c = new CenterInfo(rig.stage().root());
        QCOMPARE(c->scale(), CenterInfo::PHONE_ZOOM);
        // The origin is half of the 240 by 148 size, so the enlargement spreads evenly from the
        // middle and the centre stays in place.
        QCOMPARE(c->transformOriginPoint(), QPointF(120, 74));
        QVERIFY(c->property(PhoneText::SKIP).toBool());
        // The stage's root is the parent, so the display is deleted here while the rig and its
        // stage still exist.
        delete c;
    }

    void countdown_and_beat() {
        CenterInfo c;
        // Any negative time is brought to -1, the same value as no countdown.
        c.set_countdown(-7, true);
        QCOMPARE(c.seconds(), -1);
        c.set_countdown(3, true);
        QCOMPARE(c.seconds(), 3);
        QVERIFY(c.urgent());

        c.beat();
        QCOMPARE(c.beat_value(), 1.0);
        frames().step(0.1);
        // The beat falls from 1 to 0 as the square of the remaining share: halfway through it is
        // 0.25. The tolerance of 0.03 allows for small differences in how the frame time is
        // counted.
        const double t = 0.1 / Motion::COUNTDOWN_BEAT.seconds;
        QVERIFY2(std::abs(c.beat_value() - (1 - t) * (1 - t)) < 0.03,
                 qPrintable(QString::number(c.beat_value())));
        c.beat();  // a new beat starts over
        QCOMPARE(c.beat_value(), 1.0);
        // These two steps, 0.4 s in all, outlast the beat, and the value must come to rest at 0
        // without going past it.
        frames().step(0.2);
        frames().step(0.2);
        QCOMPARE(c.beat_value(), 0.0);
    }
};

QTEST_MAIN(CenterInfoTest)
#include "center_info_test.moc"

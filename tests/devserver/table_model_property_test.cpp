// The table model against generated matches: however a seat's events are cut into
// batches, the model ends where applying them at once ends, and the events are left as
// they were, so a replay can apply them again.
#include "core/replay_cursor.h"
#include "core/table_state.h"
#include "support/generated_match.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString key(const TableState& st) {
    QString out = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9|")
                      .arg(st.round).arg(st.dealer).arg(st.laizi).arg(st.wall_left).arg(st.seq)
                      .arg(st.max_seq).arg(st.ended).arg(st.turn_seat).arg(st.deadline_ms);
    auto list = [&](const QList<int>& l) {
        for (int t : l) out += QString::number(t) + ',';
        out += ';';
    };
    for (int s = 0; s < st.seat_count(); ++s) {
        list(st.hands[s]);
        list(st.discards[s]);
        for (const auto& m : st.melds[s]) out += QByteArray::fromStdString(m.SerializeAsString()).toHex() + ' ';
        out += QStringLiteral("|%1%2").arg(st.online[s]).arg(st.auto_play[s]);
    }
    for (const auto& a : st.allowed) out += QString::number(a.action()) + ' ';
    for (const auto& t : st.ting) {
        out += QString::number(t.discard) + ':';
        list(t.waits);
    }
    list(st.waits);
    list(st.winners);
    if (st.settlement) out += QByteArray::fromStdString(st.settlement->SerializeAsString()).toHex();
    return out;
}

}  // namespace

class TableModelPropertyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batches_end_where_one_pass_ends_data() {
        QTest::addColumn<int>("seats");
        QTest::addColumn<int>("seed");
        for (int seats : {2, 3, 4})
            for (int seed : {7, 11, 2024})
                QTest::addRow("%d seats seed %d", seats, seed) << seats << seed;
    }
    void batches_end_where_one_pass_ends() {
        QFETCH(int, seats);
        QFETCH(int, seed);
        const auto match = generated_match(seats, 3, std::uint64_t(seed));
        QVERIFY(match.size() > 100);
        for (int me = 0; me < seats; ++me) {
            ReplayCursor cursor;
            cursor.setup(seen_by(match, me));
            QList<std::string> bytes;
            for (const auto& ev : cursor.events) bytes << ev.SerializeAsString();

            TableState whole;
            whole.reset(seats);
            QCOMPARE(whole.apply_batch(cursor.events, me), cursor.total());

            QRandomGenerator rng(quint32(seed * 31 + me));
            TableState cut;
            cut.reset(seats);
            for (int from = 0; from < cursor.total();) {
                const int to = from + 1 + int(rng.bounded(12));
                (void)cut.apply_batch(cursor.slice(from, to), me);
                // A repeated batch, as a sync page overlapping a pushed one, changes nothing.
                if (rng.bounded(4) == 0) QCOMPARE(cut.apply_batch(cursor.slice(from, to), me), 0);
                from = to;
            }
            QCOMPARE(key(cut), key(whole));
            for (qsizetype i = 0; i < bytes.size(); ++i) QCOMPARE(cursor.events[i].SerializeAsString(), bytes[i]);
        }
    }

    // The model sees exactly the seat's own tiles: at the end of each round, the hand it
    // holds for my seat is the one the round end reveals.
    void my_hand_matches_the_revealed_hand() {
        const auto match = generated_match(4, 4, 99);
        for (int me = 0; me < 4; ++me) {
            TableState st;
            st.reset(4);
            int checked = 0;
            for (const auto& ev : seen_by(match, me)) {
                if (ev.has_round_end()) {
                    for (const auto& h : ev.round_end().hands()) {
                        if (h.seat() != me) continue;
                        QList<int> shown(h.tiles().begin(), h.tiles().end());
                        QList<int> held = st.hands[me];
                        std::sort(shown.begin(), shown.end());
                        std::sort(held.begin(), held.end());
                        QCOMPARE(held, shown);
                        ++checked;
                    }
                }
                st.apply(ev, me);
            }
            QVERIFY(checked > 0);
        }
    }
};

QTEST_APPLESS_MAIN(TableModelPropertyTest)
#include "table_model_property_test.moc"

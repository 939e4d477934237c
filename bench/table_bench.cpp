// Table model throughput over a generated 16-round match, and the time to rebuild the
// table at a step of it (what a replay seek costs). Targets: >= 5 000 000 events/s and a
// full rebuild within 2 ms.
#include "core/table_state.h"
#include "support/generated_match.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    const auto match = seen_by(generated_match(4, 16, 2026), 0);
    const int n = int(match.size());

    // Throughput: the whole match applied again and again.
    QElapsedTimer t;
    qint64 applied = 0;
    int checksum = 0;
    t.start();
    while (t.elapsed() < 1500) {
        TableState st;
        st.reset(4);
        applied += st.apply_batch(match, 0);
        checksum += st.wall_left;
    }
    const double rate = double(applied) / (double(t.nsecsElapsed()) / 1e9);

    // Rebuilds from the start to each of 200 steps spread over the match.
    std::vector<double> ms;
    for (int k = 0; k <= 200; ++k) {
        const int upto = int(qint64(n) * k / 200);
        const QList<mahjong::TableEvent> head = match.mid(0, upto);
        QElapsedTimer r;
        r.start();
        TableState st;
        st.reset(4);
        (void)st.apply_batch(head, 0);
        ms.push_back(double(r.nsecsElapsed()) / 1e6);
        checksum += st.seq == 0 ? 0 : 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("table model: %d events in 16 rounds (checksum %d)\n", n, checksum);
    std::printf("apply throughput: %.2f M events/s (target >= 5)\n", rate / 1e6);
    std::printf("rebuild at a step: median %.3f ms, max %.3f ms (target full rebuild <= 2 ms)\n",
                ms[ms.size() / 2], ms.back());
    return 0;
}

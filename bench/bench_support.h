#pragma once

// What the benchmark programs share: the monotonic clock their first-frame programs print,
// quantiles of a run's figures, and the time to a started program's first drawn frame.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <vector>

namespace Bench {

inline long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

inline double median(std::vector<double> v) {
    return quantile(std::move(v), 0.5);
}

// Milliseconds from just before the program is started to the monotonic time it prints first
// (the end of its first drawn frame); the program is stopped then. -1 when it printed nothing.
inline double first_frame_ms(const QString& program, const QStringList& args = {},
                             const QProcessEnvironment& extra = {}, const QString& dir = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(extra);
    p.setProcessEnvironment(env);
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    const long long start = monotonic_ns();
    p.start(program, args);
    long long painted = 0;
    while (painted == 0 && p.waitForReadyRead(30000))
        painted = QString::fromLatin1(p.readAllStandardOutput())
                      .trimmed()
                      .section('\n', 0, 0)
                      .toLongLong();
    p.kill();
    p.waitForFinished();
    return painted > start ? double(painted - start) / 1e6 : -1;
}

}  // namespace Bench

// The idle cost of the real client: the program, offscreen, against the dev server binary,
// left alone at the login screen and then in the hall (signed in by --auto-login). One run of
// each reads the child's CPU time from /proc; a second counts the window's repaints from Qt's
// own painting log (qt.widgets.painting), which costs too much to leave on while timing, so
// the program carries no hook for either.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr double SPAN_S = 10.0;
constexpr double COUNT_SPAN_S = 5.0;
constexpr double SETTLE_S = 3.0;
constexpr double CPU_GOAL = 3.0;
const QSize WINDOW{1280, 720};

// User and system time of a process in seconds; negative when it is gone.
double cpu_seconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = f.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 13) return -1;
    return double(rest[11].toLongLong() + rest[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Lines of a child's output as they come, kept for counting.
class Child {
public:
    Child(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        _proc.setProcessEnvironment(env);
        _proc.setProcessChannelMode(QProcess::MergedChannels);
        _proc.start(program, args);
        _proc.waitForStarted(5000);
    }
    ~Child() {
        _proc.kill();
        _proc.waitForFinished(3000);
    }
    void pump(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            _proc.waitForReadyRead(std::max<qint64>(1, ms - t.elapsed()));
            while (_proc.canReadLine()) lines << QString::fromUtf8(_proc.readLine()).trimmed();
        }
    }
    // Waits up to ms for a line that matches; its text, or "".
    QString wait_line(const QRegularExpression& re, int ms) {
        QElapsedTimer t;
        t.start();
        qsizetype seen = 0;
        while (t.elapsed() < ms) {
            for (; seen < lines.size(); ++seen)
                if (re.match(lines[seen]).hasMatch()) return lines[seen];
            if (_proc.state() != QProcess::Running) return {};
            pump(20);
        }
        return {};
    }
    [[nodiscard]] qint64 pid() const { return _proc.processId(); }

    QStringList lines;

private:
    QProcess _proc;
};

struct Figures {
    double cpu_percent = -1;
    double repaints_per_s = 0;
    double full_per_s = 0;
    double mean_share = 0;  // of the window's area, per repaint (the area of its rectangles)
};

// The CPU share of one core while the client idles for the span; negative when it died.
double idle_cpu(Child& client) {
    client.pump(int(SETTLE_S * 1000));
    const double cpu0 = cpu_seconds(client.pid());
    QElapsedTimer t;
    t.start();
    client.pump(int(SPAN_S * 1000));
    const double cpu1 = cpu_seconds(client.pid());
    if (cpu0 < 0 || cpu1 < 0) return -1;
    return 100.0 * (cpu1 - cpu0) / (double(t.nsecsElapsed()) / 1e9);
}

// The repaints of a client that logs its painting, while it idles.
void count_repaints(Child& client, Figures& f) {
    static const QRegularExpression flush(
        QStringLiteral("Flushing top level QRegion\\((?:size=\\d+, bounds=\\()?(\\d+),(\\d+) (\\d+)x(\\d+)"));
    static const QRegularExpression rect(QStringLiteral("\\((\\d+),(\\d+) (\\d+)x(\\d+)\\)"));
    client.pump(int(SETTLE_S * 1000));
    const qsizetype first = client.lines.size();
    QElapsedTimer t;
    t.start();
    client.pump(int(COUNT_SPAN_S * 1000));
    const double wall = double(t.nsecsElapsed()) / 1e9;
    int repaints = 0, full = 0;
    double share = 0;
    for (qsizetype i = first; i < client.lines.size(); ++i) {
        const QString& line = client.lines[i];
        const auto m = flush.match(line);
        if (!m.hasMatch()) continue;
        ++repaints;
        // A region of several rectangles lists them after its bounds; it repaints only those.
        double area = 0;
        if (const qsizetype list = line.indexOf(QLatin1String(" - [")); list >= 0) {
            for (auto it = rect.globalMatch(line, list); it.hasNext();) {
                const auto r = it.next();
                area += r.captured(3).toDouble() * r.captured(4).toDouble();
            }
        } else {
            area = m.captured(3).toDouble() * m.captured(4).toDouble();
        }
        const double window = double(WINDOW.width()) * WINDOW.height();
        share += area / window;
        if (area >= window) ++full;
    }
    f.repaints_per_s = repaints / wall;
    f.full_per_s = full / wall;
    f.mean_share = repaints ? share / repaints : 0;
}

void print(const char* where, const Figures& f) {
    std::printf("%s (CPU over %.0f s, repaints over %.0f s, each after %.0f s to settle):\n", where, SPAN_S,
                COUNT_SPAN_S, SETTLE_S);
    std::printf("  CPU          %6.2f %% of one core       goal: at most %.0f %% of one core\n", f.cpu_percent,
                CPU_GOAL);
    std::printf("  repaints     %6.1f /s, %.1f /s of the whole window, each %.1f %% of the window on average\n",
                f.repaints_per_s, f.full_per_s, 100.0 * f.mean_share);
    std::printf("                                          goal: only what moves, no whole-window repaint\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir data;

    QProcessEnvironment server_env = QProcessEnvironment::systemEnvironment();
    Child server(QStringLiteral(DEVSERVER), {QStringLiteral("--port=0")}, server_env);
    const QString listening = server.wait_line(QRegularExpression(QStringLiteral("^listening ws://")), 10000);
    if (listening.isEmpty()) {
        std::fprintf(stderr, "the dev server did not start\n");
        return 1;
    }
    const QString url = listening.section(QLatin1Char(' '), 1, 1);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.path());
    QProcessEnvironment logging_env = env;
    logging_env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    const QString window = QStringLiteral("--window=%1x%2").arg(WINDOW.width()).arg(WINDOW.height());
    const QStringList at_login{"--server=" + url, window};
    const QStringList to_hall = at_login + QStringList{QStringLiteral("--auto-login"),
                                                       QStringLiteral("--account=idle_bench"),
                                                       QStringLiteral("--password=secret12")};
    const QRegularExpression in_hall(QStringLiteral("^\\[hall\\] games="));

    Figures login, hall;
    for (const bool logging : {false, true}) {
        {
            Child client(QStringLiteral(CLIENT), at_login, logging ? logging_env : env);
            if (logging) count_repaints(client, login);
            else login.cpu_percent = idle_cpu(client);
        }
        Child client(QStringLiteral(CLIENT), to_hall, logging ? logging_env : env);
        if (client.wait_line(in_hall, 20000).isEmpty()) {
            std::fprintf(stderr, "the client did not reach the hall\n");
            return 1;
        }
        if (logging) count_repaints(client, hall);
        else hall.cpu_percent = idle_cpu(client);
    }
    std::printf("the client left alone, offscreen, %dx%d window:\n", WINDOW.width(), WINDOW.height());
    print("login screen", login);
    print("hall", hall);
    return login.cpu_percent < 0 || hall.cpu_percent < 0 ? 1 : 0;
}

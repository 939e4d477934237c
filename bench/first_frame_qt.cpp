// Started by stage_bench: the smallest Qt window program; prints the monotonic time
// of the end of its first drawn frame, then quits.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class TimedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::darkGreen);
        if (_done) return;
        _done = true;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool _done = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TimedWindow window;
    window.resize(1280, 720);
    window.show();
    return app.exec();
}

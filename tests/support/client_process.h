// The client binary as its own process, offscreen, with its own data folder, and what its
// pictures must look like.
#pragma once

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

// The client with its own data folder; its output lines are collected as they come.
class Client {
public:
    Client(const QString& data_dir, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data_dir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data_dir);
        _proc.setProcessEnvironment(env);
        _proc.setProcessChannelMode(QProcess::MergedChannels);
        _proc.setProgram(QStringLiteral(CLIENT));
        _proc.setArguments(args);
        QObject::connect(&_proc, &QProcess::readyRead, [this] {
            while (_proc.canReadLine()) lines << QString::fromUtf8(_proc.readLine()).trimmed();
        });
        _proc.start();
    }
    ~Client() {
        _proc.kill();
        _proc.waitForFinished(3000);
    }
    // The first output line that matches, waiting up to ms.
    QString wait_line(const QRegularExpression& re, int ms = 20000) {
        QString hit;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& l : lines)
                    if (re.match(l).hasMatch()) {
                        hit = l;
                        return true;
                    }
                return false;
            },
            ms);
        return hit;
    }
    // The room whose table the client shows, once it says so; "" when it does not within 30 s.
    QString table_room() {
        static const QRegularExpression re(QStringLiteral("^\\[table\\] room=(\\d+)$"));
        return re.match(wait_line(re, 30000)).captured(1);
    }
    // The path of the screenshot tagged tag, once it is written.
    QString shot(const QString& tag) {
        const QString line = wait_line(QRegularExpression(QStringLiteral("^\\[shot\\] (.*/%1-\\d+\\.png)$").arg(tag)));
        return line.isEmpty() ? QString() : line.mid(QStringLiteral("[shot] ").size());
    }

    QStringList lines;

private:
    QProcess _proc;
};

// A picture of the expected size that is not one flat colour and has no black band at its edges.
inline bool looks_drawn(const QString& path, QSize size) {
    const QImage img(path);
    if (img.size() != size) return false;
    const int r = img.width() - 1, b = img.height() - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b), QPoint(r / 2, 0), QPoint(r / 2, b),
                           QPoint(0, b / 2), QPoint(r, b / 2)})
        if (img.pixelColor(p) == QColor(Qt::black)) return false;
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 17)
        for (int x = 0; x < img.width(); x += 13) colours.insert(img.pixel(x, y));
    return colours.size() > 50;
}


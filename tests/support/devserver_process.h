// The dev server binary on a free port, with its control socket, for tests that run the
// program as its own process.
#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWebSocket>

class DevServerProcess {
public:
    explicit DevServerProcess(QString program) : _program(std::move(program)) {}
    ~DevServerProcess() {
        _ctl.close();
        _proc.kill();
        _proc.waitForFinished(3000);
    }

    bool start() {
        _proc.setProgram(_program);
        _proc.setArguments({QStringLiteral("--port=0")});
        _proc.start();
        if (!_proc.waitForStarted(5000)) return false;
        QElapsedTimer t;
        t.start();
        while (!_proc.canReadLine() && t.elapsed() < 10000) _proc.waitForReadyRead(100);
        const auto m = QRegularExpression(QStringLiteral("^listening (ws://127\\.0\\.0\\.1:(\\d+)/\\S*)"))
                           .match(QString::fromUtf8(_proc.readLine()).trimmed());
        if (!m.hasMatch()) return false;
        url = m.captured(1);
        QObject::connect(&_ctl, &QWebSocket::textMessageReceived, [this](const QString& s) { _replies << s; });
        _ctl.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ctl").arg(m.captured(2))));
        return QTest::qWaitFor([this] { return _ctl.state() == QAbstractSocket::ConnectedState; }, 5000);
    }

    // One control line and its answer ({} when none came).
    QJsonObject ctl(const QJsonObject& cmd) {
        _replies.clear();
        _ctl.sendTextMessage(QString::fromUtf8(QJsonDocument(cmd).toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([this] { return !_replies.isEmpty(); }, 5000)) return {};
        return QJsonDocument::fromJson(_replies.front().toUtf8()).object();
    }
    int connections() { return ctl({{"cmd", "connections"}}).value("count").toInt(); }
    // The frames logged so far, in order, as "in:NAME" and "out:NAME".
    QStringList frames() {
        QStringList out;
        for (const auto& v : ctl({{"cmd", "log"}, {"after", 0}}).value("log").toArray()) {
            const QJsonObject e = v.toObject();
            out << e.value("dir").toString() + ':' + e.value("name").toString();
        }
        return out;
    }
    // The names of the frames the server received, in order.
    QStringList received() {
        QStringList out;
        for (const QString& f : frames())
            if (f.startsWith(QLatin1String("in:"))) out << f.mid(3);
        return out;
    }

    QString url;

private:
    QString _program;
    QProcess _proc;
    QWebSocket _ctl;
    QStringList _replies;
};

#pragma once

// One signed-in client of an in-process dev server, for tests of its request handlers:
// typed requests, the pushes it received, and JSON lines on /ctl.
#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "wire_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <vector>

// Runs the event loop until done() holds or max_ms pass. The connection's clock moves by
// the real time passed, so a busy loop cannot time its requests out.
inline bool pump_until(const std::function<bool()>& done, WireClient* net = nullptr, int max_ms = 5000) {
    QElapsedTimer t;
    t.start();
    qint64 last_ns = 0;
    while (!done()) {
        if (t.elapsed() > max_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (net) {
            const qint64 ns = t.nsecsElapsed();
            net->update(double(ns - last_ns) / 1e9);
            last_ns = ns;
        }
    }
    return true;
}

class DevClient {
public:
    std::unique_ptr<WireClient> net = std::make_unique<WireClient>();
    std::vector<mahjong::NtfWalletChanged> wallet_pushes;

    DevClient() {
        net->on_notice = [this](int id, const google::protobuf::Message* m) {
            if (id == Cmd::WALLET_CHANGED_NTF && m)
                wallet_pushes.push_back(static_cast<const mahjong::NtfWalletChanged&>(*m));
        };
    }

    // Connects and signs in; false when either fails.
    bool sign_in(DevServer& server, const std::string& account, const std::string& password) {
        net->connect_to(server.url());
        if (!pump_until([&] { return net->state() == WireClient::CONNECTED; }, net.get())) return false;
        mahjong::ReqLogin req;
        req.set_account(account);
        req.set_password(password);
        auto resp = call<mahjong::RespLogin>(Cmd::LOGIN_REQ, req);
        return resp && resp->ret() == mahjong::SUCCESS;
    }

    // The response to req, or null when none came.
    template <class Resp>
    std::unique_ptr<Resp> call(int req_id, const google::protobuf::Message& req) {
        auto out = start_request(*net, req_id, &req);
        if (!pump_until([&] { return out->done; }, net.get())) return nullptr;
        return message_cast<Resp>(std::move(out->msg));
    }

    // Lets pushes already sent arrive.
    void settle_pushes(int ms = 50) {
        QElapsedTimer t;
        t.start();
        pump_until([&] { return t.elapsed() > ms; }, net.get());
    }
};

// One line on /ctl and its reply.
inline QJsonObject control_line(DevServer& server, const QJsonObject& cmd) {
    QWebSocket ws;
    QJsonObject reply;
    bool got = false;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [&](const QString& text) {
        reply = QJsonDocument::fromJson(text.toUtf8()).object();
        got = true;
    });
    QObject::connect(&ws, &QWebSocket::connected, &ws, [&] {
        ws.sendTextMessage(QString::fromUtf8(QJsonDocument(cmd).toJson(QJsonDocument::Compact)));
    });
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ctl").arg(server.port())));
    pump_until([&] { return got; });
    return reply;
}

// The program's frame loop on its real timer: what the socket delivers between two ticks is
// dispatched at once, by a frame run for it, instead of at the next tick.
#include "app/services.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "net/net.h"
#include "support/fake_ws.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

class ReplyWakeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frames_between_ticks_are_dispatched_at_once() {
        FakeNetwork network;
        Services::Options o;
        o.depth = Services::Depth::Session;
        o.follow_app_state = false;
        o.sockets = network.factory();
        o.wall_clock = [] { return qint64(1000); };
        o.retry_factor = [] { return 1.0; };
        Services services(std::move(o));
        Net& net = services.net();
        net.connect_to(QStringLiteral("ws://127.0.0.1:1/ws"));
        network.last().ready = WsClient::Ready::Open;
        QTRY_COMPARE(net.state(), int(Net::CONNECTED));

        // Sending the posted events alone fires no timer: only a wake can dispatch here.
        auto out = start_request(net, Cmd::USER_INFO_REQ, nullptr);
        QCOMPARE(Codec::decode(network.last().sent.back())->id, Cmd::USER_INFO_REQ);
        network.last().receive(Codec::encode(Cmd::USER_INFO_RESP, {}));
        QVERIFY(!out->done);  // never inside the socket's own delivery
        QCoreApplication::sendPostedEvents();
        QVERIFY(out->done);
        QVERIFY(out->msg);

        QSignalSpy notices(&net, &Net::notified);
        network.last().receive(Codec::encode(Cmd::EMOTE_NTF, {}));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toInt(), Cmd::EMOTE_NTF);
    }
};

QTEST_GUILESS_MAIN(ReplyWakeTest)
#include "reply_wake_test.moc"

// The hall's game list and the banner images behind its addresses.
#include "dev_client.h"
#include "devserver/catalog.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

#include <set>

using namespace mahjong;

// Each test gets its own server and signed-in client, so a game list or banner set replaced in one
// test does not reach the next. Game lists travel over the client's connection, while banner
// images are fetched over HTTP from the catalog's own endpoint.
class CatalogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> _server;
    // Not owned: init() points it into the new server, and it is valid only as long as that server
    // lives.
    Catalog* _catalog = nullptr;  // the server's own
    std::unique_ptr<DevClient> _alice;

    // What is kept of an HTTP answer after its reply object is gone. A status of 0 means that no
    // HTTP status arrived.
    struct Got {
        int status = 0;
        QByteArray type;
        QByteArray body;
    };

    // Sends one request with any verb and waits by running the event loop, up to pump_until's
    // default of 5 seconds. The manager is local and owns the reply, so everything needed is
    // copied into Got before returning.
    Got http(const QByteArray& verb, const QString& url) {
        QNetworkAccessManager nam;
        QNetworkRequest req{QUrl(url)};
        QNetworkReply* reply = nam.sendCustomRequest(req, verb);
        pump_until([&] { return reply->isFinished(); });
        Got g;
        g.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        g.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        g.body = reply->readAll();
        reply->deleteLater();
        return g;
    }

    // The status line of the answer to raw bytes sent to the endpoint, piece by piece.
    QByteArray raw_status(const QList<QByteArray>& pieces) {
        // A plain socket is used because QNetworkAccessManager sends only well-formed requests,
        // and these tests need broken and split ones.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, QUrl(_catalog->http_base()).port());
        // An empty result equals none of the expected status lines, so a failed connection fails
        // the comparison.
        if (!s.waitForConnected(2000)) return {};
        for (const QByteArray& piece : pieces) {
            s.write(piece);
            s.flush();
            QElapsedTimer t;
            t.start();
            // Running the loop for about 30 ms sends the piece and gives the server a chance to
            // read it before the next one is written. Without the pause the pieces could arrive as
            // a single read.
            pump_until([&] { return t.elapsed() > 30; });
        }
        QByteArray got;
        pump_until([&] {
            // Reading comes before the state check, so bytes that arrived together with the close
            // are still collected.
            got += s.readAll();
            return got.contains("\r\n") || s.state() == QAbstractSocket::UnconnectedState;
        });
        return got.left(got.indexOf("\r\n"));
    }

    // Asks the server afresh each time, so the answer reflects earlier control lines. Null when no
    // response came.
    std::unique_ptr<RespGameList> game_list() {
        return _alice->call<RespGameList>(Cmd::GAME_LIST_REQ, ReqGameList());
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<DevServer>();
        // Passes 0 as the port; clients take the real address from the server once it listens.
        QVERIFY(_server->listen(0));
        _server->accounts().add("alice", "secret1", "阿丽");
        _catalog = &_server->catalog();
        QVERIFY(!_catalog->http_base().isEmpty());
        _alice = std::make_unique<DevClient>();
        QVERIFY(_alice->sign_in(*_server, "alice", "secret1"));
    }
    void cleanup() {
        // The client goes first, so its connection is torn down while the server still exists.
        _alice.reset();
        _server.reset();
    }

    void game_list_names_packaged_icons_and_the_endpoints_banners() {
        // A non-zero count for a single id shows that the counter is asked per game and its result
        // lands on the matching entry.
        _catalog->set_online_counter([](const std::string& id) { return id == "wenshan_fanji" ? 7 : 0; });
        auto resp = game_list();
        QVERIFY(resp);
        QCOMPARE(resp->ret(), SUCCESS);
        QVERIFY(resp->games_size() >= 2);
        std::set<int> sorts;
        bool any_enabled = false;
        for (const GameInfo& g : resp->games()) {
            const QString name = QString::fromStdString(g.game_id());
            // The client loads icons only from its own packaged assets.
            QVERIFY2(QString::fromStdString(g.icon()).startsWith("assets/"), qPrintable(name));
            // The icon path is relative, so it is resolved against the source tree and not the
            // working directory of the test.
            QVERIFY2(QFile::exists(QStringLiteral(MJ_SOURCE_DIR "/") + QString::fromStdString(g.icon())),
                     qPrintable(name + ": " + QString::fromStdString(g.icon())));
            QVERIFY2(!g.name().empty() && !g.desc().empty(), qPrintable(name));
            QVERIFY2(g.player_counts_size() > 0, qPrintable(name));
            for (int n : g.player_counts()) QVERIFY2(n >= 2 && n <= 4, qPrintable(name));
            sorts.insert(g.sort());
            any_enabled = any_enabled || g.enabled();
            QCOMPARE(g.online(), g.game_id() == "wenshan_fanji" ? 7 : 0);
        }
        // A set drops duplicates, so equal sizes mean that no two games share a sort value.
        QCOMPARE(int(sorts.size()), resp->games_size());
        QVERIFY(any_enabled);
        QVERIFY(_catalog->game("wenshan_fanji"));
        QVERIFY(!_catalog->game("nope"));

        QCOMPARE(resp->banners_size(), Catalog::BANNER_COUNT);
        std::set<QByteArray> images;
        for (const std::string& url : resp->banners()) {
            QVERIFY(QString::fromStdString(url).startsWith(_catalog->http_base() + "/"));
            // Collects the bodies themselves: two addresses serving the same bytes, or two empty
            // answers, would leave the set smaller than BANNER_COUNT.
            images.insert(http("GET", QString::fromStdString(url)).body);
        }
        QCOMPARE(int(images.size()), Catalog::BANNER_COUNT);  // each banner its own image
    }

    void banner_endpoint_answers_get_with_png() {
        const QString base = _catalog->http_base();
        // Indexes 3 and -1 lie just outside the served banners 0 to 2. The POST row uses an
        // existing path, so its 405 comes from the verb and not from the address.
        struct Case {
            QByteArray verb;
            QString path;
            int status;
            QByteArray type;
            bool image;
        } cases[] = {
            {"GET", "/banner/0.png", 200, "image/png", true},
            {"GET", "/banner/2.png", 200, "image/png", true},
            {"GET", "/banner/3.png", 404, "text/plain", false},
            {"GET", "/banner/-1.png", 404, "text/plain", false},
            {"GET", "/banner/x.png", 404, "text/plain", false},
            {"GET", "/banner/0.jpg", 404, "text/plain", false},
            {"GET", "/text", 200, "text/plain", false},
            {"GET", "/", 404, "text/plain", false},
            {"POST", "/banner/0.png", 405, "text/plain", false},
        };
        for (const Case& c : cases) {
            const Got g = http(c.verb, base + c.path);
            const QString what = QString::fromLatin1(c.verb) + " " + c.path;
            QVERIFY2(g.status == c.status, qPrintable(what + ": " + QString::number(g.status)));
            QVERIFY2(g.type == c.type, qPrintable(what + ": " + g.type));
            QImage img;
            // Decoding must fail for the text answers as well as succeed for the banners, so the
            // body is checked apart from its declared type.
            QCOMPARE(img.loadFromData(g.body), c.image);
            if (c.image) QCOMPARE(img.size(), QSize(Catalog::BANNER_W, Catalog::BANNER_H));
        }
        // Requests that are no HTTP, or whose head never ends, are turned away.
        QCOMPARE(raw_status({"hello\r\n\r\n"}), QByteArray("HTTP/1.1 400 Bad Request"));
        // The request line alone is 5 + 9000 + 11 = 9016 bytes, and no blank line ends the head.
        // The server therefore has to refuse by size, without waiting for the end.
        QCOMPARE(raw_status({"GET /" + QByteArray(9000, 'a') + " HTTP/1.1\r\n"}),
                 QByteArray("HTTP/1.1 431 Request Header Fields Too Large"));
        // A head that arrives in pieces is answered once it is whole.
        QCOMPARE(raw_status({"GET /banner/1.png HT", "TP/1.1\r\nHost: x\r\n", "\r\n"}), QByteArray("HTTP/1.1 200 OK"));
    }

    void control_lines_replace_games_and_banners() {
        // The entries are sent with sort 3 before sort 1, and g3 is still expected first: the list
        // comes back in the order given, not ordered by sort.
        QJsonObject r = control_line(*_server, {{"cmd", "games"},
                                                {"games", QJsonArray{QJsonObject{{"game_id", "g3"}, {"sort", 3}},
                                                                     QJsonObject{{"game_id", "g1"}, {"sort", 1}}}}});
        QVERIFY(r.value("ok").toBool());
        // Addresses are passed on as they stand; the ftp one shows that the scheme is not
        // filtered.
        r = control_line(*_server, {{"cmd", "banners"}, {"urls", QJsonArray{"http://127.0.0.1:1/a.png", "ftp://x/b"}}});
        QVERIFY(r.value("ok").toBool());
        auto resp = game_list();
        QVERIFY(resp);
        QCOMPARE(resp->games_size(), 2);
        QCOMPARE(resp->games(0).game_id(), std::string("g3"));
        QCOMPARE(resp->banners_size(), 2);
        QCOMPARE(resp->banners(1), std::string("ftp://x/b"));

        // A sort that is not a number makes the command fail, and the two games set before must
        // survive it.
        QVERIFY(!control_line(*_server, {{"cmd", "games"}, {"games", QJsonArray{QJsonObject{{"sort", "first"}}}}})
                     .value("ok")
                     .toBool());
        QCOMPARE(_catalog->games().size(), size_t(2));
        QVERIFY(control_line(*_server, {{"cmd", "banners"}, {"own", true}}).value("ok").toBool());
        // An empty list is a valid setting and means no banners at all. It differs from "own",
        // which brings back the catalog's own images.
        QVERIFY(control_line(*_server, {{"cmd", "banners"}, {"urls", QJsonArray{}}}).value("ok").toBool());
        QCOMPARE(game_list()->banners_size(), 0);
        QVERIFY(control_line(*_server, {{"cmd", "banners"}, {"own", true}}).value("ok").toBool());
        QCOMPARE(game_list()->banners_size(), Catalog::BANNER_COUNT);
    }
};

// QImage decodes without a GUI application, so the core application is enough; it also supplies
// the event loop that the requests depend on.
QTEST_GUILESS_MAIN(CatalogTest)
#include "catalog_test.moc"

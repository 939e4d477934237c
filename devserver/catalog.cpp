#include "devserver/catalog.h"

#include "devserver/dev_server.h"
#include "net/cmd.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTcpServer>
#include <QTcpSocket>

#include <google/protobuf/util/json_util.h>

namespace {

using namespace mahjong;

constexpr int REQUEST_HEAD_LIMIT = 8 * 1024;

GameInfo make_game(const char* id, const char* name, const char* desc, const char* icon,
                   std::initializer_list<int> counts, bool enabled, int sort) {
    GameInfo g;
    g.set_game_id(id);
    g.set_name(name);
    g.set_desc(desc);
    g.set_icon(icon);
    for (int n : counts) g.add_player_counts(n);
    g.set_enabled(enabled);
    g.set_sort(sort);
    return g;
}

QByteArray http_reply(int status, const char* reason, const char* type, const QByteArray& body) {
    QByteArray out = QByteArray("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += QByteArray("Content-Type: ") + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + body;
}

}  // namespace

Catalog::Catalog(DevServer& server, QObject* parent)
    : QObject(parent), _server(server), _http(std::make_unique<QTcpServer>()) {
    // Icons name the client's own packaged images; it loads icons from nowhere else.
    _games = {
        make_game("wenshan_fanji", "文山翻鸡", "翻出赖子当万能牌，自摸翻倍", "assets/tiles/46.svg", {2, 3, 4}, true, 1),
        make_game("honghe_laizi", "红河赖子", "四人血战，杠上开花", "assets/tiles/11.svg", {4}, true, 2),
        make_game("qujing_tuidao", "曲靖推倒胡", "简单好上手，点炮就胡", "assets/tiles/21.svg", {2, 4}, false, 3),
    };

    if (!_http->listen(QHostAddress::LocalHost, 0))
        qWarning("[catalog] banner endpoint cannot listen: %s", qPrintable(_http->errorString()));
    connect(_http.get(), &QTcpServer::newConnection, this, &Catalog::on_http_connection);

    _server.handle(Cmd::GAME_LIST_REQ, [this](DevServer::Conn& c, const google::protobuf::Message&) {
        RespGameList resp;
        for (GameInfo g : _games) {
            if (_online) g.set_online(_online(g.game_id()));
            *resp.add_games() = std::move(g);
        }
        for (const QString& url : banners()) resp.add_banners(url.toStdString());
        _server.respond(c, Cmd::GAME_LIST_REQ, resp);
    });

    _server.add_control(QStringLiteral("games"), [this](const QJsonObject& cmd) {
        std::vector<GameInfo> games;
        for (const auto& v : cmd.value("games").toArray()) {
            GameInfo g;
            const QByteArray body = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
            if (!google::protobuf::util::JsonStringToMessage(body.toStdString(), &g).ok())
                return QJsonObject{{"ok", false}, {"error", QStringLiteral("a game does not fit GameInfo")}};
            games.push_back(std::move(g));
        }
        set_games(std::move(games));
        return QJsonObject{{"ok", true}, {"count", int(_games.size())}};
    });
    // Banner addresses of the reply: a list of urls, or back to the endpoint's own ones.
    _server.add_control(QStringLiteral("banners"), [this](const QJsonObject& cmd) {
        if (cmd.value("own").toBool()) {
            _banners_set = false;
            _banner_override.clear();
        } else {
            QStringList urls;
            for (const auto& v : cmd.value("urls").toArray()) urls << v.toString();
            set_banners(urls);
        }
        return QJsonObject{{"ok", true}, {"banners", QJsonArray::fromStringList(banners())}};
    });
}

Catalog::~Catalog() = default;

const GameInfo* Catalog::game(const std::string& game_id) const {
    for (const auto& g : _games)
        if (g.game_id() == game_id) return &g;
    return nullptr;
}

QString Catalog::http_base() const {
    return _http->isListening() ? QStringLiteral("http://127.0.0.1:%1").arg(_http->serverPort()) : QString();
}

QStringList Catalog::banners() const {
    if (_banners_set) return _banner_override;
    QStringList out;
    if (http_base().isEmpty()) return out;
    for (int i = 0; i < BANNER_COUNT; ++i) out << QStringLiteral("%1/banner/%2.png").arg(http_base()).arg(i);
    return out;
}

// Shapes only: the server may run without a GUI application, where fonts are not to be had.
QByteArray Catalog::banner_png(int index) {
    static const QColor HUES[][2] = {{QColor(0xff8a3d), QColor(0xff5c8a)},
                                     {QColor(0x3d8bff), QColor(0x8b5cf6)},
                                     {QColor(0x1f9d6b), QColor(0x0f5b45)}};
    const auto& hue = HUES[((index % 3) + 3) % 3];
    QImage img(BANNER_W, BANNER_H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, BANNER_W, BANNER_H);
    bg.setColorAt(0, hue[0]);
    bg.setColorAt(1, hue[1]);
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(BANNER_W * 0.2, -BANNER_H * 0.1), BANNER_H * 0.7, BANNER_H * 0.7);
    p.drawEllipse(QPointF(BANNER_W * 0.8, BANNER_H * 1.2), BANNER_H * 0.8, BANNER_H * 0.8);
    // A fanned row of tiles.
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(BANNER_W * 0.52 + i * 74, BANNER_H * 0.52);
        p.rotate(-12 + i * 6);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(-30, -44, 60, 88), 10, 10);
        p.fillPath(tile.translated(4, 6), QColor(0, 0, 0, 50));
        p.fillPath(tile, QColor(0xfffaf0));
        p.setBrush(i % 2 ? hue[1] : hue[0]);
        p.drawEllipse(QPointF(0, 0), 14, 14);
        p.restore();
    }
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

void Catalog::on_http_connection() {
    while (QTcpSocket* socket = _http->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer_http(socket); });
    }
}

void Catalog::answer_http(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 && head.size() <= REQUEST_HEAD_LIMIT) {
        socket->setProperty("head", head);
        return;
    }
    socket->setProperty("answered", true);
    ++_http_requests;
    QByteArray reply;
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    if (end < 0) {
        reply = http_reply(431, "Request Header Fields Too Large", "text/plain", "too large\n");
    } else if (line.size() != 3 || !line[2].startsWith("HTTP/")) {
        reply = http_reply(400, "Bad Request", "text/plain", "bad request\n");
    } else if (line[0] != "GET") {
        reply = http_reply(405, "Method Not Allowed", "text/plain", "GET only\n");
    } else {
        const QByteArray path = line[1];
        bool ok = false;
        const int n = path.startsWith("/banner/") && path.endsWith(".png")
                          ? path.mid(8, path.size() - 12).toInt(&ok)
                          : -1;
        if (ok && n >= 0 && n < BANNER_COUNT) {
            auto it = _png_cache.find(n);
            if (it == _png_cache.end()) it = _png_cache.emplace(n, banner_png(n)).first;
            reply = http_reply(200, "OK", "image/png", it->second);
        } else if (path == "/huge.bmp") {
            // A picture that decodes but is too large a body for a banner (over 4 MB).
            QImage big(1400, 1100, QImage::Format_RGB888);
            big.fill(QColor(0x3d, 0x8b, 0xff));
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            big.save(&buffer, "BMP");
            reply = http_reply(200, "OK", "image/bmp", bmp);
        } else if (path == "/text") {
            // A body that is no image, for the client's skipping of such banners.
            reply = http_reply(200, "OK", "text/plain", "not an image\n");
        } else {
            reply = http_reply(404, "Not Found", "text/plain", "not found\n");
        }
    }
    socket->write(reply);
    socket->disconnectFromHost();
}

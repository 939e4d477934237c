#pragma once

#include "mahjong.pb.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DevServer;
class QTcpServer;
class QTcpSocket;

// The hall's game list and its banners. The banner images come from a small HTTP endpoint
// of the catalog's own on 127.0.0.1 (a free port), drawn on first request.
class Catalog : public QObject {
    Q_OBJECT
public:
    static constexpr int BANNER_COUNT = 3;
    static constexpr int BANNER_W = 960;
    static constexpr int BANNER_H = 300;

    explicit Catalog(DevServer& server, QObject* parent = nullptr);
    ~Catalog() override;

    // The games as listed, in any order (the client sorts by `sort`).
    [[nodiscard]] const std::vector<mahjong::GameInfo>& games() const { return _games; }
    [[nodiscard]] const mahjong::GameInfo* game(const std::string& game_id) const;
    void set_games(std::vector<mahjong::GameInfo> games) { _games = std::move(games); }
    // The banner addresses of the reply; the endpoint's own images unless set.
    [[nodiscard]] QStringList banners() const;
    void set_banners(QStringList urls) { _banner_override = std::move(urls); _banners_set = true; }

    // Players in each game now, asked at every reply (the lobby counts its rooms).
    void set_online_counter(std::function<int(const std::string& game_id)> counter) {
        _online = std::move(counter);
    }

    // The endpoint's address, "http://127.0.0.1:PORT"; empty when it could not listen.
    [[nodiscard]] QString http_base() const;
    // Requests the endpoint has answered, for tests that expect none.
    [[nodiscard]] int http_requests() const { return _http_requests; }
    [[nodiscard]] static QByteArray banner_png(int index);

private:
    void on_http_connection();
    void answer_http(QTcpSocket* socket);

    DevServer& _server;
    std::vector<mahjong::GameInfo> _games;
    QStringList _banner_override;
    bool _banners_set = false;
    std::function<int(const std::string&)> _online;
    std::unique_ptr<QTcpServer> _http;
    std::map<int, QByteArray> _png_cache;
    int _http_requests = 0;
};

/*
 * Fills a table of two plain functions, one that makes a socket and one that runs an HTTP GET, and
 * exports a single C function that returns its address. The table is static, so the pointer holds
 * while the library stays loaded.
 */
#include "net/net_module.h"

#include "net/qt_ws_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

WsClient* make_socket(qint64 inbound_limit) { return new QtWsClient(inbound_limit); }

void get(const QUrl& url, int timeout_ms, qint64 max_body, void* ctx,
         void (*done)(void* ctx, bool ok, const QByteArray& body)) {
    auto* http = new QNetworkAccessManager;
    http->setTransferTimeout(timeout_ms);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout_ms);
    QNetworkReply* reply = http->get(request);
    // Too long a body is cut off as it comes, before it is ever decoded.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, max_body](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, so the received count is tested too.
        // Aborting still ends in finished, with an error, so done is called with ok false.
        if (received > max_body || total > max_body) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, http, [http, reply, max_body, ctx, done] {
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray body = ok ? reply->readAll() : QByteArray();
        // Deferred because this runs inside a signal of the reply, which the manager owns.
        http->deleteLater();
        done(ctx, ok && body.size() <= max_body, ok ? body : QByteArray());
    });
}

const NetModule MODULE{&make_socket, &get};

}  // namespace

extern "C" Q_DECL_EXPORT const NetModule* tessivane_net_module() { return &MODULE; }

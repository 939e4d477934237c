#include "scenes/lobby/banner_loader.h"

#include "ui/theme/rounded.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtDebug>

#include <memory>

bool BannerLoader::fetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<QList<QImage>> BannerLoader::load(QStringList urls) {
    QList<QImage> out;
    auto http = std::make_unique<QNetworkAccessManager>();
    http->setTransferTimeout(TIMEOUT_MS);
    for (const QString& text : urls) {
        const QUrl url(text);
        if (!fetchable(url)) {
            qWarning().noquote() << QStringLiteral("[hall] banner skipped: not http(s)");
            continue;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(TIMEOUT_MS);
        QPointer<QNetworkReply> reply = http->get(request);
        if (!reply) continue;
        // Too long a body is cut off as it comes, before it is ever decoded.
        QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
                         [r = reply.data()](qint64 received, qint64 total) {
                             if (received > MAX_BODY || total > MAX_BODY) r->abort();
                         });
        if (!reply->isFinished()) co_await qCoro(reply.data(), &QNetworkReply::finished);
        if (!reply) continue;
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray body = ok ? reply->readAll() : QByteArray();
        reply->deleteLater();
        if (!ok || body.size() > MAX_BODY) continue;
        const QImage image = QImage::fromData(body);
        if (image.isNull()) continue;
        out << Rounded::image(image, RADIUS);
    }
    co_return out;
}

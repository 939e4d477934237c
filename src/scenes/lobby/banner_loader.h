#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>

// Fetches the hall's banner images one after another over HTTP. An address that is not http
// or https, a fetch that fails or runs past the time-out, a body over the cap and a body that
// does not decode are all left out alike; the status code is not looked at.
class BannerLoader {
public:
    BannerLoader() = delete;

    static constexpr int TIMEOUT_MS = 6000;
    // Read no further than this: a banner is a picture, not a download.
    static constexpr qint64 MAX_BODY = qint64(4) << 20;
    static constexpr int RADIUS = 20;

    [[nodiscard]] static bool fetchable(const QUrl& url);
    // The decoded images with their corners rounded, in list order.
    static QCoro::Task<QList<QImage>> load(QStringList urls);
};

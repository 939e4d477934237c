/*
 * Turns a list of banner addresses into rounded images, one fetch at a time. load() screens an
 * address, then suspends on a Fetch until the network callback resumes it with the result. The
 * callback and the awaiting coroutine share one heap-held State, so neither depends on the other's
 * lifetime.
 */
#include "scenes/lobby/banner_loader.h"

#include "net/net_module.h"
#include "ui/theme/rounded.h"

#include <QtDebug>

#include <coroutine>
#include <memory>

namespace {

// One fetch through the network module, awaited. The state outlives the awaiting frame, so
// that a fetch ending after its caller is gone writes into nothing of the caller's.
struct Fetch {
    struct State {
        bool done = false;
        bool ok = false;
        QByteArray body;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    Fetch(const QUrl& url, int timeout_ms, qint64 max_body) {
        const NetModule* net = net_module();
        if (!net) {
            state->done = true;
            return;
        }
        net->get(url, timeout_ms, max_body, new std::shared_ptr<State>(state),
                 [](void* ctx, bool ok, const QByteArray& body) {
                     // Takes back the heap-made shared_ptr passed as ctx: it is freed when the
                     // callback ends, and holds the State alive while the resumed coroutine drops
                     // its own reference.
                     std::unique_ptr<std::shared_ptr<State>> holder(static_cast<std::shared_ptr<State>*>(ctx));
                     State& s = **holder;
                     s.done = true;
                     s.ok = ok;
                     s.body = body;
                     if (auto h = std::exchange(s.waiter, {})) h.resume();
                 });
    }

    // A missing module, or a callback that has already run, leaves done set, so the coroutine goes
    // on without suspending.
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    std::shared_ptr<State> await_resume() noexcept { return state; }
};

}  // namespace

bool BannerLoader::fetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The list is taken by value because the coroutine reads it after suspending. Skipped addresses
// leave no gap, so positions in the result need not match those in urls.
QCoro::Task<QList<QImage>> BannerLoader::load(QStringList urls) {
    QList<QImage> out;
    for (const QString& text : urls) {
        const QUrl url(text);
        if (!fetchable(url)) {
            qWarning().noquote() << QStringLiteral("[hall] banner skipped: not http(s)");
            continue;
        }
        const auto fetched = co_await Fetch(url, TIMEOUT_MS, MAX_BODY);
        if (!fetched->ok || fetched->body.size() > MAX_BODY) continue;
        const QImage image = QImage::fromData(fetched->body);
        if (image.isNull()) continue;
        out << Rounded::image(image, RADIUS);
    }
    co_return out;
}

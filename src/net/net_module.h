#pragma once

#include "net/ws_client.h"

#include <QByteArray>
#include <QUrl>

// What the network module offers: Qt Network, Qt WebSockets and what they pull in (Kerberos,
// the proxy resolver) are a dozen libraries, loaded with the module when the first connection
// or fetch is made rather than before the first frame. The socket is the one class of ours
// that crosses over; it is an interface with nothing but inline code.
struct NetModule {
    // A WebSocket client on QWebSocket that accepts messages of up to inbound_limit bytes.
    WsClient* (*make_socket)(qint64 inbound_limit);
    // An HTTP GET: done(ctx, ok, body) is called once, later, from the event loop. The fetch
    // fails after timeout_ms, or as soon as the body passes max_body bytes.
    void (*get)(const QUrl& url, int timeout_ms, qint64 max_body, void* ctx,
                void (*done)(void* ctx, bool ok, const QByteArray& body));
};

// The module's one exported function, looked up by this name.
inline constexpr auto NET_MODULE_ENTRY = "tessivane_net_module";
using NetModuleEntry = const NetModule* (*)();

// The module, loaded on first use and kept; null, with one warning, when it cannot be.
[[nodiscard]] const NetModule* net_module();

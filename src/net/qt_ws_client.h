#pragma once

#include "net/ws_client.h"

#include <QWebSocket>

#include <deque>

// WsClient on QWebSocket. Qt delivers received messages between frames; they wait in a queue
// until the frame update drains them.
class QtWsClient final : public WsClient {
public:
    explicit QtWsClient(qint64 inbound_limit);

    bool open(const QString& url, QString* error) override;
    void poll() override {}
    Ready ready_state() const override;
    bool has_message() const override { return !_inbox.empty(); }
    QByteArray take_message() override;
    void send_binary(const QByteArray& frame) override;
    void close(int code) override;

private:
    QWebSocket _socket;
    std::deque<QByteArray> _inbox;
    bool _pending_open = false;
};

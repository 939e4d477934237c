#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What the connection needs of a WebSocket client: binary messages, a ready state, and reads
// that never block and are driven from the frame update. The program runs on QWebSocket;
// tests run on a scripted fake.
class WsClient {
public:
    enum class Ready { Connecting, Open, Closing, Closed };

    virtual ~WsClient() = default;

    // Starts connecting; false (with the platform's text in error) when the client refuses to.
    [[nodiscard]] virtual bool open(const QString& url, QString* error) = 0;
    // Carries out pending input and output.
    virtual void poll() = 0;
    [[nodiscard]] virtual Ready ready_state() const = 0;
    [[nodiscard]] virtual bool has_message() const = 0;
    [[nodiscard]] virtual QByteArray take_message() = 0;
    virtual void send_binary(const QByteArray& frame) = 0;
    virtual void close(int code) = 0;

    // Called as each message arrives, outside any read (so that the frame loop can wake).
    void set_arrival_handler(std::function<void()> fn) { _arrived = std::move(fn); }

protected:
    void arrived() const {
        if (_arrived) _arrived();
    }

private:
    std::function<void()> _arrived;
};

/*
 * Turns QWebSocket's signals into the interface that the frame update polls. Each message is
 * queued first and announced second, so the arrival handler already finds it in the inbox. A flag
 * set by open() tells a socket about to connect from one that has ended, since Qt calls both
 * unconnected.
 */
#include "net/qt_ws_client.h"

#include <QUrl>

QtWsClient::QtWsClient(qint64 inbound_limit) {
    _socket.setMaxAllowedIncomingMessageSize(quint64(inbound_limit));
    _socket.setMaxAllowedIncomingFrameSize(quint64(inbound_limit));
    QObject::connect(&_socket, &QWebSocket::binaryMessageReceived, &_socket,
                     [this](const QByteArray& m) {
                         _inbox.push_back(m);
                         arrived();
                     });
    // A text message counts as its bytes.
    QObject::connect(&_socket, &QWebSocket::textMessageReceived, &_socket,
                     [this](const QString& m) {
                         _inbox.push_back(m.toUtf8());
                         arrived();
                     });
    QObject::connect(&_socket, &QWebSocket::stateChanged, &_socket,
                     [this](QAbstractSocket::SocketState s) {
                         // This also covers an attempt that fails: ready_state() then goes from
                         // Connecting to Closed.
                         if (s == QAbstractSocket::UnconnectedState) _pending_open = false;
                     });
}

bool QtWsClient::open(const QString& url, QString* error) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))) {
        if (error) *error = parsed.isValid() ? QStringLiteral("unsupported address") : parsed.errorString();
        return false;
    }
    // Set before the call, so that a state change during it can already clear the flag.
    _pending_open = true;
    _socket.open(parsed);
    return true;
}

WsClient::Ready QtWsClient::ready_state() const {
    switch (_socket.state()) {
        case QAbstractSocket::ConnectedState:
            return Ready::Open;
        case QAbstractSocket::ClosingState:
            return Ready::Closing;
        case QAbstractSocket::UnconnectedState:
            // Until the attempt has ended, an unconnected socket is still about to connect.
            return _pending_open ? Ready::Connecting : Ready::Closed;
        default:
            return Ready::Connecting;
    }
}

// Call only when has_message() is true: front() of an empty queue is undefined.
QByteArray QtWsClient::take_message() {
    QByteArray m = std::move(_inbox.front());
    _inbox.pop_front();
    return m;
}

void QtWsClient::send_binary(const QByteArray& frame) { _socket.sendBinaryMessage(frame); }

void QtWsClient::close(int code) {
    // Cleared first, so that a socket still unconnected reads as Closed at once.
    _pending_open = false;
    _socket.close(QWebSocketProtocol::CloseCode(code));
}

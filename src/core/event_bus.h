#pragma once

#include "mahjong.pb.h"

#include <QObject>
#include <QString>

// The application-wide signals: Session emits them after storing what it keeps of each
// notice; screens subscribe while they are shown. Delivery is immediate, in subscription order.
class EventBus : public QObject {
    Q_OBJECT
public:
    explicit EventBus(QObject* parent = nullptr);
    ~EventBus() override;

    static EventBus& instance();

Q_SIGNALS:
    void logged_in(quint64 user_id);
    void resumed(const QString& room_id);
    // room is null when the room is gone; else the session's record of the notice, valid
    // until the next room record arrives.
    void room_updated(const mahjong::RoomInfo* room);
    void table_events(const google::protobuf::RepeatedPtrField<mahjong::TableEvent>& events);
    void round_settled(const mahjong::NtfRoundSettle& ntf);
    void match_settled(const mahjong::NtfMatchSettle& ntf);
    void dismiss_progress(const mahjong::NtfDismissProgress& ntf);
    void emote(const mahjong::NtfEmote& ntf);
    void wallet_changed(const mahjong::NtfWalletChanged& ntf);
    // kind is "info", "warn" or "ok".
    void toast(const QString& text, const QString& kind);
};

#pragma once

#include "core/room_brief.h"
#include "mahjong.pb.h"
#include "stage/control.h"

#include <QColor>
#include <QString>

class Button;

// One room of the room list as a card of three lines: lock, title, number and status; the
// game and the rules; the seats, the players and the way in. Made from one room record and
// never changed after: a room that changes gets a new row.
class RoomRow : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::ROOM_ROW };
    [[nodiscard]] int type() const override { return Type; }

    static inline const QColor COL_WAIT{0x3c, 0xb3, 0x71};  // status of a waiting room
    static inline const QColor COL_FULL{0x6b, 0x7a, 0x74};  // status of a full room
    static inline const QColor COL_PLAY{0xe0, 0x86, 0x2f};  // status of a room in play
    static inline const QString LOCK_PATH = QStringLiteral("assets/icons/lock.svg");
    static inline const QString KEY_LOCK_PATH = QStringLiteral("assets/icons/lock_dark.svg");  // on the gold key
    static constexpr qreal MIN_WIDTH = 360;

    RoomRow(const mahjong::RoomInfo& room, const QString& game_name, QGraphicsItem* parent = nullptr);

    [[nodiscard]] static QColor status_color(RoomBrief::Status status);

    [[nodiscard]] QString room_id() const { return _room_id; }
    [[nodiscard]] bool locked() const { return _locked; }
    [[nodiscard]] bool joinable() const { return _join != nullptr; }
    // "加入", on joinable rows only.
    [[nodiscard]] Button* join_button() const { return _join; }

Q_SIGNALS:
    void join_pressed(RoomRow* row);

private:
    void build(const mahjong::RoomInfo& room, const QString& game_name);

    QString _room_id;
    bool _locked = false;
    Button* _join = nullptr;
};

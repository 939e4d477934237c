#pragma once

#include "stage/control.h"

#include <QString>
#include <QVariantMap>

#include <array>

// The sheet on which a new room is set up: players, rounds, time-out, base stake, discarder
// penalty, title and password, with the summary and the amount the room will freeze. Hidden
// until opened; creates the room through RoomActions and reports it with created().
class CreateRoomDialog : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::CREATE_ROOM_DIALOG };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr std::array<int, 3> ROUNDS{1, 4, 8};
    static constexpr std::array<int, 4> TIMEOUTS{10, 15, 20, 30};

    explicit CreateRoomDialog(QGraphicsItem* parent = nullptr);
    ~CreateRoomDialog() override;

    // args: "game_id" (QString), "counts" (QList<int> or QVariantList; empty = 2, 3, 4),
    // "tiers" (QList<qint64> or QVariantList of micro-U), "base" (micro-U, above 0 fixes it),
    // "tier" (the base's tier index, -1 for none), "round_cap" (at least 1; absent = 24).
    void open(const QVariantMap& args);
    // Hides the dialog; a create already sent is still seen through.
    void close();
    // Automation: the player count (the first offered when not offered) and a password.
    void preset(int players, const QString& password);
    // Checks the title and password, then creates the room.
    void confirm();

    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] bool is_open() const { return isVisible(); }

Q_SIGNALS:
    // Once per successful create, after the dialog has hidden itself.
    void created(const QString& room_id);

private:
    bool _busy = false;
};

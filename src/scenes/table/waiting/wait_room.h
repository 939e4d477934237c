#pragma once

#include "mahjong.pb.h"
#include "stage/control.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class BoxContainer;
class Button;
class Label;
class SeatSpot;
class TableArt;
class TextureRect;

// The table screen's overlay while its room waits to start ("WaitRoot"): the room's title,
// tags and number, the seats round a drawn table, how far the room is from starting, and
// the buttons to leave, invite, get ready and (for the owner of a friend room) dismiss. It
// sends its own ready and leave requests; play starts by itself on the server's word.
class WaitRoom : public Control {
    Q_OBJECT
public:
    static inline const QString NAME = QStringLiteral("WaitRoot");
    static constexpr qint64 READOUT_MS = 500;
    static constexpr qint64 QUICK_READY_MS = 20000;
    static inline const QString LOCK_PATH = QStringLiteral("assets/icons/lock.svg");
    static inline const QString RULE_TEXT =
        QStringLiteral("所有人都准备后自动开局 · 准备时按底注冻结一份，整场结束按输赢结算");

    explicit WaitRoom(QGraphicsItem* parent = nullptr);
    ~WaitRoom() override;

    // Brings everything up to date with the room; the table screen calls it at every room
    // update while the room waits.
    void render(const mahjong::RoomInfo& room);
    // Asks the server to flip my ready flag.
    QCoro::Task<> toggle_ready();

    // My record in the room; none when I am not in it.
    [[nodiscard]] static std::optional<mahjong::PlayerBrief> me_in(const mahjong::RoomInfo* room);
    [[nodiscard]] static std::optional<mahjong::PlayerBrief> player_at(const mahjong::RoomInfo* room, int seat);
    // Where seat r (relative to mine) stands on the oval of a room of n seats.
    [[nodiscard]] static double seat_angle(int relative, int seat_count);
    // "来打…！房号 …" for the clipboard.
    [[nodiscard]] static QString invite_text(const mahjong::RoomInfo& room, const QString& game_name);

    [[nodiscard]] const mahjong::RoomInfo* room() const { return _room ? &*_room : nullptr; }
    [[nodiscard]] int tier() const { return _tier; }
    [[nodiscard]] int tier_idx() const { return _tier_idx; }
    [[nodiscard]] TableArt* table_art() const { return _art; }
    [[nodiscard]] QList<SeatSpot*> seat_spots() const { return _spots; }
    [[nodiscard]] Button* ready_button() const { return _ready; }
    [[nodiscard]] Button* leave_button() const { return _leave; }
    [[nodiscard]] Button* invite_button() const { return _invite; }
    [[nodiscard]] Button* dismiss_button() const { return _dismiss; }
    [[nodiscard]] Button* copy_button() const { return _copy; }
    [[nodiscard]] Label* count_label() const { return _count; }
    [[nodiscard]] Label* state_label() const { return _state; }
    [[nodiscard]] Label* sub_label() const { return _sub; }
    [[nodiscard]] Label* hint_label() const { return _hint; }
    [[nodiscard]] QStringList tag_texts() const;

Q_SIGNALS:
    // The owner pressed dismiss; the table screen asks and votes.
    void dismiss_requested();
    // The server let me leave; the session's room is already gone.
    void left();

private:
    void build();
    void build_header(BoxContainer* main);
    void build_buttons(BoxContainer* main);
    void style_ready();
    void fill_tags(const mahjong::RoomInfo& room);
    void add_tag(const QString& text, const QColor& color, const QColor& fill, const QColor& border);
    void rebuild_seats(const mahjong::RoomInfo& room, bool first);
    void place_seats();
    void place_later();
    void auto_ready(const mahjong::RoomInfo& room);
    void update_readout();
    void tick();
    void copy_room_id();
    void copy_invite();
    QCoro::Task<> leave_room();
    void fit_title();
    [[nodiscard]] bool tier_room() const { return _tier >= 0; }
    [[nodiscard]] bool i_am_ready() const;

    std::optional<mahjong::RoomInfo> _room;
    QString _printed_room;
    int _tier = -1;
    int _tier_idx = -1;
    qint64 _wait_since = 0;
    QHash<int, quint64> _prev_uids;
    bool _was_full = false;
    bool _place_queued = false;
    QString _title_text;

    TextureRect* _lock = nullptr;
    Label* _title = nullptr;
    Label* _room_id = nullptr;
    BoxContainer* _tags = nullptr;
    TableArt* _art = nullptr;
    BoxContainer* _readout = nullptr;
    Label* _count = nullptr;
    Label* _state = nullptr;
    Label* _sub = nullptr;
    Label* _hint = nullptr;
    Button* _copy = nullptr;
    Button* _leave = nullptr;
    Button* _invite = nullptr;
    Button* _ready = nullptr;
    Button* _dismiss = nullptr;
    QList<SeatSpot*> _spots;
};

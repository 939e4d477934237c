#pragma once

#include "core/match_tier.h"
#include "core/session_cache.h"
#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class BoxContainer;
class Button;
class CreateRoomDialog;
class FriendBar;
class Keypad;
class Label;
class PanelContainer;
class ScrollBox;
class Stage;
class TierCard;

// Between the hall and the rooms: one card per stake tier of the chosen game with its entry
// amount and room counts, the balance, and the friend bar to create a friend room or join one
// by its number. A card leads to the tier's room list; being in a room leads to the table.
class GameLobbyScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/lobby/game_lobby");
    static inline const QString HALL_PATH = QStringLiteral("scenes/lobby/hall");
    static inline const QString ROOM_LIST_PATH = QStringLiteral("scenes/lobby/room_list");
    static inline const QString TABLE_PATH = QStringLiteral("scenes/table/table");
    static constexpr double ROOM_REFRESH_SEC = 5.0;
    static inline const QList<qint64> FALLBACK_BASE_TIERS = SessionCache::FALLBACK_BASE_TIERS;
    static constexpr int FALLBACK_ROUND_CAP = SessionCache::DEFAULT_ROUND_CAP_MULT;
    static constexpr int STD_ROUNDS = MatchTier::STD_ROUNDS;
    // How long the automation lets the lobby settle before it acts.
    static constexpr double AUTO_DELAY = 2.2;

    // Rooms and seated players at one base stake.
    struct Count {
        int rooms = 0;
        int players = 0;
    };

    explicit GameLobbyScene(QGraphicsItem* parent = nullptr);
    ~GameLobbyScene() override;

    // The back key: a password pad, the keypad, the create dialog, in that order.
    bool go_back() override;

    // The room counts, unless a fetch is still out.
    QCoro::Task<> fetch_counts();
    void open_room_list(int index, const QString& mode = {});
    void open_create();
    void open_keypad();
    void apply_layout();

    [[nodiscard]] const QList<qint64>& tiers() const { return _tiers; }
    [[nodiscard]] int round_cap() const { return _mult; }
    [[nodiscard]] const QList<TierCard*>& cards() const { return _cards; }
    [[nodiscard]] FriendBar* friend_bar() const { return _friend_bar; }
    [[nodiscard]] Keypad* keypad() const { return _keypad; }
    [[nodiscard]] CreateRoomDialog* dialog() const { return _dialog; }
    [[nodiscard]] bool fetching() const { return _fetching; }
    [[nodiscard]] qint64 entry_of(qint64 base) const { return base * _mult * STD_ROUNDS; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void build();
    void start();
    QCoro::Task<> request_wallet_config();
    QCoro::Task<> refresh_loop();
    QCoro::Task<> join_by_number(QString code);
    QCoro::Task<> run_automation();
    void build_cards();
    void refresh_cards();
    void refresh_balance();
    void dock_friend_bar(bool in_cell);
    void place_title();
    void enter_table();
    [[nodiscard]] bool portrait() const;
    [[nodiscard]] Stage* stage() const;

    QString _game_id;
    int _mult = FALLBACK_ROUND_CAP;
    QList<qint64> _tiers;
    QHash<qint64, Count> _counts;
    bool _fetching = false;
    QPointer<Stage> _stage;

    BoxContainer* _margin = nullptr;
    BoxContainer* _top = nullptr;
    Button* _back = nullptr;
    PanelContainer* _title_plate = nullptr;
    Label* _title = nullptr;
    Button* _balance = nullptr;
    ScrollBox* _scroll = nullptr;
    BoxContainer* _body = nullptr;
    Control* _grid = nullptr;
    QList<TierCard*> _cards;
    FriendBar* _friend_bar = nullptr;
    Keypad* _keypad = nullptr;
    CreateRoomDialog* _dialog = nullptr;
};

#pragma once

#include "mahjong.pb.h"
#include "ui/screens/screen.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class BindAccountDialog;
class HallBanner;
class HallDock;
class SettingsOverlay;
class WalletCard;
class BoxContainer;
class Button;
class CardGrid;
class Label;
class NickLabel;
class PanelContainer;
class ScrollBox;
class Stage;
class TextureRect;

// The home screen after signing in: the player's header, the banner strip, the games the
// server offers as cards, the dock with the wallet card and the settings, and the way on to a
// game's lobby or to the table of the room the player is in.
class HallScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/lobby/hall");
    static inline const QString GAME_LOBBY_PATH = QStringLiteral("scenes/lobby/game_lobby");
    static inline const QString TABLE_PATH = QStringLiteral("scenes/table/table");
    static inline const QString CROWN_PATH = QStringLiteral(":/assets/icons/crown.svg");
    static inline const QString WALLET_PATH = QStringLiteral("scenes/wallet/wallet_shell");
    static inline const QString RECORDS_PATH = QStringLiteral("scenes/record/record_list");
    static inline const QString LOGIN_PATH = QStringLiteral("scenes/boot/boot");
    static constexpr double BANNER_SEC = 5.0;
    // How long the automation waits for the hall to settle before it acts.
    static constexpr double AUTO_DELAY = 2.2;

    explicit HallScene(QGraphicsItem* parent = nullptr);
    ~HallScene() override;

    // Puts the binding dialog over the hall; its success is told with a toast.
    BindAccountDialog* open_bind_dialog();

    // Draws a game list: from the cache (no banners) or from a reply with its banners.
    void draw_list(const QList<mahjong::GameInfo>& games, const QStringList& banners = {});
    void draw_profile();
    // The layout by the window's shape; runs by itself when the window is resized.
    void apply_layout();

    // Takes a reply's banner addresses: from the cache when it holds the same list, else
    // fetched once for the process.
    void take_banners(const QStringList& urls);
    void open_wallet();
    void enter_wallet(const QString& page);
    void open_settings();
    QCoro::Task<> sign_out();
    // The back key: the binding dialog, the wallet card, the settings, in that order.
    bool go_back() override;

    [[nodiscard]] CardGrid* games() const { return _games; }
    [[nodiscard]] HallBanner* banner() const { return _banner; }
    [[nodiscard]] WalletCard* wallet_card() const { return _wallet; }
    [[nodiscard]] SettingsOverlay* settings() const { return _settings; }
    [[nodiscard]] HallDock* dock() const { return _dock; }
    [[nodiscard]] const QByteArray& games_sig() const { return _games_sig; }

    QCoro::Task<> request_profile();
    QCoro::Task<> request_game_list();


protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void build();
    void build_panels();
    void start();
    void start_banners(const QList<QImage>& images, bool fade);
    QCoro::Task<> fetch_banners(QStringList urls);
    QCoro::Task<> rotate_banners();
    void toggle_sound(bool on);
    QCoro::Task<> run_automation();
    QCoro::Task<> send_gm(QStringList words);
    QCoro::Task<> run_start();
    void refresh_balance();
    void choose_game(const QString& game_id, const QString& name, const QList<int>& player_counts);
    void enter_table_if_in_room();
    void show_list_failure(const QString& text);
    [[nodiscard]] Stage* stage() const;

    QByteArray _games_sig;
    QPointer<Stage> _stage;
    bool _started = false;

    BoxContainer* _margin = nullptr;
    BoxContainer* _box = nullptr;
    BoxContainer* _top = nullptr;
    PanelContainer* _avatar = nullptr;
    Label* _avatar_text = nullptr;
    TextureRect* _crown = nullptr;
    NickLabel* _nick = nullptr;
    Control* _top_spring = nullptr;
    Button* _balance = nullptr;
    ScrollBox* _scroll = nullptr;
    CardGrid* _games = nullptr;
    Label* _tip = nullptr;
    Button* _retry = nullptr;
    HallBanner* _banner = nullptr;
    bool _banners_taken = false;
    WalletCard* _wallet = nullptr;
    SettingsOverlay* _settings = nullptr;
    HallDock* _dock = nullptr;
    Button* _record_btn = nullptr;
    Button* _settings_btn = nullptr;
    Button* _logout_btn = nullptr;
};

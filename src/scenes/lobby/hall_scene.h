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
class BoxContainer;
class Button;
class CardGrid;
class Label;
class NickLabel;
class PanelContainer;
class ScrollBox;
class Stage;
class TextureRect;

// The home screen after signing in: the player's header, the games the server offers as
// cards, and the way on to a game's lobby or to the table of the room the player is in.
class HallScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/lobby/hall");
    static inline const QString GAME_LOBBY_PATH = QStringLiteral("scenes/lobby/game_lobby");
    static inline const QString TABLE_PATH = QStringLiteral("scenes/table/table");
    static inline const QString CROWN_PATH = QStringLiteral(":/assets/icons/crown.svg");

    explicit HallScene(QGraphicsItem* parent = nullptr);
    ~HallScene() override;

    // Puts the binding dialog over the hall; its success is told with a toast.
    BindAccountDialog* open_bind_dialog();

    // Draws a game list: from the cache (no banners) or from a reply with its banners.
    void draw_list(const QList<mahjong::GameInfo>& games, const QStringList& banners = {});
    void draw_profile();
    // The layout by the window's shape; runs by itself when the window is resized.
    void apply_layout();

    [[nodiscard]] CardGrid* games() const { return _games; }
    [[nodiscard]] const QByteArray& games_sig() const { return _games_sig; }

    QCoro::Task<> request_profile();
    QCoro::Task<> request_game_list();


protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void build();
    void start();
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
};

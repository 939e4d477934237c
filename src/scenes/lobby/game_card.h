#pragma once

#include "mahjong.pb.h"
#include "stage/control.h"
#include "stage/motion.h"

#include <QList>
#include <QPointer>
#include <QString>

class Button;
class BoxContainer;
class Label;
class PanelContainer;
class QVariantAnimation;
class TextureRect;

// One game of the hall's grid: name, players now, description, icon, the two ways in, and a
// badge while the game is closed. Choosing an open card emits `chosen`.
class GameCard : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::GAME_CARD };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF MIN_SIZE{380, 150};
    static constexpr int COVER_MIN_HEIGHT = 300;
    static constexpr int COVER_HEIGHT = 100;
    static inline const QString COVER_GAME = QStringLiteral("wenshan_fanji");
    static inline const QString COVER_PATH = QStringLiteral(":/assets/lobby/cover.svg");
    static constexpr int SHADOW = 12;
    static constexpr int SHADOW_HOVER = 16;

    explicit GameCard(QGraphicsItem* parent = nullptr);

    // Fills the card; called once, right after the card is put in the grid.
    void setup(const mahjong::GameInfo& g);

    QString game_id;
    QString game_name;
    QList<int> player_counts;
    [[nodiscard]] bool enabled() const { return _enabled; }
    [[nodiscard]] int shadow_size() const;

Q_SIGNALS:
    void chosen(const QString& game_id, const QString& name, const QList<int>& player_counts);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void choose();
    void set_shadow(int size);
    void tween_shadow(int to, const MotionSpec& motion);
    void place_badge();

    bool _enabled = false;
    PanelContainer* _body;
    BoxContainer* _desc_box;
    Label* _name;
    Label* _online;
    Label* _desc;
    TextureRect* _icon;
    BoxContainer* _counts;
    PanelContainer* _badge;
    Button* _enter;
    QPointer<QVariantAnimation> _shadow_tween;
};

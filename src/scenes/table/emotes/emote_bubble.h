#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QPointF>
#include <QString>

// The speech bubble of an everyday emote: a rounded ivory square with a soft shadow, the
// emote's picture in it and a tail pointing at the seat it speaks for. It ignores the pointer.
class EmoteBubble : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::EMOTE_BUBBLE };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal RADIUS = 18;
    static constexpr qreal PICTURE = 64;
    static constexpr QPointF PICTURE_AT{6, 4};
    static constexpr qreal TAIL_BASE = 14;
    static constexpr qreal TAIL_LENGTH = 10;
    static inline const QColor FILL{0xff, 0xfd, 0xf6};

    EmoteBubble(const QString& picture, qreal side, QGraphicsItem* parent = nullptr);

    // Points the tail at `target`, in the bubble's own coordinates.
    void point_at(const QPointF& target);
    // The tail's tip and the middle of its base, in the bubble's own coordinates.
    [[nodiscard]] QPointF tail_tip() const { return _tip; }
    [[nodiscard]] QPointF tail_base() const { return _base; }
    [[nodiscard]] QString picture() const { return _picture; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    [[nodiscard]] QRectF body() const { return {0, 0, _side, _side}; }

    QString _picture;
    qreal _side;
    QPointF _tip;
    QPointF _base;
    QPointF _dir{0, 1};
    PaintCache _cache;
};

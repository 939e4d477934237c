#pragma once

#include "stage/control.h"

#include <QColor>

#include <memory>

// The fan of rays behind a claim's character: the rays picture turning and growing about its
// centre. A smooth rotation of a picture this large costs more than the rest of the board, so
// it is blitted from pictures turned once: sixteen rays alike bring the same picture back
// every SPAN degrees, and each ray is its own mirror image, so the pictures of STEPS / 2 + 1
// angles of the span, each only the upper half of the fan (its lower half is the upper one
// turned half round), give every angle by mirrored blits. The pictures are made as each angle
// is first needed, shared by every sprite of the same tint and size, and freed KEEP_SEC after
// the last of them, so that an effect soon after (the next claim of a kind) finds them made.
// Together they stay within CAP_BYTES: a set kept past its sprites gives way first, then a new
// set takes fewer angles, then smaller pictures scaled up.
class RaysSprite : public Control {
public:
    enum { Type = ItemType::FX_RAYS };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal SPAN = 22.5;  // degrees between two rays
    static constexpr int STEPS = 24;     // angles a span is drawn at
    static constexpr qsizetype CAP_BYTES = qsizetype(16) << 20;
    static constexpr double KEEP_SEC = 1.5;

    // side: the square's side; grown: the scale the rays grow to, which the pictures are
    // made for.
    RaysSprite(qreal side, const QColor& tint, qreal grown, QGraphicsItem* parent);
    ~RaysSprite() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The bytes the pictures of every live or kept set hold.
    [[nodiscard]] static qsizetype picture_bytes();
    // Frees the sets kept past their last sprite now.
    static void drop_kept();
    // How many angles of a span its pictures are made for; 0 before it is first drawn.
    [[nodiscard]] int angles() const;

    // Fewer angles or smaller pictures than the defaults, for the bench to compare; res
    // scales the pictures' side against the device's.
    struct Tuning {
        int steps = STEPS;
        qreal res = 1.0;
        qsizetype cap_bytes = CAP_BYTES;
    };
    static void set_tuning(const Tuning& tuning);

    struct Pictures;

private:
    QColor _tint;
    qreal _grown;
    std::shared_ptr<Pictures> _pictures;
};

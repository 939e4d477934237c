#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"
#include "stage/text_draw.h"

#include <optional>

// Text with outline and shadow over an optional themed box (variants TitleLabel,
// SubtleLabel and Chip dress it).
class Label : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::LABEL };
    [[nodiscard]] int type() const override { return Type; }

    explicit Label(const QString& text = {}, QGraphicsItem* parent = nullptr);

    void set_text(const QString& text);
    [[nodiscard]] QString text() const { return _text; }
    void set_alignment(Qt::Alignment align);
    [[nodiscard]] Qt::Alignment alignment() const { return _align; }
    // Breaks the text into lines no wider than this (0: only at line feeds).
    void set_wrap_width(qreal width);

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("Label"); }
    [[nodiscard]] TextLook look() const;
    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;
    void on_theme_changed() override;

private:
    // What the theme and the text give, worked out once per change: paints and the scene's
    // bounds queries read it.
    struct Drawn {
        StyleBox box;
        QFont font;
        TextLook look;
        QStringList lines;
        QMarginsF reach;  // past the rect: outline, shadow, the box's own shadow
    };
    const Drawn& drawn() const;
    void changed();

    QString _text;
    Qt::Alignment _align = Qt::AlignLeft | Qt::AlignVCenter;
    qreal _wrap_width = 0;
    mutable std::optional<Drawn> _drawn;
    mutable TextDraw::Measure _measure;
    PaintCache _cache;
};

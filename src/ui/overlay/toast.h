#pragma once

#include "stage/control.h"

#include <QStringList>

// One notice of the toast stack: a dark pill with a dot and a border in its kind's colour.
// Ignores the pointer.
class Toast : public Control {
    Q_OBJECT
public:
    static constexpr int FONT_SIZE = 16;
    static constexpr qreal WRAP_WIDTH = 320;
    static constexpr qreal DOT = 8;
    static constexpr qreal SPACING = 10;

    Toast(const QString& text, const QString& kind, QGraphicsItem* parent = nullptr);

    // "ok" green, "warn" red, any other gold.
    [[nodiscard]] static QColor kind_color(const QString& kind);

    [[nodiscard]] QString text() const { return _text; }
    [[nodiscard]] QColor color() const { return _color; }
    [[nodiscard]] QStringList lines() const { return _lines; }
    [[nodiscard]] QFont font() const;
    [[nodiscard]] StyleBox panel_style() const;

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;

private:
    QString _text;
    QColor _color;
    QStringList _lines;
    QSizeF _text_size;
};

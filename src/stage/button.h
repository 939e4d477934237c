#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"
#include "stage/text_draw.h"

// A themed push button, optionally a toggle, with the states normal, hover,
// pressed, hover-pressed (a toggle that is on, under the pointer), disabled, and
// a focus ring drawn over them when focused from the keyboard.
class Button : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::BUTTON };
    [[nodiscard]] int type() const override { return Type; }

    enum class DrawState { NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED };

    explicit Button(const QString& text = {}, QGraphicsItem* parent = nullptr);

    void set_text(const QString& text);
    [[nodiscard]] QString text() const { return _text; }
    // An icon by asset path, left of the text.
    void set_icon(const QString& path);
    void set_disabled(bool on);
    [[nodiscard]] bool is_disabled() const { return _disabled; }
    void set_toggle_mode(bool on) { _toggle_mode = on; }
    [[nodiscard]] bool toggle_mode() const { return _toggle_mode; }
    // The on state of a toggle.
    void set_pressed(bool on);
    [[nodiscard]] bool is_pressed() const { return _on; }
    void set_focusable(bool on);

    // Shows a state and, over it, the focus ring whatever the pointer and the focus
    // do: for galleries of a theme, where every state is on screen at once.
    void set_preview(std::optional<DrawState> state, bool focus_ring = false);

    [[nodiscard]] DrawState draw_state() const;
    [[nodiscard]] bool focus_shown() const { return _preview_focus || (hasFocus() && _focus_visible); }
    [[nodiscard]] StyleBox current_style() const;
    [[nodiscard]] QColor current_text_color() const;

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("Button"); }
    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void button_down();
    void button_up();
    void clicked();
    void toggled(bool on);

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;
    void on_theme_changed() override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void activate();
    // The look and layout of one state, worked out once while the state lasts.
    struct Drawn {
        size_t state = 0;
        StyleBox box;
        StyleBox focus;
        QFont font;
        TextLook look;
        QStringList lines;
        QRectF icon_rect;
        QRectF text_rect;
    };
    const Drawn& drawn(size_t state) const;
    void changed();
    [[nodiscard]] QString icon_path() const;
    [[nodiscard]] QSizeF icon_size() const;

    QString _text;
    QString _icon;
    bool _disabled = false;
    bool _toggle_mode = false;
    bool _on = false;
    bool _hovered = false;
    bool _held = false;
    bool _held_inside = false;
    bool _focus_visible = false;
    bool _focusable = true;
    std::optional<DrawState> _preview;
    bool _preview_focus = false;
    // How far the states' shadows and the outline reach past the rect, looked up once per look.
    mutable std::optional<QMarginsF> _reach;
    mutable std::optional<Drawn> _drawn;
    mutable TextDraw::Measure _measure;
    PaintCache _cache;
};

#pragma once

#include "stage/item_types.h"
#include "stage/style_box.h"
#include "stage/theme.h"

#include <QGraphicsWidget>
#include <QMetaObject>

#include <memory>
#include <optional>
#include <vector>

// The base of every stage control: a layout-aware item with a pivot, a modulate
// (opacity and tint for itself and everything under it), a mouse filter and a
// themed look taken by kind and variant.
class Control : public QGraphicsWidget {
    Q_OBJECT
public:
    enum { Type = ItemType::CONTROL };
    [[nodiscard]] int type() const override { return Type; }

    // STOP takes presses; PASS sees them and lets them on to what lies below (its
    // children, drawn above it, still take their own); IGNORE never sees them.
    enum class MouseFilter { STOP, PASS, IGNORE };

    explicit Control(QGraphicsItem* parent = nullptr);
    ~Control() override;

    // The point that scaling and rotation turn about, in the control's own coordinates.
    void set_pivot(const QPointF& p) { setTransformOriginPoint(p); }
    [[nodiscard]] QPointF pivot() const { return transformOriginPoint(); }

    // Alpha becomes the opacity (inherited by children), red/green/blue tint what
    // this control and its descendants paint.
    void set_modulate(const QColor& c);
    [[nodiscard]] QColor modulate() const { return _modulate; }
    [[nodiscard]] QColor effective_tint() const;

    void set_mouse_filter(MouseFilter filter);
    [[nodiscard]] MouseFilter mouse_filter() const { return _filter; }

    // Keeps the control at its parent's full size.
    void set_fill_parent(bool on);

    // The theme of this control and of everything under it that has none of its own.
    void set_theme(std::shared_ptr<const Theme> theme);
    [[nodiscard]] std::shared_ptr<const Theme> theme() const;
    void set_variant(const QString& variant);
    [[nodiscard]] QString variant() const { return _variant; }
    // The kind of control its theme items are filed under.
    [[nodiscard]] virtual QString theme_kind() const { return QStringLiteral("Control"); }

    // Per-control items that win over the theme.
    void add_style_override(const QString& name, const StyleBox& box);
    void add_color_override(const QString& name, const QColor& c);
    void add_font_override(const ThemeFont& font);
    void add_font_size_override(int size);
    void add_constant_override(const QString& name, int value);
    void add_icon_override(const QString& name, const QString& path);
    void clear_style_override(const QString& name);
    [[nodiscard]] std::optional<QColor> color_override(const QString& name) const;
    void clear_color_override(const QString& name);

    // Item lookups: override; then in the control's theme the variant, the variant's
    // base, the control's kind; then the same in the default theme; then the
    // fallback; else a visible placeholder and one warning.
    [[nodiscard]] StyleBox theme_style(const QString& name, const std::optional<StyleBox>& fallback = {}) const;
    [[nodiscard]] QColor theme_color(const QString& name, const std::optional<QColor>& fallback = {}) const;
    [[nodiscard]] int theme_constant(const QString& name, const std::optional<int>& fallback = {}) const;
    // The icon's asset path, "" when there is none (icons are optional).
    [[nodiscard]] QString theme_icon(const QString& name) const;
    // "font" at "font_size", falling back on the theme's defaults, then the application's.
    [[nodiscard]] QFont theme_font() const;

    [[nodiscard]] static StyleBox placeholder_style();
    [[nodiscard]] static QColor placeholder_color() { return {0xff, 0x00, 0xff}; }

Q_SIGNALS:
    void mouse_entered();
    void mouse_exited();
    // A press that a PASS control saw on its way below.
    void pressed_through(QPointF pos);
    void theme_changed();

protected:
    // Called when the theme, the variant or an override may have changed the look.
    virtual void on_theme_changed();
    void paint_style(QPainter* painter, const StyleBox& box, const QRectF& rect) const {
        box.paint(painter, rect, effective_tint());
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void propagate_theme_changed();
    void follow_parent();
    struct Search {
        std::shared_ptr<const Theme> theme;
        QStringList types;
    };
    // The themes to search, nearest first, each with the kinds to look under.
    [[nodiscard]] std::vector<Search> search_order() const;
    [[nodiscard]] QStringList type_chain(const Theme& theme) const;
    void warn_missing(const QString& what) const;

    QColor _modulate{Qt::white};
    MouseFilter _filter = MouseFilter::STOP;
    bool _fill_parent = false;
    QMetaObject::Connection _parent_link;
    std::shared_ptr<const Theme> _theme;
    QString _variant;
    ThemeType _overrides;
};

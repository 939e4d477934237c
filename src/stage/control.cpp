/*
 * Gives controls their tint, mouse handling, parent-filling geometry and themed look. Tint and
 * theme are not copied into children: effective_tint() and theme() walk up the parents on every
 * call, so a change walks down just to notify descendants. Changes of theme, variant or override
 * end in on_theme_changed(), the hook where a subclass drops what it derived from the look.
 * Lookups try the control's overrides, then the themes and kinds listed by search_order().
 */
#include "stage/control.h"

#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>

namespace {

// Each missing item is reported once per process, however often it is painted.
bool first_report(const QString& key) {
    static QSet<QString> seen;
    if (seen.contains(key)) return false;
    seen.insert(key);
    return true;
}

template <typename V>
std::optional<V> find_in(const std::map<QString, V>& m, const QString& name) {
    const auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

}  // namespace

Control::Control(QGraphicsItem* parent) : QGraphicsWidget(parent) {
    // Goes through the setter because the member's default alone would not switch on hover events
    // in Qt.
    set_mouse_filter(MouseFilter::STOP);
    // In a box a control keeps the size it asks for; a screen that wants one to
    // stretch says so with its own size policy and stretch factor.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

Control::~Control() = default;

void Control::set_modulate(const QColor& c) {
    _modulate = c;
    setOpacity(c.alphaF());
    update();
    // Descendants paint with the tint too.
    QList<QGraphicsItem*> stack = childItems();
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeLast();
        item->update();
        // Plain items are walked through as well, since controls may lie beneath them.
        stack += item->childItems();
    }
}

QColor Control::effective_tint() const {
    qreal r = 1, g = 1, b = 1;
    for (const QGraphicsItem* item = this; item; item = item->parentItem()) {
        // A plain item yields null here and is skipped, but the walk goes on above it.
        if (const auto* c = qobject_cast<const Control*>(item->toGraphicsObject())) {
            r *= c->_modulate.redF();
            g *= c->_modulate.greenF();
            b *= c->_modulate.blueF();
        }
    }
    // Alpha stays 1 because set_modulate() already gave it to the item opacity, which Qt passes
    // down; including it would fade twice. The colours multiply: red 0.5 under a parent's red 0.5
    // gives 0.25.
    return QColor::fromRgbF(r, g, b, 1.0);
}

void Control::set_mouse_filter(MouseFilter filter) {
    _filter = filter;
    // With no accepted buttons Qt does not offer presses to the item, so mousePressEvent() has no
    // IGNORE case.
    setAcceptedMouseButtons(filter == MouseFilter::IGNORE ? Qt::NoButton : Qt::AllButtons);
    setAcceptHoverEvents(filter != MouseFilter::IGNORE);
}

void Control::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (_filter == MouseFilter::PASS) {
        Q_EMIT pressed_through(event->pos());
        // An ignored press goes on to the item below, and this control does not become the grabber
        // for it.
        event->ignore();
        return;
    }
    event->accept();
}

void Control::hoverEnterEvent(QGraphicsSceneHoverEvent*) { Q_EMIT mouse_entered(); }
void Control::hoverLeaveEvent(QGraphicsSceneHoverEvent*) { Q_EMIT mouse_exited(); }

void Control::set_fill_parent(bool on) {
    _fill_parent = on;
    follow_parent();
}

void Control::follow_parent() {
    // Cuts the link to the former parent first; otherwise its resizes would still set this
    // control's geometry.
    disconnect(_parent_link);
    if (!_fill_parent) return;
    auto* parent = parentWidget();
    // No parent, or one that is not a widget, leaves the geometry as it was.
    if (!parent) return;
    _parent_link = connect(parent, &QGraphicsWidget::geometryChanged, this,
                           [this, parent] { setGeometry(QRectF(QPointF(), parent->size())); });
    // The connection reports later changes only, so the present size is applied at once.
    setGeometry(QRectF(QPointF(), parent->size()));
}

QVariant Control::itemChange(GraphicsItemChange change, const QVariant& value) {
    // This notice comes after the switch, so walks up the parents already find the new one. A
    // control with its own theme is unaffected by the move.
    if (change == ItemParentHasChanged) {
        follow_parent();
        if (!_theme) propagate_theme_changed();
    }
    return QGraphicsWidget::itemChange(change, value);
}

void Control::set_theme(std::shared_ptr<const Theme> theme) {
    _theme = std::move(theme);
    propagate_theme_changed();
}

std::shared_ptr<const Theme> Control::theme() const {
    for (const QGraphicsItem* item = this; item; item = item->parentItem()) {
        if (const auto* c = qobject_cast<const Control*>(item->toGraphicsObject()); c && c->_theme) return c->_theme;
    }
    return Theme::global();
}

void Control::set_variant(const QString& variant) {
    if (_variant == variant) return;
    _variant = variant;
    // Variants are not inherited, so the children need no notice.
    on_theme_changed();
}

void Control::propagate_theme_changed() {
    on_theme_changed();
    QList<QGraphicsItem*> stack = childItems();
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeLast();
        if (auto* c = qobject_cast<Control*>(item->toGraphicsObject())) {
            // A descendant with a theme of its own keeps it, and so does its subtree.
            if (c->_theme) continue;
            c->on_theme_changed();
        }
        stack += item->childItems();
    }
}

// An override has to call this, as Button does: the new layout, the repaint and the signal come
// from here.
void Control::on_theme_changed() {
    updateGeometry();
    update();
    Q_EMIT theme_changed();
}

// Overrides hold for this control alone, so the adders and clearers call the hook without going
// down to the children.
void Control::add_style_override(const QString& name, const StyleBox& box) {
    _overrides.styles[name] = box;
    on_theme_changed();
}
void Control::add_color_override(const QString& name, const QColor& c) {
    _overrides.colors[name] = c;
    on_theme_changed();
}
void Control::add_font_override(const ThemeFont& font) {
    // Stored under the fixed names that theme_font() looks up, like the size below.
    _overrides.fonts[QStringLiteral("font")] = font;
    on_theme_changed();
}
void Control::add_font_size_override(int size) {
    _overrides.font_sizes[QStringLiteral("font_size")] = size;
    on_theme_changed();
}
void Control::add_constant_override(const QString& name, int value) {
    _overrides.constants[name] = value;
    on_theme_changed();
}
void Control::add_icon_override(const QString& name, const QString& path) {
    _overrides.icons[name] = path;
    on_theme_changed();
}
void Control::clear_style_override(const QString& name) {
    _overrides.styles.erase(name);
    on_theme_changed();
}
std::optional<QColor> Control::color_override(const QString& name) const { return find_in(_overrides.colors, name); }
void Control::clear_color_override(const QString& name) {
    _overrides.colors.erase(name);
    on_theme_changed();
}

// Lists kinds from special to general, following one level of base. A Button with variant "Big"
// based on "Wide" gives Big, Wide, Button; based on "Button" it gives Big, Button, without a
// repeat. A variant the theme does not know adds nothing.
QStringList Control::type_chain(const Theme& t) const {
    QStringList chain;
    if (!_variant.isEmpty()) {
        if (const ThemeType* v = t.find(_variant)) {
            chain << _variant;
            if (!v->base_type.isEmpty()) chain << v->base_type;
        }
    }
    if (!chain.contains(theme_kind())) chain << theme_kind();
    return chain;
}

std::vector<Control::Search> Control::search_order() const {
    std::vector<Search> order;
    // The shared pointers in the result keep the themes alive while callers read through them.
    const auto own = theme();
    order.push_back({own, type_chain(*own)});
    // A screen's theme need not name every item: the default theme fills the gaps.
    if (auto fallback = Theme::global(); fallback != own) order.push_back({fallback, type_chain(*fallback)});
    // Warns if neither theme knows the variant. first_report() stands last because it records the
    // key, which must happen only when the variant is really missing.
    if (!_variant.isEmpty() && std::none_of(order.begin(), order.end(), [this](const Search& s) {
            return s.types.contains(_variant);
        }) && first_report(QStringLiteral("variant|%1|%2").arg(_variant, theme_kind()))) {
        qWarning("[theme] no variant %s in this theme, drawn as a plain %s", qPrintable(_variant),
                 qPrintable(theme_kind()));
    }
    return order;
}

void Control::warn_missing(const QString& what) const {
    const QString who = _variant.isEmpty() ? theme_kind() : _variant;
    if (first_report(QStringLiteral("item|%1|%2").arg(who, what)))
        qWarning("[theme] %s has no %s, drawn as a placeholder", qPrintable(who), qPrintable(what));
}

StyleBox Control::placeholder_style() {
    StyleBox box = StyleBox::flat(placeholder_color(), 0, QMarginsF(8, 4, 8, 4));
    box.set_border(Qt::black, 2);
    return box;
}

StyleBox Control::theme_style(const QString& name, const std::optional<StyleBox>& fallback) const {
    if (auto o = find_in(_overrides.styles, name)) return *o;
    // One theme is searched through all its kinds before the next, so an item under the plain kind
    // in the nearer theme beats the variant's in the default theme.
    for (const Search& s : search_order())
        for (const QString& type : s.types)
            if (const StyleBox* b = s.theme->style(type, name)) return *b;
    // Passing a fallback marks the item as optional: it also silences the warning.
    if (fallback) return *fallback;
    warn_missing(QStringLiteral("style %1").arg(name));
    return placeholder_style();
}

QColor Control::theme_color(const QString& name, const std::optional<QColor>& fallback) const {
    if (auto o = find_in(_overrides.colors, name)) return *o;
    for (const Search& s : search_order())
        for (const QString& type : s.types)
            if (auto c = s.theme->color(type, name)) return *c;
    if (fallback) return *fallback;
    warn_missing(QStringLiteral("colour %1").arg(name));
    return placeholder_color();
}

int Control::theme_constant(const QString& name, const std::optional<int>& fallback) const {
    // The tests ask whether a value exists, not what it is, so a constant of 0 counts as found.
    if (auto o = find_in(_overrides.constants, name)) return *o;
    for (const Search& s : search_order())
        for (const QString& type : s.types)
            if (auto c = s.theme->constant(type, name)) return *c;
    if (fallback) return *fallback;
    warn_missing(QStringLiteral("constant %1").arg(name));
    return 0;
}

QString Control::theme_icon(const QString& name) const {
    if (auto o = find_in(_overrides.icons, name)) return *o;
    for (const Search& s : search_order())
        for (const QString& type : s.types)
            if (auto c = s.theme->icon(type, name)) return *c;
    // Returns empty without a warning; Button takes that as having no icon.
    return {};
}

QFont Control::theme_font() const {
    const auto order = search_order();
    // Face and size are settled apart, so an overridden size can go with the theme's face.
    std::optional<ThemeFont> face = find_in(_overrides.fonts, QStringLiteral("font"));
    std::optional<int> size = find_in(_overrides.font_sizes, QStringLiteral("font_size"));
    for (const Search& s : order)
        for (const QString& type : s.types) {
            if (!face) face = s.theme->font(type, QStringLiteral("font"));
            if (!size) size = s.theme->font_size(type, QStringLiteral("font_size"));
        }
    // Theme-wide defaults come after the named items of both themes. If the nearer theme has just
    // a default size of 14 and the default theme files 18 under the kind, 18 wins.
    for (const Search& s : order) {
        if (!face) face = s.theme->default_font;
        // A default size of 0 or less counts as unset; with no size at all, 16 pixels are used.
        if (!size && s.theme->default_font_size > 0) size = s.theme->default_font_size;
    }
    const int px = size.value_or(16);
    if (face) return face->at(px);
    QFont f = QGuiApplication::font();
    f.setPixelSize(px);
    return f;
}

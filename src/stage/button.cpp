/*
 * Turns pointer, key and focus events into a few flags, which draw_state() reduces to one state
 * that picks the style box and the text colour. paint() hashes that state with the size, tint and
 * focus; drawn() keeps one layout under the hash, and _cache is handed the same hash for the box,
 * icon and text shapes. Text, icon path and theme are not in the hash, so a change to them has to
 * go through changed(), while a change of flag needs just update(). Mouse and keyboard meet in
 * activate().
 */
#include "stage/button.h"

#include "stage/texture_cache.h"
#include "stage/theme_keys.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

Button::Button(const QString& text, QGraphicsItem* parent) : Control(parent), _text(text) {
    setFocusPolicy(Qt::StrongFocus);
}

void Button::set_text(const QString& text) {
    if (_text == text) return;
    _text = text;
    // The hash in paint() knows nothing of the text: without this the old layout would be found
    // again and drawn.
    changed();
    updateGeometry();
    update();
}

void Button::set_icon(const QString& path) {
    if (_icon == path) return;
    _icon = path;
    changed();
    updateGeometry();
    update();
}

void Button::set_disabled(bool on) {
    if (_disabled == on) return;
    _disabled = on;
    if (on) {
        // Ending the hold here makes the later release return early in mouseReleaseEvent(), so a
        // press cut short by disabling does not end in clicked().
        _held = false;
        if (hasFocus()) clearFocus();
    }
    // Both flags decide, here and in set_focusable(): enabling a button that was made unfocusable
    // leaves it at NoFocus.
    setFocusPolicy(on || !_focusable ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

void Button::set_pressed(bool on) {
    if (_on == on) return;
    _on = on;
    update();
    // Sent after _on is stored, so a slot reads the new is_pressed(). The early return above keeps
    // a slot that sets the same value again from looping.
    Q_EMIT toggled(on);
}

void Button::set_focusable(bool on) {
    _focusable = on;
    setFocusPolicy(on && !_disabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!on && hasFocus()) clearFocus();
}

// Affects the drawing alone; events still change the real flags underneath. An empty state hands
// the look back to them.
void Button::set_preview(std::optional<DrawState> state, bool focus_ring) {
    _preview = state;
    _preview_focus = focus_ring;
    update();
}

Button::DrawState Button::draw_state() const {
    if (_preview) return *_preview;
    if (_disabled) return DrawState::DISABLED;
    // Hover counts while nothing is held; during a press _held_inside decides instead.
    if (!_held && _hovered) return _on ? DrawState::HOVER_PRESSED : DrawState::HOVER;
    // While held, a toggle that is on shows what a release would give: off.
    bool pressing = _on;
    // With _on false, held inside gives PRESSED and dragged outside NORMAL. With _on true it is
    // the reverse: inside NORMAL, outside PRESSED.
    if (_held) pressing = _on ? !_held_inside : _held_inside;
    return pressing ? DrawState::PRESSED : DrawState::NORMAL;
}

StyleBox Button::current_style() const {
    switch (draw_state()) {
        case DrawState::DISABLED:
            return theme_style(ThemeKey::DISABLED);
        case DrawState::HOVER:
            return theme_style(ThemeKey::HOVER);
        case DrawState::PRESSED:
            return theme_style(ThemeKey::PRESSED);
        case DrawState::HOVER_PRESSED:
            // A theme may leave out the hover-pressed box: the pressed one then stands in.
            return theme_style(ThemeKey::HOVER_PRESSED, theme_style(ThemeKey::PRESSED));
        case DrawState::NORMAL:
            break;
    }
    return theme_style(ThemeKey::NORMAL);
}

QColor Button::current_text_color() const {
    // Looked up without a fallback, so a missing FONT_COLOR is warned about, while the state
    // colours quietly fall back on it.
    const QColor base = theme_color(ThemeKey::FONT_COLOR);
    switch (draw_state()) {
        case DrawState::DISABLED:
            return theme_color(ThemeKey::FONT_DISABLED_COLOR, base);
        case DrawState::HOVER:
            return theme_color(ThemeKey::FONT_HOVER_COLOR, base);
        case DrawState::PRESSED:
            return theme_color(ThemeKey::FONT_PRESSED_COLOR, base);
        case DrawState::HOVER_PRESSED:
            return theme_color(ThemeKey::FONT_HOVER_PRESSED_COLOR,
                               theme_color(ThemeKey::FONT_PRESSED_COLOR, base));
        case DrawState::NORMAL:
            break;
    }
    // The focus colour applies in the normal state alone; the others keep their own colour under
    // the ring.
    return focus_shown() ? theme_color(ThemeKey::FONT_FOCUS_COLOR, base) : base;
}

// An icon set on the button wins over the theme's; setting an empty path brings the theme's back.
QString Button::icon_path() const { return _icon.isEmpty() ? theme_icon(QStringLiteral("icon")) : _icon; }

QSizeF Button::icon_size() const {
    const QString path = icon_path();
    if (path.isEmpty()) return {};
    QSizeF s = TextureCache::natural_size(path);
    if (s.isEmpty()) s = QSizeF(24, 24);  // the placeholder's size
    const int max_w = theme_constant(ThemeKey::ICON_MAX_WIDTH, 0);
    // Shrinks in proportion and never enlarges; 0 means no limit. With a limit of 32, a 64x48 icon
    // becomes 32x24.
    if (max_w > 0 && s.width() > max_w) s = QSizeF(max_w, s.height() * max_w / s.width());
    return s;
}

void Button::on_theme_changed() {
    // The scene must hear of it before boundingRect() changes, and dropping _reach is what changes
    // it. The base call comes last, so slots of theme_changed() find the caches already dropped.
    prepareGeometryChange();
    _reach.reset();
    changed();
    Control::on_theme_changed();
}

// Asks for no repaint or new layout itself; callers do that.
void Button::changed() {
    _drawn.reset();
    _cache.invalidate();
}

QSizeF Button::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which != Qt::MinimumSize && which != Qt::PreferredSize) return QGraphicsWidget::sizeHint(which, constraint);
    const QFont font = theme_font();
    const int outline = theme_constant(ThemeKey::OUTLINE_SIZE, 0);
    QSizeF content = _text.isEmpty() ? QSizeF() : _measure.size(_text, font, 0, outline);
    const QSizeF icon = icon_size();
    if (!icon.isEmpty()) {
        // The gap exists only between an icon and a text. A 60x20 text, a 24x24 icon and a gap of
        // 4 give a content of 88x24.
        const qreal gap = _text.isEmpty() ? 0 : theme_constant(ThemeKey::H_SEPARATION, 4);
        content = QSizeF(content.width() + gap + icon.width(), std::max(content.height(), icon.height()));
    }
    // Measured with the normal box whatever the state, so hovering or pressing does not shift the
    // layout around the button.
    return content + theme_style(ThemeKey::NORMAL).minimum_size();
}

QRectF Button::boundingRect() const {
    // Takes the largest overhang over all states, not the current one, so a change of state leaves
    // the bounding rect alone. The rect itself is added at the end, so a resize needs no new
    // lookup.
    if (!_reach) {
        QMarginsF reach;
        const auto grow = [&reach](const QMarginsF& m) {
            reach =
                QMarginsF(std::max(reach.left(), m.left()), std::max(reach.top(), m.top()),
                          std::max(reach.right(), m.right()), std::max(reach.bottom(), m.bottom()));
        };
        for (const QString& state :
             {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED, ThemeKey::DISABLED})
            grow(theme_style(state).paint_overhang());
        // These two are optional in a theme; the empty fallback avoids a warning and a
        // placeholder's margins.
        for (const QString& state : {ThemeKey::HOVER_PRESSED, ThemeKey::FOCUS})
            grow(theme_style(state, StyleBox::empty()).paint_overhang());
        // Added on top of the overhang: 6 on the left and an outline size of 3 make 11.
        const qreal outline = theme_constant(ThemeKey::OUTLINE_SIZE, 0) + 2;
        _reach = reach + QMarginsF(outline, outline, outline, outline);
    }
    return rect().marginsAdded(*_reach);
}

void Button::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor tint = effective_tint();
    // _disabled is hashed beside the draw state because it fades the icon, and a preview can make
    // the two differ.
    const size_t state = qHashMulti(0, int(draw_state()), focus_shown(), _disabled, size().width(),
                                    size().height(), quint64(tint.rgba64()));
    const Drawn& d = drawn(state);
    const auto text = [&](QPainter* p, TextDraw::Layer layer) {
        if (!d.lines.isEmpty())
            TextDraw::draw(p, d.text_rect, d.lines, d.font, d.look,
                           Qt::AlignHCenter | Qt::AlignVCenter, tint, layer);
    };
    _cache.paint(painter, boundingRect(), state, [&](QPainter* p) {
        d.box.paint(p, rect(), tint);
        if (!d.icon_rect.isEmpty()) {
            // The root of the determinant is the scale without the rotation: at scale 2, turned or
            // not, it is 2, and a 24x24 icon is requested at 48x48 pixels.
            const qreal scale = std::sqrt(std::abs(p->deviceTransform().determinant()));
            const QSize px(std::max(1, int(std::lround(d.icon_rect.width() * scale))),
                           std::max(1, int(std::lround(d.icon_rect.height() * scale))));
            p->save();
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            // setOpacity() replaces the value, so the painter's own opacity is multiplied in.
            p->setOpacity(p->opacity() * (_disabled ? 0.5 : 1.0));
            p->drawPixmap(d.icon_rect, TextureCache::pixmap(icon_path(), px), QRectF());
            p->restore();
        }
        text(p, TextDraw::Layer::SHAPES);
    });
    // Glyphs go straight to the painter, outside the callback given to _cache, and so must follow
    // it to lie over the box.
    text(painter, TextDraw::Layer::GLYPHS);
    if (focus_shown()) d.focus.paint(painter, rect(), tint);
}

// Holds a single entry: the reference lasts until a call with another state or until changed().
const Button::Drawn& Button::drawn(size_t state) const {
    if (_drawn && _drawn->state == state) return *_drawn;
    Drawn d;
    d.state = state;
    d.box = current_style();
    d.focus = theme_style(ThemeKey::FOCUS, StyleBox::empty());
    const QRectF content = d.box.content_rect(rect());
    d.font = theme_font();
    d.look.color = current_text_color();
    d.look.outline_color = theme_color(ThemeKey::FONT_OUTLINE_COLOR, QColor(Qt::transparent));
    d.look.outline_size = theme_constant(ThemeKey::OUTLINE_SIZE, 0);
    d.lines = _text.isEmpty() ? QStringList() : TextDraw::lines(_text, d.font);
    const QSizeF text =
        d.lines.isEmpty() ? QSizeF() : TextDraw::size(d.lines, d.font, d.look.outline_size);

    const QSizeF icon = icon_size();
    const qreal gap =
        icon.isEmpty() || d.lines.isEmpty() ? 0 : theme_constant(ThemeKey::H_SEPARATION, 4);
    const qreal total_w = icon.width() + gap + text.width();
    // Icon, gap and text are centred as one block. Content from 8, 104 wide, with 24 + 4 + 60 = 88
    // starts at 16; the text follows at 44.
    qreal x = content.left() + (content.width() - total_w) / 2;
    if (!icon.isEmpty()) {
        d.icon_rect = QRectF(x, content.top() + (content.height() - icon.height()) / 2,
                             icon.width(), icon.height());
        x += icon.width() + gap;
    }
    // The measured width includes the outline, so half of it comes off each side: a width of 60 at
    // 44 with outline 4 gives 46 to 102.
    d.text_rect = QRectF(x + d.look.outline_size / 2.0, content.top(),
                         text.width() - d.look.outline_size, content.height());
    _drawn = std::move(d);
    return *_drawn;
}

void Button::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // The base decides by mouse filter: under STOP even a disabled button swallows the press.
    if (_disabled || event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    _held = true;
    _held_inside = true;
    update();
    Q_EMIT button_down();
    // Accepting makes this item the mouse grabber, so moves and the release arrive even from
    // outside the rect.
    event->accept();
}

void Button::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!_held) return;
    const bool inside = rect().contains(event->pos());
    if (inside != _held_inside) {
        _held_inside = inside;
        update();
    }
}

void Button::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!_held || event->button() != Qt::LeftButton) return;
    const bool inside = rect().contains(event->pos());
    _held = false;
    _held_inside = false;
    // Taken from the release point, so the next look does not wait for a hover event.
    _hovered = inside;
    update();
    Q_EMIT button_up();
    // Dragging off before letting go calls the click off, though button_up() is still sent.
    if (inside) activate();
}

void Button::activate() {
    // toggled() goes out before clicked(), whose slots therefore see the new state.
    if (_toggle_mode) set_pressed(!_on);
    Q_EMIT clicked();
}

void Button::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    _hovered = true;
    update();
    Control::hoverEnterEvent(event);
}

void Button::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    _hovered = false;
    update();
    Control::hoverLeaveEvent(event);
}

void Button::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (!_disabled && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)) {
        // Keys act on the press and bypass _held, so button_down() and button_up() are not sent.
        activate();
        event->accept();
        return;
    }
    Control::keyPressEvent(event);
}

void Button::focusInEvent(QFocusEvent* event) {
    // A ring after a click is noise; it helps only someone moving by keyboard.
    _focus_visible = event->reason() != Qt::MouseFocusReason;
    update();
    Control::focusInEvent(event);
}

void Button::focusOutEvent(QFocusEvent* event) {
    _focus_visible = false;
    update();
    Control::focusOutEvent(event);
}

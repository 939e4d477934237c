/*
 * Builds style boxes from colours and numbers, and puts boxes, fonts and colours on controls as
 * overrides. flat() is the base that panel(), pill() and the two hall functions start from and
 * then adjust, while raised() fills a box of its own for one key state. The removal helpers work
 * in two steps: the item leaves its parent and scene at once, and its memory goes later, so code
 * still running on it in this frame does not lose it when a frame clock runs.
 */
#include "ui/theme/ui_style.h"

#include "stage/backdrop.h"
#include "stage/button.h"
#include "stage/control.h"
#include "stage/frame_clock.h"
#include "stage/theme_keys.h"
#include "ui/theme/hall_palette.h"

#include <QGraphicsScene>
#include <QPointer>

namespace {

// FOCUS has to stay last: raise_button() takes the first four entries by index, while the hall
// functions go through all five.
const QString BUTTON_STATES[] = {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED,
                                 ThemeKey::DISABLED, ThemeKey::FOCUS};

// Frees an item once the frame is over (now, when no frame clock runs).
void free_at_end_of_frame(QGraphicsItem* item) {
    if (QGraphicsObject* obj = item->toGraphicsObject()) {
        if (FrameClock* clock = FrameClock::instance()) {
            // The QPointer turns null if something else deletes the object before the frame ends,
            // and deleting null does nothing.
            clock->defer([p = QPointer<QGraphicsObject>(obj)] { delete p.data(); });
        } else {
            obj->deleteLater();
        }
        return;
    }
    // Plain items have no guard; once out of every parent and scene nothing else frees them.
    if (FrameClock* clock = FrameClock::instance()) clock->defer([item] { delete item; });
    else delete item;
}

// Clearing the parent alone leaves the item in its scene as a top-level item, so it must be
// removed from the scene as well. After that the caller owns it.
void take_out(QGraphicsItem* item) {
    item->setParentItem(nullptr);
    if (item->scene()) item->scene()->removeItem(item);
}

}  // namespace

namespace UIStyle {

ThemeFont font_of(const Palette::FontFace& face) { return ThemeFont{face.family.toString(), face.weight}; }

StyleBox flat(const QColor& bg, int radius, const QColor& border, int border_w) {
    StyleBox box = StyleBox::flat(bg, radius, QMarginsF(16, 10, 16, 10));
    box.border_color = border;
    box.border = QMargins(border_w, border_w, border_w, border_w);
    return box;
}

StyleBox panel(int radius) {
    StyleBox box = flat(Palette::PANEL, radius, Palette::LINE, 1);
    box.shadow_color = Colors::at_alpha(Qt::black, 0.35);
    box.shadow_size = 12;
    box.shadow_offset = QPointF(0, 4);
    return box;
}

// One box per state, with the total height the same in each. With mt and mb of 10, top and bottom
// margins are 10 and 14 at rest, 13 and 11 pressed, 12 and 12 disabled: 24 every time, so a press
// moves the label by 3 without resizing the key. Any other state, focus included, gets the resting
// look.
StyleBox raised(const QColor& bg, const QString& state, int radius, const QColor& edge, int ml, int mr, int mt,
                int mb) {
    QColor edge_c = edge;
    // A fully transparent edge asks for one derived from the fill. Its alpha is at least 0.6, so a
    // fill at 0.3 still gets a visible edge.
    if (edge_c.alpha() == 0) edge_c = Colors::at_alpha(Colors::darkened(bg, 0.42), std::max(bg.alphaF(), 0.6f));
    QColor fill = bg;
    int depth = KEY_DEPTH;
    if (state == ThemeKey::HOVER) {
        fill = Colors::lightened(bg, 0.08);
    } else if (state == ThemeKey::PRESSED) {
        fill = Colors::darkened(bg, 0.06);
        depth = 1;
    } else if (state == ThemeKey::DISABLED) {
        // Fill and edge fade by the same factor: an opaque key drops to 0.4, and an edge at 0.6 to
        // 0.24.
        fill = Colors::at_alpha(bg, bg.alphaF() * 0.4);
        edge_c = Colors::at_alpha(edge_c, edge_c.alphaF() * 0.4);
        depth = 2;
    }
    StyleBox box;
    box.bg = fill;
    box.anti_aliased = true;
    box.set_radius(radius);
    box.border_color = edge_c;
    box.border = QMargins(0, 0, 0, depth);
    // The content sinks as the edge flattens; the total height stays mt + mb + depth.
    box.margins = QMarginsF(ml, mt + (KEY_DEPTH - depth), mr, mb + depth);
    // Half an 8-bit step of slack: a colour set to alpha 0.5 is stored a hair above it.
    if (state != ThemeKey::DISABLED && bg.alphaF() > 0.5 + 1.0 / 512) {
        const bool pressed = state == ThemeKey::PRESSED;
        box.shadow_color = Colors::at_alpha(Qt::black, pressed ? 0.18 : 0.28);
        box.shadow_size = pressed ? 2 : 6;
        box.shadow_offset = QPointF(0, pressed ? 1 : 3);
    }
    return box;
}

void raise_button(Button* button, const QColor& bg, int radius, int ml, int mr, int mt, int mb) {
    // Stops before FOCUS, so a focus box the button already has is left as it is.
    for (int i = 0; i < 4; ++i)
        button->add_style_override(BUTTON_STATES[i], raised(bg, BUTTON_STATES[i], radius, Qt::transparent, ml, mr, mt, mb));
}

// Keeps the 10 above and below from flat() and widens the sides from 16 to 22.
StyleBox pill(const QColor& bg) {
    StyleBox box = flat(bg, 999);
    box.margins.setLeft(22);
    box.margins.setRight(22);
    return box;
}

Backdrop* backdrop(QGraphicsItem* parent, double dim) { return new Backdrop(dim, parent); }

void font(Control* control, const Palette::FontFace& face, int size) {
    control->add_font_override(font_of(face));
    control->add_font_size_override(size);
}

void font_color(Control* control, const QColor& color) {
    control->add_color_override(ThemeKey::FONT_COLOR, color);
}

// childItems() returns a list of its own, so taking children out during the loop does not disturb
// it.
void clear_children(QGraphicsItem* node) {
    const auto children = node->childItems();
    for (QGraphicsItem* child : children) {
        take_out(child);
        free_at_end_of_frame(child);
    }
}

void drop(QGraphicsItem* node) {
    take_out(node);
    free_at_end_of_frame(node);
}

void hall_back_button(Button* button) {
    button->set_text({});
    button->set_icon(QStringLiteral("assets/icons/back_white.svg"));
    button->setMinimumSize(46, 46);
    // With the size fixed at 46, the margins of 11 leave 24 by 24 for the icon.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->set_focusable(false);
    for (const QString& state : BUTTON_STATES) {
        const double a = state == ThemeKey::HOVER ? 0.32 : state == ThemeKey::PRESSED ? 0.12 : 0.22;
        StyleBox box = flat(Colors::at_alpha(Qt::white, a), 999, Colors::at_alpha(Qt::white, 0.65), 2);
        box.margins = QMarginsF(11, 11, 11, 11);
        button->add_style_override(state, box);
    }
}

void hall_coin_pill(Control* control) {
    // Null for a control that is not a button; such a control gets only the normal box and one
    // font colour.
    auto* button = qobject_cast<Button*>(control);
    const QColor navy = QColor::fromRgbF(0.08f, 0.12f, 0.38f);
    const auto box_for = [&](const QString& state) {
        const bool hover = state == ThemeKey::HOVER;
        const bool pressed = state == ThemeKey::PRESSED;
        StyleBox box = flat(Colors::at_alpha(navy, hover ? 0.42 : 0.32), 999,
                            Colors::at_alpha(Qt::white, pressed ? 0.8 : 0.45), 2);
        // The left side is tighter on a button because the coin icon sits there.
        box.margins = QMarginsF(button ? 10 : 18, 6, 18, 6);
        return box;
    };
    if (button) {
        for (const QString& state : BUTTON_STATES) button->add_style_override(state, box_for(state));
        for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
            button->add_color_override(QString::fromLatin1(c), HallPalette::COIN);
        button->set_icon(QStringLiteral("assets/icons/coin.svg"));
        button->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 28);
        button->add_constant_override(ThemeKey::H_SEPARATION, 8);
    } else {
        control->add_style_override(ThemeKey::NORMAL, box_for(ThemeKey::NORMAL));
        control->add_color_override(ThemeKey::FONT_COLOR, HallPalette::COIN);
    }
    font(control, Palette::FONT_NUM, 18);
    control->add_color_override(ThemeKey::FONT_OUTLINE_COLOR,
                                QColor::fromRgbF(0.25f, 0.12f, 0.0f, 0.55f));
    control->add_constant_override(ThemeKey::OUTLINE_SIZE, 4);
}

}  // namespace UIStyle

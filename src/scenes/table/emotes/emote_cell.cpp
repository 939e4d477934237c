/*
 * Builds a fixed-size button with a picture and, when locked, a padlock on top. All the work is
 * done in the constructor, and the lock state is nothing more than the presence of the padlock
 * item, so the panel makes new cells rather than changing old ones.
 */
#include "scenes/table/emotes/emote_cell.h"

#include "core/emotes.h"
#include "scenes/table/emotes/emote_lock.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

EmoteCell::EmoteCell(int id, bool locked, QGraphicsItem* parent) : Button(QString(), parent), _id(id) {
    setObjectName(QStringLiteral("EmoteCell%1").arg(id));
    set_focusable(false);
    const QColor fill = Colors::at_alpha(Palette::PANEL_LIGHT, 0.6);
    add_style_override(ThemeKey::NORMAL, UIStyle::flat(fill, RADIUS));
    add_style_override(ThemeKey::HOVER, UIStyle::flat(Colors::lightened(fill, 0.12), RADIUS));
    add_style_override(ThemeKey::PRESSED, UIStyle::flat(Colors::darkened(fill, 0.1), RADIUS));
    add_style_override(ThemeKey::HOVER_PRESSED, UIStyle::flat(Colors::darkened(fill, 0.1), RADIUS));
    add_style_override(ThemeKey::FOCUS, StyleBox::empty());
    setMinimumSize(SIDE, SIDE);
    setMaximumSize(SIDE, SIDE);
    setPreferredSize(SIDE, SIDE);
    resize(SIDE, SIDE);

    _picture = new TextureRect(Emotes::texture(id), this);
    _picture->set_mouse_filter(MouseFilter::IGNORE);
    _picture->set_stretch(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
    _picture->setPos(MARGIN, MARGIN);
    // 56 - 2 * 8 leaves a picture 40 px square.
    _picture->resize(SIDE - 2 * MARGIN, SIDE - 2 * MARGIN);
    if (locked) {
        // Adding 0.5 rounds to the nearest step: 0.6 * 255 is 153, and a product a hair below it
        // still gives 153 instead of 152.
        const int shade = int(LOCKED_SHADE * 255 + 0.5);
        set_modulate(QColor(shade, shade, shade));
        _lock = new EmoteLock(this);
        _lock->setPos(LOCK_AT);
    }
}

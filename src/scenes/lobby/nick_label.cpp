/*
 * Keeps the whole name in _full and treats the label's own text as a view of it, computed again by
 * elide() when the name, the clip mode or the size changes.
 */
#include "scenes/lobby/nick_label.h"
#include "stage/theme_keys.h"

#include <QFontMetricsF>
#include <QGraphicsSceneResizeEvent>

NickLabel::NickLabel(QGraphicsItem* parent) : Label({}, parent) {}

void NickLabel::set_full_text(const QString& text) {
    _full = text;
    elide();
    updateGeometry();
}

void NickLabel::set_clip(bool on) {
    if (on == _clip) return;
    _clip = on;
    setSizePolicy(on ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Maximum);
    elide();
    updateGeometry();
}

QSizeF NickLabel::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    QSizeF s = Label::sizeHint(which, constraint);
    if (!_clip || (which != Qt::MinimumSize && which != Qt::PreferredSize)) return s;
    const QFontMetricsF fm(theme_font());
    // Clipped, it asks only for room for a couple of characters and takes what is left.
    if (which == Qt::MinimumSize) s.setWidth(fm.height() * 2);
    else
        s.setWidth(std::max(
            s.width(), fm.horizontalAdvance(_full) + theme_constant(ThemeKey::OUTLINE_SIZE, 0)));
    return s;
}

void NickLabel::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Label::resizeEvent(event);
    elide();
}

void NickLabel::elide() {
    if (!_clip) {
        set_text(_full);
        return;
    }
    const QFontMetricsF fm(theme_font());
    // A width of 100 with an outline of 4 leaves 94 for the text. Before the first layout there
    // may be no room at all; the full name is set then, and resizeEvent() shortens it later.
    const qreal room = size().width() - theme_constant(ThemeKey::OUTLINE_SIZE, 0) - 2;
    set_text(room > 0 ? fm.elidedText(_full, Qt::ElideRight, room) : _full);
}

/*
 * Builds toggle buttons from two parallel lists and ties each to its value by position, so a
 * button's index is also its value's index. Clicks and select_value both end in select_index, but
 * only a click emits changed. The selection is not stored apart: value() reads it from the
 * buttons' pressed state. One routine, flow, measures for sizeHint and places for resizeEvent and
 * relayout, so the height asked for matches the lines laid out.
 */
#include "ui/controls/segmented.h"

#include "stage/button.h"
#include "ui/theme/ui_style.h"

#include <QSignalBlocker>

#include <algorithm>

Segmented::Segmented(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::PASS);
    QSizePolicy policy = sizePolicy();
    // Tells layouts that the height depends on the width, so that sizeHint is asked with a width
    // constraint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void Segmented::setup(const QStringList& labels, const QVariantList& values, const QVariant& selected) {
    for (Button* b : std::as_const(_buttons)) UIStyle::drop(b);
    _buttons.clear();
    _values = values;
    const qsizetype n = std::min(labels.size(), values.size());
    for (qsizetype i = 0; i < n; ++i) {
        auto* b = new Button(labels[i], this);
        b->set_variant(_variation);
        b->set_toggle_mode(true);
        b->set_focusable(false);
        b->setMinimumSize(_min_button_width, BUTTON_HEIGHT);
        const int index = int(i);
        connect(b, &Button::clicked, this, [this, index] {
            // Pressing by index again keeps a click on the selected button from leaving none
            // pressed. It comes before the signal so that handlers already read the new value().
            select_index(index);
            Q_EMIT changed(_values.value(index));
        });
        _buttons << b;
    }
    select_value(selected);
    relayout();
}

QVariant Segmented::value() const {
    for (qsizetype i = 0; i < _buttons.size(); ++i)
        if (_buttons[i]->is_pressed()) return _values.value(i);
    return {};
}

void Segmented::select_value(const QVariant& v) {
    const qsizetype at = _values.indexOf(v);
    select_index(int(std::max<qsizetype>(at, 0)));
}

void Segmented::select_index(int i) {
    // Exactly one pressed, as a button group keeps it.
    for (qsizetype k = 0; k < _buttons.size(); ++k) {
        const QSignalBlocker quiet(_buttons[k]);
        _buttons[k]->set_pressed(k == i);
    }
}

qreal Segmented::flow(qreal width, bool place) const {
    qreal x = 0, y = 0, line_h = 0;
    for (Button* b : _buttons) {
        const QSizeF s = b->effectiveSizeHint(Qt::PreferredSize).expandedTo(b->minimumSize());
        // x > 0 keeps a button wider than the whole line from leaving an empty line above it. With
        // three buttons of 88 by 44 in a width of 200, the third would end at 280, so it starts a
        // line at y = 52 and the height comes to 96.
        if (x > 0 && width > 0 && x + s.width() > width) {
            x = 0;
            y += line_h + SPACING;
            line_h = 0;
        }
        if (place) b->setGeometry(QRectF(QPointF(x, y), s));
        x += s.width() + SPACING;
        line_h = std::max(line_h, s.height());
    }
    return _buttons.isEmpty() ? 0 : y + line_h;
}

QSizeF Segmented::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::MaximumSize) return Control::sizeHint(which, constraint);
    qreal one_line = 0, widest = 0;
    for (Button* b : _buttons) {
        const qreal w = b->effectiveSizeHint(Qt::PreferredSize).expandedTo(b->minimumSize()).width();
        one_line += w + (one_line > 0 ? SPACING : 0);
        widest = std::max(widest, w);
    }
    // Height for width: as many lines as the width given (one line without one) needs.
    const qreal width = constraint.width() > 0 ? constraint.width() : one_line;
    if (which == Qt::MinimumSize) return {widest, flow(width, false)};
    return {std::min(width, one_line), flow(width, false)};
}

void Segmented::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    flow(size().width(), true);
}

void Segmented::relayout() {
    updateGeometry();
    flow(size().width(), true);
}

void Segmented::set_button_size(const QSizeF& size) {
    for (Button* b : std::as_const(_buttons)) {
        // setup gives new buttons the default minimum again, so a size set here has to be set anew
        // after it.
        b->setMinimumSize(size);
        b->setMaximumHeight(size.height());
    }
    relayout();
}

/*
 * Turns focus, taps and keyboard height into one vertical offset on the shown screen. lift_for
 * measures the focused field and asks wanted_shift for a target, move_to starts a slide toward it,
 * and apply_offset writes each step of the slide to the screen. The frame check brings the screen
 * back down once no field has the focus and, in native builds, follows the keyboard as it opens
 * and closes.
 */
#include "ui/input/keyboard_lift.h"

#include "platform/virtual_keyboard.h"
#include "stage/frame_clock.h"
#include "stage/item_types.h"
#include "stage/stage.h"
#include "stage/tween.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_host.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

QGraphicsItem* text_field_of(QGraphicsItem* item) {
    if (!item || !item->isWidget()) return nullptr;
    auto* proxy = qobject_cast<QGraphicsProxyWidget*>(static_cast<QGraphicsWidget*>(item));
    if (!proxy) return item->type() == ItemType::LINE_EDIT ? item : nullptr;
    QWidget* w = proxy->widget();
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w))
        return nullptr;
    // A line edit draws its box around the proxy: the box is the field.
    QGraphicsItem* parent = proxy->parentItem();
    return parent && parent->type() == ItemType::LINE_EDIT ? parent : proxy;
}

KeyboardLift* KeyboardLift::attach(Stage& stage, ScreenHost& host, bool web) {
    return new KeyboardLift(&stage, &host, web);
}

KeyboardLift::KeyboardLift(Stage* stage, ScreenHost* host, bool web)
    : QObject(stage), _stage(stage), _host(host), _web(web) {
    connect(stage->stage_scene(), &QGraphicsScene::focusItemChanged, this,
            [this](QGraphicsItem* now, QGraphicsItem*, Qt::FocusReason) { on_focus(now); });
    // A resize lays the screen out again at the top; the offset goes back on.
    connect(stage, &Stage::resized, this, &KeyboardLift::apply_offset);
    // The offset moves with the shown screen.
    connect(host, &ScreenHost::screen_changed, this, &KeyboardLift::apply_offset);
    stage->viewport()->installEventFilter(this);
    if (FrameClock* clock = FrameClock::instance()) connect(clock, &FrameClock::frame, this, &KeyboardLift::on_frame);
}

qreal KeyboardLift::wanted_shift(const QRectF& field, qreal visible_h, qreal kb) {
    if (kb <= 0) kb = KB_RATIO * visible_h;
    // A field from 500 to 540 in a height of 720 with no keyboard reported: the keyboard counts as
    // 302.4, leaving 417.6, and 540 + 72 + 12 - 417.6 gives a shift of 206.4. The upper bound
    // keeps the field's top GAP below the screen's top, so a field at 100 rises by 88 at most.
    const qreal want = (field.bottom() + BELOW) + GAP - (visible_h - kb);
    return std::clamp(want, 0.0, std::max(0.0, field.top() - GAP));
}

QGraphicsItem* KeyboardLift::focused_field() const {
    if (!_stage) return nullptr;
    return text_field_of(_stage->stage_scene()->focusItem());
}

bool KeyboardLift::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !_stage || watched != _stage->viewport()) return false;
    QGraphicsItem* field = focused_field();
    if (!field) return false;
    // Where the field is drawn now, the shift included.
    const QPointF at = _stage->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Only the focus is dropped here; on_frame then finds no field and slides the screen back. The
    // press itself is passed on, so whatever was tapped still gets it.
    if (!field->sceneBoundingRect().contains(at)) _stage->stage_scene()->setFocusItem(nullptr);
    return false;
}

void KeyboardLift::on_focus(QGraphicsItem* now) {
    // A focus that goes to nothing is left to on_frame, which lowers the screen on its next run.
    if (!now) return;
    if (QGraphicsItem* field = text_field_of(now))
        lift_for(field);
    else
        move_to(0);
}

void KeyboardLift::on_frame(double) {
    QGraphicsItem* field = focused_field();
    const qreal kb_px = VirtualKeyboard::instance().height_px();
    if (std::abs(_shift) < 0.5) {
        // The keyboard may report its height only after the field got the focus, so a screen still
        // at rest is tried again each frame.
        if (!_web && kb_px > 0 && field) lift_for(field);
        if (std::abs(_shift) < 0.5) {
            _kb_seen = false;
            return;
        }
    }
    if (!field) {
        move_to(0);
        return;
    }
    // A page does not tell the keyboard's height; only native builds follow it.
    if (_web) return;
    if (kb_px > 0) {
        // A height of 0 counts as closing only after a height above 0 was seen; before that the
        // keyboard may still be on its way up.
        _kb_seen = true;
    } else if (_kb_seen) {
        // The system closed the keyboard.
        _kb_seen = false;
        _stage->stage_scene()->setFocusItem(nullptr);
        move_to(0);
    }
}

void KeyboardLift::lift_for(QGraphicsItem* field) {
    if (!_stage) return;
    const qreal h = _stage->sceneRect().height();
    // Device pixels per layout unit: at a view scale of 1.5 and a pixel ratio of 2, a keyboard of
    // 900 pixels is 300 units high.
    const qreal to_px = _stage->view_scale() * _stage->devicePixelRatioF();
    const qreal kb_px = VirtualKeyboard::instance().height_px();
    const qreal kb = to_px > 0 ? kb_px / to_px : 0;
    // The layout position: the screen's own offset left out.
    QRectF rect = field->mapRectToItem(_stage->root(), field->boundingRect());
    // A field drawn at 300 on a screen now at y = -200 lies at 500 in the layout. Without this, a
    // lift begun on a raised screen would come out too small.
    if (_lifted && _lifted->isAncestorOf(field)) rect.translate(0, -_lifted->y());
    move_to(wanted_shift(rect, h, kb));
}

void KeyboardLift::move_to(qreal s) {
    if (std::abs(s - _shift) < 0.5) return;
    _shift = s;
    Tween::stop(_tween);
    // Starts from the present offset, not from the old target, so a slide turned round midway does
    // not jump.
    _tween = Tween::value(this, _offset, -s, Motion::KEYBOARD_SLIDE, [this](const QVariant& v) {
        _offset = v.toReal();
        apply_offset();
    });
}

void KeyboardLift::apply_offset() {
    Screen* shown = _host ? _host->current() : nullptr;
    // The screen that carried the offset goes back to its own place before the newly shown one
    // takes it over.
    if (_lifted && _lifted != shown) _lifted->setY(0);
    _lifted = shown;
    if (_lifted) _lifted->setY(_offset);
}

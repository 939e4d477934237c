/*
 * Builds the badge from two picture layers, a halo stacked below a content item that carries the
 * face, and animates them by scale and opacity. The constructor runs setup() once so that both
 * layers exist; each later setup() makes them anew, with the halo unlit. pop_in() grows the whole
 * badge and, when finished, calls start_glow(), which breathes the halo alone. The mouse handlers
 * share _held and the circle test in hits(), and a full click ends in pressed().
 */
#include "scenes/table/views/claim_badge.h"

#include "stage/device_pixels.h"
#include "stage/texture_cache.h"
#include "stage/tween.h"
#include "ui/input/phone_text.h"

#include <QAbstractAnimation>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSequentialAnimationGroup>

#include <algorithm>
#include <cmath>

namespace {

const QString FALLBACK = QStringLiteral("pong");

// The result is not checked a second time: the pong path is returned whether or not it loads.
QString picture_or_pong(const QString& pattern, const QString& key) {
    const QString own = pattern.arg(key);
    return TextureCache::loads(own) ? own : pattern.arg(FALLBACK);
}

// One picture stretched over the badge's square. Pop-in and breathing only scale it, so it is
// drawn from the picture made at rest size, scaled by the painter, and never remade meanwhile.
class BadgeLayer : public Control {
public:
    enum { Type = ItemType::BADGE_LAYER };
    [[nodiscard]] int type() const override { return Type; }

    BadgeLayer(const QString& path, QGraphicsItem* parent) : Control(parent), _path(path) {
        set_mouse_filter(MouseFilter::IGNORE);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const qreal zoom = zoom_to_badge();
        // At scale 0, where a pop-in starts, there is nothing to draw, and the division by zoom
        // below would fail.
        if (zoom < 0.01 || size().isEmpty()) return;
        if (zoom == 1.0) {
            const QPixmap& pm = picture(DevicePixels::pixel_size(painter, rect()));
            DevicePixels::draw(painter, rect(), pm);
            return;
        }
        // The determinant's root is the painter's whole scale; dividing by zoom leaves the scale
        // at rest. With a view scale of 2 and a pop-in at 0.5 the root is 1 and s is 2, so the
        // requested picture size stays the same throughout the motion.
        const qreal s = std::sqrt(std::abs(painter->deviceTransform().determinant())) / zoom;
        const QPixmap& pm = picture(QSize(std::max(1, int(std::lround(size().width() * s))),
                                          std::max(1, int(std::lround(size().height() * s)))));
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(rect(), pm, QRectF(pm.rect()));
        painter->restore();
    }

private:
    // The scales of this layer and of everything up to its badge: what the badge's motion adds.
    [[nodiscard]] qreal zoom_to_badge() const {
        // The walk ends at the badge, so scales above it still count towards the rest size. For
        // the halo it multiplies breathing and pop-in.
        qreal zoom = 1.0;
        for (const QGraphicsItem* item = this; item; item = item->parentItem()) {
            zoom *= item->scale();
            if (qgraphicsitem_cast<const ClaimBadge*>(item)) break;
        }
        return zoom;
    }

    // Holds one picture at a time, made again only when pixel size or tint differs from the last
    // call.
    const QPixmap& picture(const QSize& px) {
        const QRgba64 tint = effective_tint().rgba64();
        if (_pm.isNull() || _px != px || _tint != tint) {
            _pm = TextureCache::tinted(_path, px, QColor(tint));
            _px = px;
            _tint = tint;
        }
        return _pm;
    }

    QString _path;
    QPixmap _pm;
    QSize _px;
    QRgba64 _tint{};
};

}  // namespace

QString ClaimBadge::face_path(const QString& art) {
    return picture_or_pong(QStringLiteral(":/assets/fx/badge-%1.png"), art);
}

QString ClaimBadge::halo_path(const QString& kind) {
    return picture_or_pong(QStringLiteral(":/assets/fx/badge-halo-%1.png"), kind);
}

QString ClaimBadge::char_path(const QString& key) {
    return picture_or_pong(QStringLiteral(":/assets/fx/char-%1.png"), key);
}

QPixmap ClaimBadge::char_texture(const QString& key) { return TextureCache::pixmap(char_path(key)); }

qreal ClaimBadge::glyph_scale(const QSizeF& picture, qreal h, qreal max_w) {
    return std::min(h / std::max(picture.height() - 2 * PAD - 10, 1.0),
                    max_w / std::max(picture.width() - 2 * PAD, 1.0));
}

ClaimBadge::ClaimBadge(QGraphicsItem* parent) : Control(parent), _content(new Control(this)) {
    _content->set_mouse_filter(MouseFilter::IGNORE);
    _content->setFlag(ItemHasNoContents);
    setup(_kind, _art, _diameter);
    // Made under a shown parent, it is shown now: no scene change will tell it.
    if (scene()) first_shown();
}

ClaimBadge* ClaimBadge::setup(const QString& kind, const QString& art, qreal diameter) {
    _kind = kind;
    _art = art;
    _diameter = diameter;
    // The breathing loop is a child of the old halo and goes with it, so the badge has no glow
    // until start_glow() runs again.
    delete _halo;
    qDeleteAll(_content->childItems());
    _halo = new BadgeLayer(halo_path(kind), this);
    _halo->setOpacity(0);
    // The halo is made after _content, so without this it would be painted over the face.
    _halo->stackBefore(_content);
    auto* face = new BadgeLayer(face_path(art), _content);

    const QSizeF square(side(), side());
    resize(square);
    set_pivot(QPointF(side() / 2, side() / 2));
    for (Control* layer : {_halo, _content, static_cast<Control*>(face)}) {
        layer->resize(square);
        layer->set_pivot(QPointF(side() / 2, side() / 2));
    }
    return this;
}

// For the default diameter of 120 this is 120 / 0.765625 = 156.7, rounded to 157.
qreal ClaimBadge::side() const { return std::round(_diameter / RADIUS); }

bool ClaimBadge::hits(const QPointF& p) const {
    const QPointF d = p - QPointF(size().width() / 2, size().height() / 2);
    return std::hypot(d.x(), d.y()) <= _diameter / 2 + HIT_GROW;
}

QPainterPath ClaimBadge::shape() const {
    QPainterPath path;
    const qreal r = _diameter / 2 + HIT_GROW;
    path.addEllipse(QPointF(size().width() / 2, size().height() / 2), r, r);
    return path;
}

QVariant ClaimBadge::itemChange(GraphicsItemChange change, const QVariant& value) {
    // The value is null when the badge leaves a scene; _shown keeps a later scene from running the
    // first-time settings again.
    if (change == ItemSceneHasChanged && value.value<QGraphicsScene*>() && !_shown) first_shown();
    return Control::itemChange(change, value);
}

void ClaimBadge::first_shown() {
    _shown = true;
    setFocusPolicy(Qt::NoFocus);
    set_mouse_filter(_interactive ? MouseFilter::STOP : MouseFilter::IGNORE);
    setCursor(Qt::PointingHandCursor);
    PhoneText::skip(this);
}

void ClaimBadge::show_held(bool held) {
    _content->setY(held ? _diameter * PRESS_DROP : 0.0);
    _content->set_modulate(held ? QColor::fromRgbF(PRESS_TINT, PRESS_TINT, PRESS_TINT) : QColor(Qt::white));
}

void ClaimBadge::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !hits(event->pos())) {
        // Ignoring offers the press to the items below; accepting it makes this badge the grabber,
        // which then gets the release.
        event->ignore();
        return;
    }
    _held = true;
    show_held(true);
    event->accept();
}

void ClaimBadge::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!_held || event->button() != Qt::LeftButton) return;
    // State and look are reset before the signal, so a slot finds the badge back up. A release
    // outside the circle cancels the click.
    _held = false;
    show_held(false);
    if (hits(event->pos())) Q_EMIT pressed();
}

void ClaimBadge::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    if (!_held) show_held(false);
    Control::hoverLeaveEvent(event);
}

void ClaimBadge::pop_in(double delay) {
    Tween::stop(_pop);
    Tween::stop(_glow);
    setScale(0);
    QList<QAbstractAnimation*> legs;
    // The wait is part of the motion: with motion off the badge is there at once.
    if (delay > 0)
        legs << Tween::value_piece(this, 0, 0, MotionSpec{delay, QEasingCurve::Linear}, [](const QVariant&) {});
    legs << Tween::property_piece(this, "scale", POP_OVER, Motion::BADGE_GROW)
         << Tween::property_piece(this, "scale", 1.0, Motion::BADGE_SETTLE);
    auto* pop = Tween::sequence(this, legs);
    _pop = pop;
    connect(pop, &QAbstractAnimation::finished, this, &ClaimBadge::start_glow);
}

void ClaimBadge::start_glow() {
    Tween::stop(_glow);
    const bool pass = _kind == QLatin1String("pass");
    const qreal hi = pass ? 0.55 : 1.0, lo = pass ? 0.2 : 0.4;
    _halo->setOpacity(lo);
    _halo->setScale(1.0);
    // A loop over no time would never end: without motion the halo rests at its low point.
    if (!Motion::enabled()) return;
    QPointer<Control> halo(_halo);
    // One k drives both values: at 0.5 a kind other than pass has opacity 0.4 + 0.6 * 0.5 = 0.7
    // and scale 1.03.
    auto breathe = [halo, hi, lo](const QVariant& v) {
        if (!halo) return;
        const qreal k = v.toReal();
        halo->setOpacity(lo + (hi - lo) * k);
        halo->setScale(1.0 + (BREATH_SCALE - 1.0) * k);
    };
    // Rise and fall are separate legs, so each round ends at the low point where the next begins.
    // The loop deletes itself once stopped, and _glow then reads null.
    auto* loop = new QSequentialAnimationGroup(_halo);
    loop->addAnimation(Tween::value_piece(_halo, 0.0, 1.0, Motion::BADGE_BREATH, breathe));
    loop->addAnimation(Tween::value_piece(_halo, 1.0, 0.0, Motion::BADGE_BREATH, breathe));
    loop->setLoopCount(-1);
    loop->start(QAbstractAnimation::DeleteWhenStopped);
    _glow = loop;
}

bool ClaimBadge::glowing() const { return _glow && _glow->state() == QAbstractAnimation::Running; }

/*
 * Draws one seat at the table in four layers, so that a change redraws as little as it can.
 * Setters compare the new value with the stored one, return early when nothing changes, and
 * otherwise store it and update the layers that show it. The layers call back into the paint
 * methods, which recompute the same boxes from zoom, compactness and emptiness; when one of these
 * three changes, the layout must run again to move the layers' bounds. Three layers also carry a
 * key of the state they draw. The rings have none and follow the frame clock while the seat is on
 * turn or targetable.
 */
#include "scenes/table/views/seat_view.h"

#include "core/avatar_text.h"
#include "scenes/table/views/paint_layer.h"
#include "stage/frame_clock.h"
#include "stage/texture_cache.h"
#include "ui/input/phone_text.h"
#include "ui/overlay/ui.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

const QColor PLATE_FILL = QColor::fromRgbF(0.03f, 0.09f, 0.07f);
const QColor VEIL = QColor::fromRgbF(0.1f, 0.12f, 0.11f, 0.62f);
const QColor OFFLINE_BOX = QColor::fromRgbF(0.25f, 0.28f, 0.27f, 0.95f);
constexpr double TAU = 2 * std::numbers::pi;
// Compared with the last stored ratio, not the last one passed in, so small steps add up: from
// 0.5000 a call with 0.4995 is dropped, but a later 0.4989 gets through.
constexpr double RATIO_EPS = 1e-3;

// Qt's arc angles run anticlockwise in sixteenths of a degree; screen angles clockwise in radians.
int qt_angle(double screen_radians) {
    // Starts and spans both go through here, so a positive span runs clockwise on screen: pi / 2
    // gives -90 * 16 = -1440.
    return int(std::lround(-screen_radians * 180 / std::numbers::pi * 16));
}

// The stroke is centred on the radius, so it reaches width / 2 beyond it; bounds around a ring
// must allow for that.
void ring(QPainter* p, QPointF c, qreal radius, const QColor& color, qreal width) {
    p->setPen(QPen(color, width));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(c, radius, radius);
}

void disc(QPainter* p, QPointF c, qreal radius, const QColor& color) {
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    p->drawEllipse(c, radius, radius);
}

QFont bold(double px) {
    // Sizes are whole pixels: 14 at zoom 1.3 is 18.2 and becomes 18.
    return UIStyle::font_of(Palette::FONT_BOLD).at(int(std::lround(px)));
}

}  // namespace

// All boxes are in the item's own coordinates with _z already multiplied in, but not the item's
// scale().
struct SeatView::Geometry {
    double z, d, w, h, r;
    QPointF center;
    QRectF plate;
    qreal text_x, text_w;
    QRectF nick, score;
    QRectF pills;
};

SeatView::SeatView(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    // The plate and the avatar come back as they were (a turn, a seek between rounds); the score
    // moves on its own, and redrawing it alone keeps the rest.
    _back = new PaintLayer(this, {[this] { return back_key(); }, 2},
                           [this](QPainter* p) { paint_back(p); });
    _rings = new PaintLayer(this, false, [this](QPainter* p) { paint_rings(p); });
    _front = new PaintLayer(this, {[this] { return front_key(); }, 4},
                            [this](QPainter* p) { paint_front(p); });
    _score_layer = new PaintLayer(this, {[this] { return score_key(); }, 2},
                                  [this](QPainter* p) { paint_score(p); });
    // The layers must exist by now, since laying out sets their bounds. apply_zoom lays out only
    // when the zoom differs from the initial 1, so the call after it covers the ordinary case.
    apply_zoom();
    lay_out();
}

SeatView::~SeatView() = default;

// At zoom 1, not compact, d is 56, the item 196 by 64 and the avatar's centre (32, 32). The plate
// starts at that centre, so the avatar covers its left end, and the text starts at 32 + 28 + 8 =
// 68 with 116 left for it.
SeatView::Geometry SeatView::geometry() const {
    Geometry g;
    g.z = _z;
    const double z = _z;
    g.d = (_compact ? 46 : 56) * z;
    g.w = (_compact ? 172 : 196) * z;
    g.h = g.d + 8 * z;
    g.r = g.d / 2;
    g.center = QPointF(g.d / 2 + 4 * z, g.h / 2);
    const qreal ph = 0.78 * g.d;
    g.plate = QRectF(g.center.x(), (g.h - ph) / 2, g.w - 2 * z - g.center.x(), ph);
    g.text_x = g.center.x() + g.r + 8 * z;
    g.text_w = g.w - g.text_x - 12 * z;
    g.nick = QRectF(g.text_x, g.plate.top() + 2 * z, g.text_w, ph / 2);
    // An empty seat has no coin, so its second line starts level with the first. This is why
    // filling or emptying a seat needs a new layout, not just a repaint.
    const qreal coin_room = _empty ? 0 : 16 * z;
    g.score =
        QRectF(g.text_x + coin_room, g.plate.center().y() - 2 * z, g.text_w - coin_room, ph / 2);
    // The strip straddles the plate's top edge, 11 above and 7 below at zoom 1. Only its right
    // edge and vertical middle place the pill; the pill's width comes from its text.
    g.pills = QRectF(g.plate.right() - 4 * z - 120 * z, g.plate.top() - 11 * z, 120 * z, 18 * z);
    return g;
}

void SeatView::lay_out() {
    const Geometry g = geometry();
    const QSizeF size(g.w, g.h);
    // Equal minimum, preferred and maximum sizes keep a parent layout from stretching the plate
    // away from the boxes in geometry().
    setMinimumSize(size);
    setPreferredSize(size);
    setMaximumSize(size);
    resize(size);
    // Room for shadows, the pill strip, the crown and the rings past the plate's box.
    const QRectF all = QRectF(QPointF(), size).adjusted(-12 * g.z, -12 * g.z, 12 * g.z, 12 * g.z);
    _back->set_bounds(all);
    _front->set_bounds(all);
    // The score's own box with room for its glyphs, short of the coin on its left.
    _score_layer->set_bounds(QRectF(QPointF(g.score.left() - 2, g.score.top() - 6 * g.z),
                                    QPointF(all.right(), g.score.bottom() + 6 * g.z)));
    // The widest stroke is the turn glow, at r + 3 with width 6, so it ends at r + 6 and 8 leaves
    // a margin. The ring offsets are not multiplied by the zoom, and neither is this; change them
    // together.
    const qreal reach = g.r + 8;
    _rings->set_bounds(QRectF(g.center - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)));
    face_changed();
    _rings->update();
}

void SeatView::apply_zoom() {
    UI* ui = UI::find();
    const bool phone = ui && ui->is_phone();
    const QGraphicsWidget* host = parentWidget();
    const bool arranged = host && host->layout();
    // A seat on a phone is enlarged in one of two ways, never both. Inside a parent's layout its
    // real size grows through _z, so the layout makes room; standing free it keeps _z at 1 and is
    // scaled as a whole about the anchor.
    const double z = phone && arranged ? PHONE_ZOOM : 1;
    if (phone) PhoneText::skip(this);
    if (z != _z) {
        _z = z;
        lay_out();
    }
    if (phone && !arranged)
        PhoneText::zoom_whole(this, _zoom_anchor, PHONE_ZOOM);
    else if (scale() != 1)
        setScale(1);
}

void SeatView::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // The anchor is a fraction of the size, so the origin in pixels goes stale on a resize: with
    // anchor x 0.5, going from width 196 to 172 moves it from 98 to 86. At scale 1 the origin has
    // no effect.
    if (scale() != 1)
        setTransformOriginPoint(size().width() * _zoom_anchor.x(),
                                size().height() * _zoom_anchor.y());
}

QVariant SeatView::itemChange(GraphicsItemChange change, const QVariant& value) {
    // The parent decides which way of zooming applies, so a new parent means choosing again.
    if (change == ItemParentHasChanged) apply_zoom();
    return Control::itemChange(change, value);
}

void SeatView::set_compact(bool on) {
    if (on == _compact) return;
    _compact = on;
    lay_out();
}

void SeatView::set_zoom_anchor(const QPointF& anchor) {
    if (anchor == _zoom_anchor) return;
    _zoom_anchor = anchor;
    apply_zoom();
}

// Leaves the rings out, as they are updated on their own. The counter goes up once per call,
// whichever of the three pictures really differs.
void SeatView::face_changed() {
    ++_face_changes;
    _back->update();
    _front->update();
    _score_layer->update();
}

// A key must cover all the state its paint method reads, including what geometry() uses; a field
// missing here could leave an old picture standing.
size_t SeatView::back_key() const {
    return qHashMulti(0, _z, _compact, _empty, _active);
}

// The turn is left out because nothing in paint_front reads it, so a turn passing to or from the
// seat does not alter this key.
size_t SeatView::front_key() const {
    return qHashMulti(0, _z, _compact, _empty, _nickname, _initials, _seat, _vip, _badges.dealer,
                      _badges.online, _badges.escaped, _badges.auto_play);
}

size_t SeatView::score_key() const {
    return qHashMulti(0, _z, _compact, _empty, _score);
}

void SeatView::set_player(const QString& nickname, int seat, qint64 score) {
    const QString initials = AvatarText::of(nickname);
    if (!_empty && nickname == _nickname && seat == _seat && score == _score) return;
    const bool was_empty = _empty;
    // Taken before the fields are overwritten. A changed score alone, the common case between
    // rounds, then redraws one small layer and leaves the avatar and nickname as they are.
    const bool score_only = !_empty && nickname == _nickname && seat == _seat;
    _empty = false;
    _nickname = nickname;
    _initials = initials;
    _seat = seat;
    _score = score;
    if (was_empty)
        lay_out();
    else if (score_only)
        _score_layer->update();
    else
        face_changed();
}

void SeatView::set_vip(bool on) {
    if (on == _vip) return;
    _vip = on;
    face_changed();
}

// Badges, crown and turn state keep their values here; the shows_ methods, pill() and paint_rings
// hide them while _empty is set.
void SeatView::set_empty() {
    if (_empty) return;
    _empty = true;
    _nickname.clear();
    _initials.clear();
    _seat = -1;
    _score = 0;
    lay_out();
}

void SeatView::set_badges(const Badges& flags) {
    // The first call always goes through, even with default flags. The emptiness seen at the last
    // call counts too, so the same flags sent again after the seat was filled or emptied still
    // refresh the face.
    if (_badges_set && flags == _badges && _empty == _badges_empty) return;
    _badges_set = true;
    _badges = flags;
    _badges_empty = _empty;
    face_changed();
}

// Escaped wins over auto-play when both are set, and shows_veil() gives way to it as well, so an
// escaped seat never shows the offline mark.
SeatView::Pill SeatView::pill() const {
    if (_empty) return Pill::NONE;
    if (_badges.escaped) return Pill::ESCAPED;
    if (_badges.auto_play) return Pill::AUTO_PLAY;
    return Pill::NONE;
}

void SeatView::set_turn(bool active, double ratio, bool urgent) {
    // Any negative ratio means a turn without a countdown, so -1 and -2 count as the same.
    const bool same_ratio = (ratio < 0 && _ratio < 0) || std::abs(ratio - _ratio) < RATIO_EPS;
    if (active == _active && same_ratio && urgent == _urgent) return;
    const bool border_changes = active != _active;
    const bool drawn = active || _active;  // an idle seat's countdown is not drawn
    _active = active;
    _ratio = ratio;
    _urgent = urgent;
    if (border_changes) face_changed();
    // Since drawn also looks at the old state, the update that ends a turn still runs and wipes
    // the rings off.
    if (drawn) _rings->update();
    follow_clock();
}

void SeatView::set_targetable(bool on) {
    if (on == _targetable) return;
    _targetable = on;
    // Starts the pulse at its middle strength and rising. The turn glow shares this time, so it
    // restarts too.
    if (on) _pulse_t = 0;
    set_mouse_filter(on ? MouseFilter::STOP : MouseFilter::IGNORE);
    _rings->update();
    follow_clock();
}

// The pulse clock runs only while something pulses, so an idle table costs nothing.
void SeatView::follow_clock() {
    const bool want = _active || _targetable;
    if (want && !_clock_link) {
        // Without a clock the link stays empty, and the next call tries again.
        if (FrameClock* clock = FrameClock::instance())
            _clock_link = connect(clock, &FrameClock::frame, this, &SeatView::on_frame);
    } else if (!want && _clock_link) {
        disconnect(_clock_link);
        _clock_link = {};
    }
}

void SeatView::on_frame(double dt) {
    // Wrapping by a whole period leaves the sine without a jump: 1.19 + 0.02 becomes 0.01.
    _pulse_t = std::fmod(_pulse_t + dt, PULSE_PERIOD);
    if (!_empty) _rings->update();
}

void SeatView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A press anywhere on the item counts, not just on the avatar's circle. Other presses are
    // ignored so that Qt offers them to the items beneath.
    if (_targetable && event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT avatar_clicked();
        return;
    }
    event->ignore();
}

QPointF SeatView::avatar_center_global() const {
    // geometry() brings in _z and mapToScene the scales of this item and its parents, so both ways
    // of zooming are covered.
    return mapToScene(geometry().center);
}

QString SeatView::nickname_text() const {
    return _empty ? QStringLiteral("空位") : _nickname;
}

QString SeatView::score_text() const {
    return _empty ? QStringLiteral("等待加入") : QString::number(_score);
}

void SeatView::paint_back(QPainter* p) const {
    using namespace Palette;
    const Geometry g = geometry();
    StyleBox plate = UIStyle::flat(Colors::at_alpha(PLATE_FILL, _empty ? 0.55 : 0.78), 999);
    if (_active)
        plate.set_border(TURN_GLOW, 2);
    else
        plate.set_border(Colors::at_alpha(GOLD, _empty ? 0.18 : 0.4), 1);
    plate.shadow_color = Colors::at_alpha(Qt::black, 0.3);
    plate.shadow_size = 6;
    plate.shadow_offset = {0, 2};
    plate.paint(p, g.plate);

    if (_empty) {
        disc(p, g.center, g.r, Colors::at_alpha(Qt::black, 0.25));
        p->setPen(QPen(Colors::at_alpha(IVORY_DIM, 0.6), 1.5, Qt::SolidLine, Qt::FlatCap));
        p->setBrush(Qt::NoBrush);
        const QRectF box(g.center - QPointF(g.r, g.r), QSizeF(2 * g.r, 2 * g.r));
        for (int i = 0; i < 12; ++i) {
            // Twelve dashes, 30 degrees apart; each spans 0.55 of its step, 16.5 degrees, and
            // leaves a gap of 13.5.
            const double start = TAU * i / 12 + 0.05;
            p->drawArc(box, qt_angle(start), qt_angle(TAU / 12 * 0.55));
        }
        return;
    }
    const double z = g.z;
    // With radius 6 the coin fills from 15 to 3 left of the score at zoom 1, inside the 16 that
    // geometry() keeps free.
    const QPointF coin(g.score.left() - 9 * z, g.score.center().y());
    disc(p, coin, 6 * z, GOLD_DARK);
    disc(p, coin - QPointF(0, 0.8 * z), 5.2 * z, GOLD);
    ring(p, coin - QPointF(0, 0.8 * z), 3 * z, Colors::at_alpha(GOLD_DARK, 0.8), 1.2 * z);
}

void SeatView::paint_score(QPainter* p) const {
    // For an empty seat this layer stays blank and paint_front draws the line instead; drawing it
    // in both would double the text.
    if (!_empty) paint_score_text(p, geometry());
}

void SeatView::paint_score_text(QPainter* p, const Geometry& g) const {
    p->setFont(bold(14 * g.z));
    p->setPen(_empty ? Palette::IVORY_DIM : Palette::GOLD);
    p->drawText(g.score, Qt::AlignLeft | Qt::AlignVCenter, score_text());
}

void SeatView::paint_rings(QPainter* p) const {
    using namespace Palette;
    if (_empty) return;
    const Geometry g = geometry();
    // Runs from 0 to 1 and back: 0.5 at time 0, 1 at 0.3 s and 0 at 0.9 s.
    const double wave = 0.5 + 0.5 * std::sin(TAU * _pulse_t / PULSE_PERIOD);
    const auto kept = [&](PaintCache& picture, qreal radius, const QColor& color, qreal width, qreal alpha) {
        const qreal reach = radius + width;
        const QRectF area(g.center - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
        p->save();
        p->setOpacity(p->opacity() * alpha);
        // The key leaves alpha out on purpose: the pulse changes only the painter's opacity, so
        // the stored picture stays valid from frame to frame. A new colour, as when the turn
        // becomes urgent, changes the key.
        picture.paint(p, area, qHashMulti(g.center.x(), g.center.y(), radius, width, color.rgba()),
                      [&](QPainter* q) { ring(q, g.center, radius, color, width); });
        p->restore();
    };
    if (_targetable) kept(_pulse_pictures[0], g.r + 4, GOLD, 3.5, 0.55 + 0.45 * wave);
    if (_active) {
        kept(_pulse_pictures[1], g.r + 3, TURN_GLOW, 6, 0.6 * (0.4 + 0.5 * wave));
        const QColor arc = _urgent ? RED : TURN_GLOW;
        if (_ratio < 0) {
            kept(_turn_picture, g.r + 3, arc, 3, 1.0);
        } else {
            const qreal rr = g.r + 3;
            p->setPen(QPen(arc, 3, Qt::SolidLine, Qt::FlatCap));
            p->setBrush(Qt::NoBrush);
            // Starts at twelve o'clock and runs clockwise: a ratio of 0.25 spans -1440 and ends at
            // three o'clock. The cap keeps a ratio above 1 at one full circle.
            p->drawArc(QRectF(g.center - QPointF(rr, rr), QSizeF(2 * rr, 2 * rr)), 90 * 16,
                       qt_angle(TAU * std::min(1.0, _ratio)));
        }
    }
}

void SeatView::paint_front(QPainter* p) const {
    using namespace Palette;
    const Geometry g = geometry();
    const double z = g.z;
    const QPointF c = g.center;
    const qreal r = g.r;

    if (!_empty) {
        disc(p, c + QPointF(0, 2 * z), r, Colors::at_alpha(Qt::black, 0.3));
        disc(p, c, r, bg_of(_seat));
        const QRectF shade(c - QPointF(r - 3, r - 3), QSizeF(2 * (r - 3), 2 * (r - 3)));
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(Colors::at_alpha(Qt::black, 0.18), 4, Qt::SolidLine, Qt::FlatCap));
        // The dark arc runs from 27 to 153 degrees, along the bottom, and the light one below from
        // 216 to 324, along the top, which makes the disc look rounded.
        p->drawArc(shade, qt_angle(0.15 * std::numbers::pi), qt_angle(0.7 * std::numbers::pi));
        p->setPen(QPen(Colors::at_alpha(Qt::white, 0.22), 3, Qt::SolidLine, Qt::FlatCap));
        p->drawArc(shade, qt_angle(1.2 * std::numbers::pi), qt_angle(0.6 * std::numbers::pi));
        ring(p, c, r, Colors::at_alpha(GOLD, 0.85), 2);

        if (shows_veil()) {
            // The veil goes on before the initials, which are then dimmed by opacity instead. Its
            // radius stops 1 short so that the gold rim stays visible.
            disc(p, c, r - 1, VEIL);
            const QRectF box(c + QPointF(-0.4 * g.d, r - 14 * z), QSizeF(0.8 * g.d, 16 * z));
            p->setPen(Qt::NoPen);
            p->setBrush(OFFLINE_BOX);
            p->drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        if (shows_dealer()) {
            // 0.72 r both left and up puts the disc's centre about 1.02 r away, on the avatar's
            // rim. The character drawn further down repeats this formula, so the two must change
            // together.
            const QPointF dc = c + QPointF(-0.72 * r, -0.72 * r);
            disc(p, dc + QPointF(0, z), 10 * z, Colors::at_alpha(Qt::black, 0.35));
            disc(p, dc, 10 * z, RED);
            ring(p, dc, 10 * z, Colors::at_alpha(GOLD, 0.9), 1.5 * z);
        }

        p->setFont(bold((_compact ? 20 : 24) * z));
        p->setPen(fg_of(_seat));
        p->setOpacity(shows_veil() ? 0.4 : 1);
        p->drawText(QRectF(c - QPointF(r, r), QSizeF(g.d, g.d)), Qt::AlignCenter, _initials);
        // Set back so that the nickname and labels below are not dimmed along with the initials.
        p->setOpacity(1);
    }

    const QColor text_color = _empty ? IVORY_DIM : IVORY;
    const QFont nick_font = bold(14 * z);
    p->setFont(nick_font);
    p->setPen(text_color);
    const QString nick =
        QFontMetricsF(nick_font).elidedText(nickname_text(), Qt::ElideRight, g.nick.width());
    p->drawText(g.nick, Qt::AlignLeft | Qt::AlignVCenter, nick);
    // An empty seat's line stays with its nickname's: it never changes, and the two touch.
    if (_empty) {
        paint_score_text(p, g);
        return;
    }

    if (shows_veil()) {
        p->setFont(bold(11 * z));
        p->setPen(IVORY);
        p->drawText(QRectF(c + QPointF(-0.4 * g.d, r - 14 * z), QSizeF(0.8 * g.d, 16 * z)),
                    Qt::AlignCenter, QStringLiteral("离线"));
    }
    if (shows_dealer()) {
        p->setFont(bold(11 * z));
        p->setPen(IVORY);
        const QPointF dc = c + QPointF(-0.72 * r, -0.72 * r);
        p->drawText(QRectF(dc - QPointF(10 * z, 10 * z), QSizeF(20 * z, 20 * z)), Qt::AlignCenter,
                    QStringLiteral("庄"));
    }
    if (const Pill kind = pill(); kind != Pill::NONE) {
        const bool escaped = kind == Pill::ESCAPED;
        const QString text = escaped ? QStringLiteral("逃跑") : QStringLiteral("托管");
        const QFont font = bold(11 * z);
        const qreal w = QFontMetricsF(font).horizontalAdvance(text) + 14;
        // A font taller than the strip makes the pill grow evenly up and down: at height 20 in a
        // strip of 18 the box starts 1 higher.
        const qreal h = std::max(18 * z, QFontMetricsF(font).height());
        const QRectF box(g.pills.right() - w, g.pills.top() + (g.pills.height() - h) / 2, w, h);
        StyleBox pill_box = UIStyle::flat(escaped ? RED : GOLD, 999);
        pill_box.shadow_color = Colors::at_alpha(Qt::black, 0.3);
        pill_box.shadow_size = 3;
        pill_box.paint(p, box);
        p->setFont(font);
        p->setPen(escaped ? IVORY : INK);
        p->drawText(box, Qt::AlignCenter, text);
    }
    if (shows_crown()) {
        const qreal side = 18 * z;
        const QPointF cc(c.x() + 0.35 * r, c.y() - r - 0.9 * z);
        // Read before the rotation, which would shrink m11 by the cosine of the angle. At a device
        // scale of 2 and zoom 1 the crown is fetched at 36 by 36 pixels and drawn into 18 by 18
        // units, so it stays sharp.
        const qreal scale = p->deviceTransform().m11();
        const QPixmap crown =
            TextureCache::padded_pixmap(CROWN_PATH, QSizeF(side * scale, side * scale).toSize());
        p->save();
        p->translate(cc);
        p->rotate(-12);
        p->drawPixmap(QRectF(-side / 2, -side / 2, side, side), crown, QRectF(crown.rect()));
        p->restore();
    }
}

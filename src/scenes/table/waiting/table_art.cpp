/*
 * Draws an oval table in three stacked layers whose shared geometry is the centre and the
 * half-axes _rx and _ry. A resize recomputes the axes through fit(), moves the layers' bounds and
 * then emits fitted(). While matching is on, each tick of the frame clock advances _clock and
 * repaints the radar layer, which derives its whole picture from that one value. The table and
 * marks layers repaint when the size changes, and the marks also when the name does.
 */
#include "scenes/table/waiting/table_art.h"

#include "scenes/table/views/paint_layer.h"
#include "stage/frame_clock.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QFontMetricsF>
#include <QGraphicsSceneResizeEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double TAU = 2 * std::numbers::pi;

const QColor RIM_OUTER{0x4a, 0x2c, 0x14};
const QColor RIM_MIDDLE{0x7a, 0x4a, 0x22};
const QColor RIM_TOP{0x8f, 0x5a, 0x2b};
const QColor WEDGE = QColor::fromRgbF(0.55f, 1.0f, 0.7f);
const QColor SWEEP = QColor::fromRgbF(0.7f, 1.0f, 0.8f);
const QColor WATERMARK = QColor::fromRgbF(1.0f, 0.95f, 0.75f, 0.13f);

constexpr int WEDGES = 24;
// The trail spans 24 * 0.045 = 1.08 radians, about 62 degrees.
constexpr double WEDGE_STEP = 0.045;
// A full turn takes 2 pi / 1.6, about 3.9 seconds.
constexpr double SWEEP_SPEED = 1.6;   // radians a second
constexpr double RIPPLE_SPEED = 0.6;  // cycles a second
constexpr int RIPPLE_POINTS = 64;
constexpr int DASH_STEPS = 56;
constexpr int WATERMARK_PX = 30;

QPolygonF ellipse(const QPointF& c, qreal rx, qreal ry, int points = TableArt::ELLIPSE_POINTS) {
    QPolygonF poly;
    poly.reserve(points);
    for (int i = 0; i < points; ++i) {
        // y grows downwards, so a rising angle runs clockwise on screen.
        const double a = TAU * i / points;
        poly << c + QPointF(std::cos(a) * rx, std::sin(a) * ry);
    }
    return poly;
}

void fill(QPainter* p, const QPolygonF& poly, const QColor& color) {
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    p->drawPolygon(poly);
}

void outline(QPainter* p, const QPolygonF& poly, const QColor& color, qreal width) {
    p->setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPolygon(poly);
}

}  // namespace

TableArt::TableArt(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemHasNoContents);
    // The order of creation is the stacking order: the radar sweeps over the felt and under the
    // ring and watermark.
    _table = new PaintLayer(this, true, [this](QPainter* p) { paint_table(p); });
    _radar = new PaintLayer(this, false, [this](QPainter* p) { paint_radar(p); });
    _marks = new PaintLayer(this, true, [this](QPainter* p) { paint_marks(p); });
    // This matches _matching = false, so a first set_matching(false) may return early.
    _radar->hide();
    relayer();
}

TableArt::~TableArt() = default;

QPointF TableArt::fit(const QSizeF& size) {
    // For 900 x 400, ry = (400 - 112) / 2 = 144 and rx = min(309.6, 340) = 309.6. The lower limits
    // win on a small item, where the oval then reaches past its edges.
    const qreal ry = std::clamp((size.height() - 2 * PAD) / 2, 80.0, 175.0);
    const qreal rx = std::clamp(std::min(2.15 * ry, size.width() / 2 - 110), 160.0, 400.0);
    return {rx, ry};
}

QPointF TableArt::center() const {
    return {size().width() / 2, size().height() / 2};
}

QPointF TableArt::rim_point(double a) const {
    return center() + QPointF(std::cos(a) * _rx, std::sin(a) * _ry);
}

void TableArt::set_game_name(const QString& name) {
    if (name == _game_name) return;
    _game_name = name;
    _marks->update();
}

void TableArt::set_matching(bool on) {
    // Without this return a repeated call would connect the clock twice, and _frame_link would
    // remember only the second connection.
    if (on == _matching) return;
    _matching = on;
    _radar->setVisible(on);
    if (on) {
        // With no clock the radar is shown but stands still.
        if (FrameClock* clock = FrameClock::instance())
            _frame_link = connect(clock, &FrameClock::frame, this, &TableArt::on_frame);
        _radar->update();
    } else {
        // _clock keeps its value, so the next sweep resumes where this one stopped.
        disconnect(_frame_link);
    }
}

void TableArt::on_frame(double dt) {
    _clock += dt;
    _radar->update();
}

void TableArt::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    const QPointF axes = fit(event->newSize());
    _rx = axes.x();
    _ry = axes.y();
    relayer();
    // Emitted last, so that a listener calling rim_point() gets the new axes.
    Q_EMIT fitted();
}

// Each layer's bounds cover what it paints, so a repaint of the radar touches nothing else.
void TableArt::relayer() {
    const QPointF c = center();
    const QRectF felt(c - QPointF(_rx, _ry), c + QPointF(_rx, _ry));
    // The rim's shadow is 24 taller than the felt and lies 14 lower, hence 38 at the bottom; the
    // extra 2 leaves room for smoothed edges.
    _table->set_bounds(QRectF(c - QPointF(_rx + 26, _ry + 24), c + QPointF(_rx + 26, _ry + 38))
                           .adjusted(-2, -2, 2, 2));
    _radar->set_bounds(felt.adjusted(-2, -2, 2, 2));
    _marks->set_bounds(felt);
    _table->update();
    _radar->update();
    _marks->update();
}

void TableArt::paint_table(QPainter* p) const {
    const QPointF c = center();
    fill(p, ellipse(c + QPointF(0, 14), _rx + 26, _ry + 24), Colors::at_alpha(Qt::black, 0.35));
    fill(p, ellipse(c, _rx + 24, _ry + 22), RIM_OUTER);
    // Each smaller rim also moves up by 2, so more of the darker wood shows along the lower edge.
    fill(p, ellipse(c + QPointF(0, -2), _rx + 20, _ry + 18), RIM_MIDDLE);
    fill(p, ellipse(c + QPointF(0, -4), _rx + 14, _ry + 12), RIM_TOP);
    outline(p, ellipse(c, _rx + 6, _ry + 5), Colors::at_alpha(Palette::GOLD, 0.85), 2);
    fill(p, ellipse(c, _rx, _ry), Colors::darkened(Palette::FELT, 0.12));
    for (int i = 0; i < 6; ++i) {
        // The ovals shrink from the full felt to 0.3 of it and overlap, so the light builds up
        // towards the middle.
        const double k = 1 - 0.14 * i;
        fill(p, ellipse(c, k * _rx, k * _ry),
             Colors::at_alpha(Colors::lightened(Palette::FELT, 0.05 + 0.025 * i), 0.35));
    }
}

void TableArt::paint_marks(QPainter* p) const {
    const QPointF c = center();
    const qreal ax = 0.66 * _rx, ay = 0.62 * _ry;
    p->setPen(QPen(Colors::at_alpha(Palette::GOLD, 0.28), 2, Qt::SolidLine, Qt::FlatCap));
    // Every other step is drawn, giving 28 short straight dashes of about 6.4 degrees.
    for (int i = 0; i < DASH_STEPS; i += 2) {
        const double a0 = TAU * i / DASH_STEPS, a1 = TAU * (i + 1) / DASH_STEPS;
        p->drawLine(c + QPointF(std::cos(a0) * ax, std::sin(a0) * ay),
                    c + QPointF(std::cos(a1) * ax, std::sin(a1) * ay));
    }
    if (_game_name.isEmpty()) return;
    const QFont font = UIStyle::font_of(Palette::FONT_TITLE).at(WATERMARK_PX);
    const QFontMetricsF fm(font);
    p->setFont(font);
    p->setPen(WATERMARK);
    p->drawText(QPointF(c.x() - fm.horizontalAdvance(_game_name) / 2, c.y() - 0.5 * _ry), _game_name);
}

void TableArt::paint_radar(QPainter* p) const {
    const QPointF c = center();
    // At _clock = 5 the angle is 8 - 6.28, about 1.72 radians.
    const double s = std::fmod(SWEEP_SPEED * _clock, TAU);
    p->setPen(Qt::NoPen);
    for (int i = 0; i < WEDGES; ++i) {
        // Wedges lie behind the leading line, since the angle falls as i rises, and fade from 0.32
        // to about 0.013.
        const QPolygonF wedge{c, rim_point(s - WEDGE_STEP * i), rim_point(s - WEDGE_STEP * (i + 1))};
        fill(p, wedge, Colors::at_alpha(WEDGE, 0.32 * (1 - double(i) / WEDGES)));
    }
    p->setPen(QPen(Colors::at_alpha(SWEEP, 0.6), 2, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(c, rim_point(s));
    for (int k = 0; k < 2; ++k) {
        // The two ripples run half a cycle apart: at _clock = 1 the phases are 0.6 and 0.1. A
        // ripple reaches the rim as its alpha reaches 0, so its jump back to the centre does not
        // show.
        const double phase = std::fmod(RIPPLE_SPEED * _clock + 0.5 * k, 1.0);
        outline(p, ellipse(c, phase * _rx, phase * _ry, RIPPLE_POINTS),
                Colors::at_alpha(SWEEP, 0.35 * (1 - phase)), 2);
    }
}

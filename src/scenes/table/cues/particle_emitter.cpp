/*
 * Simulates and paints a burst of squares from random draws made once. start() fills the particle
 * list up front, birth times included, and links the frame clock to advance(), which moves the
 * particles, adds to the age and has update_bounds() refit the box that paint() relies on. Whether
 * a particle is waiting, alive or dead is not stored: it follows from the shared _age against its
 * birth time and the lifetime. Once none is left to live, advance() cuts the frame link.
 */
#include "scenes/table/cues/particle_emitter.h"

#include "core/clock.h"
#include "stage/frame_clock.h"
#include "ui/theme/ui_style.h"

#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

}  // namespace

ParticleEmitter::ParticleEmitter(const Params& params, Random random, QGraphicsItem* parent)
    : Control(parent), _params(params), _random(std::move(random)) {
    if (!_random) _random = [] { return QRandomGenerator::global()->generateDouble(); };
    set_mouse_filter(MouseFilter::IGNORE);
}

ParticleEmitter::~ParticleEmitter() = default;

double ParticleEmitter::pick(const Range& r) {
    return r.lo + (r.hi - r.lo) * _random();
}

QColor ParticleEmitter::pick_color() {
    if (_params.colors.isEmpty()) return QColor(Qt::white);
    const double u = _random();
    QColor c = _params.colors.first().color;
    // The last stop in list order at or below u wins, so stops must be listed by rising offset:
    // with stops at 0, 0.25 and 0.5, u = 0.6 gives the third.
    for (const ColorStop& s : _params.colors)
        if (s.offset <= u) c = s.color;
    return c;
}

void ParticleEmitter::start() {
    if (_started) return;
    _started = true;
    const int n = std::max(0, _params.amount);
    // Births are spread evenly over this window: 48 particles with lifetime 1.8 and explosiveness
    // 0.92 get 0.144 s, so they leave 0.003 s apart, the last at 0.141 s.
    const double window = std::clamp(1.0 - _params.explosiveness, 0.0, 1.0) * _params.lifetime;
    _particles.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.born = n > 1 ? window * i / n : 0.0;
        // The order of the draws from here to the colour is part of what a seed replays; swapping
        // two of them changes the burst.
        const double heading = (_params.direction + (2 * _random() - 1) * _params.spread) * DEG;
        const double v = pick(_params.velocity);
        p.vel = QPointF(std::cos(heading) * v, std::sin(heading) * v);
        p.damping = pick(_params.damping);
        p.size = pick(_params.size);
        p.angle = pick(_params.angle);
        p.spin = pick(_params.angular_velocity);
        p.color = pick_color();
        _particles.push_back(p);
    }
    if (FrameClock* clock = FrameClock::instance())
        _frame_link = connect(clock, &FrameClock::frame, this, [this](double dt) { advance(dt * _speed); });
    update_bounds();
}

bool ParticleEmitter::lives(const Particle& p) const {
    return _age >= p.born && _age < p.born + _params.lifetime;
}

bool ParticleEmitter::running() const {
    if (!_started) return false;
    return std::any_of(_particles.begin(), _particles.end(),
                       [this](const Particle& p) { return _age < p.born + _params.lifetime; });
}

int ParticleEmitter::alive() const {
    return int(std::count_if(_particles.begin(), _particles.end(), [this](const Particle& p) { return lives(p); }));
}

// With fade_from 0.75, a particle at 0.9 of its life has alpha 0.1 / 0.25 = 0.4. The 1e-6 floors
// keep a zero lifetime or a fade_from of 1 from dividing by zero.
double ParticleEmitter::alpha_of(const Particle& p) const {
    const double life = (_age - p.born) / std::max(_params.lifetime, 1e-6);
    if (life <= _params.fade_from) return 1.0;
    return std::clamp((1.0 - life) / std::max(1.0 - _params.fade_from, 1e-6), 0.0, 1.0);
}

void ParticleEmitter::free_after(double seconds) {
    // The layer may delete the emitter before the timer fires; the guarded pointer is then null
    // and nothing is done.
    QPointer<ParticleEmitter> self(this);
    Clock::instance().after(qint64(std::lround(seconds * 1000)), [self] {
        if (self) UIStyle::drop(self);
    });
}

void ParticleEmitter::advance(double dt) {
    if (!_started || dt <= 0) return;
    const bool was_running = running();
    const double until = _age + dt;
    for (Particle& p : _particles) {
        // Only the part of the step the particle was out for moves it.
        const double from = std::max(_age, p.born);
        const double to = std::min(until, p.born + _params.lifetime);
        const double t = to - from;
        if (t <= 0) continue;
        p.vel += _params.gravity * t;
        const double v = std::hypot(p.vel.x(), p.vel.y());
        // Damping takes speed off without turning the particle: at 100 px/s, damping 50 over 0.1 s
        // leaves 95. The floor at zero stops it from being pushed backwards.
        if (v > 0 && p.damping > 0) p.vel *= std::max(0.0, v - p.damping * t) / v;
        p.pos += p.vel * t;
        p.angle += p.spin * t;
    }
    _age = until;
    if (!running()) {
        QObject::disconnect(_frame_link);
        // The step in which the last particle dies still goes on to empty the box and clear its
        // picture; later steps have nothing to redraw.
        if (!was_running) return;
    }
    update_bounds();
}

void ParticleEmitter::update_bounds() {
    QRectF box;
    for (const Particle& p : _particles) {
        if (!lives(p)) continue;
        // A turned square reaches its half diagonal from its centre.
        const double r = p.size * 0.75;
        box = box.united(QRectF(p.pos.x() - r, p.pos.y() - r, 2 * r, 2 * r));
    }
    if (box != _bounds) {
        // The scene must hear of the change while boundingRect() still gives the old box, or its
        // index goes stale and old pixels may stay.
        prepareGeometryChange();
        _bounds = box;
    }
    update();
}

QRectF ParticleEmitter::boundingRect() const {
    return _bounds;
}

void ParticleEmitter::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_bounds.isEmpty()) return;
    const QTransform base = painter->transform();
    for (const Particle& p : _particles) {
        if (!lives(p)) continue;
        QColor c = p.color;
        c.setAlphaF(float(c.alphaF() * alpha_of(p)));
        if (c.alpha() == 0) continue;
        // Each square starts from the painter's own transform, so one particle's shift and turn
        // don't carry into the next.
        QTransform t = base;
        t.translate(p.pos.x(), p.pos.y());
        t.rotate(p.angle);
        painter->setTransform(t);
        const double h = p.size / 2;
        painter->fillRect(QRectF(-h, -h, p.size, p.size), c);
    }
    painter->setTransform(base);
}

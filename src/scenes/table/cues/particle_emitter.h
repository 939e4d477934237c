#pragma once

#include "stage/control.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <vector>

// A one-shot burst of small square particles, all drawn by this one item, whose origin is the
// point they leave from.
//
// Use: fill a Params, make the emitter on a layer at the point (setPos), then start(). From
// then on it steps itself on every frame of the frame clock by dt x speed (set_speed), or by
// hand with advance(). Particles leave along `direction` within `spread` degrees to either
// side, are pulled by `gravity`, slowed by `damping` (px/s per second against their motion)
// and turn at their angular velocity; each takes its colour from the stepped ramp `colors`
// (the stop at or below a random offset in [0, 1), held until the next stop) and keeps it
// until `fade_from` of its life, then fades linearly to nothing. With explosiveness 1 every
// particle leaves at once; below 1 they leave one after another over (1 - explosiveness) of
// the lifetime. Each random draw comes from the `Random` source (uniform in [0, 1)), so a
// seeded source replays the same burst.
//
// The item repaints only while a particle lives, and only the box round its particles; once
// the last one has died it is still and stays where it is until its owner frees it.
class ParticleEmitter : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::PARTICLE_EMITTER };
    [[nodiscard]] int type() const override { return Type; }

    using Random = std::function<double()>;

    struct Range {
        double lo = 0;
        double hi = 0;
    };
    struct ColorStop {
        double offset = 0;
        QColor color;
    };
    struct Params {
        int amount = 8;
        double lifetime = 1.0;       // seconds of the particle clock
        double explosiveness = 1.0;  // 1: all leave together
        Range size{4, 4};            // side of a square, px
        double direction = -90;      // degrees, 0 to the right, -90 straight up
        double spread = 180;         // degrees to either side of direction
        Range velocity{100, 100};    // px/s at the start
        QPointF gravity{0, 0};       // px/s²
        Range damping{0, 0};         // px/s²
        Range angle{0, 0};           // degrees at the start
        Range angular_velocity{0, 0};  // degrees/s
        QList<ColorStop> colors;     // empty: white
        double fade_from = 1.0;      // share of the lifetime
    };

    // Without a random source the process's generator is used.
    explicit ParticleEmitter(const Params& params, Random random = {}, QGraphicsItem* parent = nullptr);
    ~ParticleEmitter() override;

    // The particle clock's rate against the frame clock.
    void set_speed(double speed) { _speed = speed; }
    [[nodiscard]] double speed() const { return _speed; }
    // Draws every particle's start and begins stepping on the frame clock; once only.
    void start();
    // Moves the particle clock on by dt seconds.
    void advance(double dt);
    // Takes the emitter off its layer that many seconds from now, on the clock timers run on,
    // and frees it at the end of that frame.
    void free_after(double seconds);

    [[nodiscard]] const Params& params() const { return _params; }
    // Started, and some particle has still to leave or is alive.
    [[nodiscard]] bool running() const;
    [[nodiscard]] int alive() const;
    // Seconds of the particle clock since start().
    [[nodiscard]] double age() const { return _age; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Particle {
        double born = 0;  // particle-clock time it leaves at
        QPointF pos;
        QPointF vel;
        double damping = 0;
        double size = 0;
        double angle = 0;
        double spin = 0;
        QColor color;
    };

    [[nodiscard]] double pick(const Range& r);
    [[nodiscard]] QColor pick_color();
    [[nodiscard]] bool lives(const Particle& p) const;
    [[nodiscard]] double alpha_of(const Particle& p) const;
    void update_bounds();

    Params _params;
    Random _random;
    double _speed = 1.0;
    double _age = 0;
    bool _started = false;
    std::vector<Particle> _particles;
    QRectF _bounds;
    QMetaObject::Connection _frame_link;
};

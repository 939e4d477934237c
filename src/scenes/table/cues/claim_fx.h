#pragma once

#include "scenes/table/cues/particle_emitter.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <functional>

class Control;

// The burst over a seat that melds or wins: the claim's big character over a fan of rays and a
// soft halo, and for a win a gold sparkle and a shower of confetti. Static and stateless: each
// call builds its pieces on the layer, plays them and frees them. Everything it makes belongs
// to the layer, so emptying the layer stops an effect where it is, its landing action included.
class ClaimFx {
public:
    ClaimFx() = delete;

    static constexpr qreal H_NORMAL = 220;
    static constexpr qreal H_BIG = 320;
    static constexpr qreal START_SCALE = 2.2;
    static constexpr qreal EXIT_RISE = 30;
    static constexpr double CONFETTI_LINGER_SEC = 2.4;
    static inline const QString RAYS_PATH = QStringLiteral(":/assets/effects/win_rays.svg");

    [[nodiscard]] static bool is_big(const QString& kind);
    [[nodiscard]] static qreal height_of(const QString& kind);
    // The kind's colour, white for a kind without one.
    [[nodiscard]] static QColor color_of(const QString& kind);
    [[nodiscard]] static QColor rays_tint(const QString& kind);

    // Builds one effect centred on `at` (the layer's own coordinates, which are the screen's)
    // and plays it; every duration is divided by speed. on_land runs once, when the character
    // lands. The root frees itself at the end.
    static Control* pop(Control* layer, const QPointF& at, const QString& kind, double speed = 1.0,
                        std::function<void()> on_land = {});

    // The confetti of a win: one shot, freed CONFETTI_LINGER_SEC / speed after it starts.
    [[nodiscard]] static ParticleEmitter::Params confetti_params();
    static ParticleEmitter* confetti(Control* layer, const QPointF& at, double speed,
                                     ParticleEmitter::Random random = {});
};

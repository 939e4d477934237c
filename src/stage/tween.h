#pragma once

#include "motion.h"

#include <QByteArray>
#include <QPropertyAnimation>
#include <QVariant>
#include <QVariantAnimation>

#include <functional>

// Started tweens owned by their target (freed with it, and when they stop). With
// motion switched off the end value is set at once and the tween still finishes
// (after the current call returns), so finished() always comes.
namespace Tween {

// Animates a Qt property of the target (opacity, pos, x, y, scale, rotation...) from
// its present value to `to`.
QPropertyAnimation* property(QObject* target, const QByteArray& name, const QVariant& to, const MotionSpec& motion,
                             double speed = 1.0);
// Calls apply with every value from `from` to `to`.
QVariantAnimation* value(QObject* owner, const QVariant& from, const QVariant& to, const MotionSpec& motion,
                         std::function<void(const QVariant&)> apply, double speed = 1.0);
// Fades an item's opacity to `to`.
QPropertyAnimation* fade(QObject* item, qreal to, const MotionSpec& motion, double speed = 1.0);

// Jumps a tween to its end value, and stops it.
void finish(QVariantAnimation* tween);

}  // namespace Tween

#pragma once

#include "stage/motion.h"

#include <QByteArray>
#include <QList>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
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

// Pieces for a sequence: the same tweens as above, not started.
QPropertyAnimation* property_piece(QObject* target, const QByteArray& name, const QVariant& to,
                                   const MotionSpec& motion, double speed = 1.0);
QVariantAnimation* value_piece(QObject* owner, const QVariant& from, const QVariant& to,
                               const MotionSpec& motion, std::function<void(const QVariant&)> apply,
                               double speed = 1.0);
// A wait between pieces that is not motion (time to read a notice): the switch leaves it as it is.
QVariantAnimation* hold(double seconds);
// Plays the pieces one after another, each from where the one before left off; owned by owner
// and started like a single tween.
QSequentialAnimationGroup* sequence(QObject* owner, const QList<QAbstractAnimation*>& pieces);

// Jumps a tween to its end value, and stops it.
void finish(QAbstractAnimation* tween);
// Stops a tween where it is. One over no time that has not run yet (motion off) then never
// runs, so it cannot put its end back after a newer tween has moved on.
void stop(QAbstractAnimation* tween);

}  // namespace Tween

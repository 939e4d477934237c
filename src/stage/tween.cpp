#include "stage/tween.h"

#include <cmath>

namespace {

// Marks a tween over no time whose deferred start is still to come.
constexpr char PENDING[] = "tween_pending";

bool take_pending(QAbstractAnimation* anim) {
    if (!anim->property(PENDING).toBool()) return false;
    anim->setProperty(PENDING, false);
    return true;
}

// What a tween over no time shows: its end, at once.
void show_end(QAbstractAnimation* anim) {
    if (auto* group = qobject_cast<QAnimationGroup*>(anim)) {
        for (int i = 0; i < group->animationCount(); ++i) show_end(group->animationAt(i));
    } else if (auto* p = qobject_cast<QPropertyAnimation*>(anim)) {
        if (p->targetObject())
            p->targetObject()->setProperty(p->propertyName().constData(), p->endValue());
    } else if (auto* v = qobject_cast<QVariantAnimation*>(anim)) {
        // A stopped tween hands out no values: its callback gets the end from here.
        Q_EMIT v->valueChanged(v->endValue());
    }
}

// A tween over no time would finish, and free itself, inside start(), before the
// caller could connect to it: its end is shown now and it runs once the current
// call returns.
void launch(QAbstractAnimation* anim) {
    if (anim->totalDuration() > 0) {
        anim->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    show_end(anim);
    anim->setProperty(PENDING, true);
    QMetaObject::invokeMethod(
        anim,
        [anim] {
            if (take_pending(anim))
                anim->start(QAbstractAnimation::DeleteWhenStopped);
            else
                anim->deleteLater();
        },
        Qt::QueuedConnection);
}

}  // namespace

namespace Tween {

QPropertyAnimation* property_piece(QObject* target, const QByteArray& name, const QVariant& to,
                                   const MotionSpec& motion, double speed) {
    auto* anim = new QPropertyAnimation(target, name, target);
    anim->setEndValue(to);
    anim->setDuration(Motion::duration_ms(motion, speed));
    anim->setEasingCurve(motion.easing);
    return anim;
}

QVariantAnimation* value_piece(QObject* owner, const QVariant& from, const QVariant& to,
                               const MotionSpec& motion, std::function<void(const QVariant&)> apply,
                               double speed) {
    auto* anim = new QVariantAnimation(owner);
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setDuration(Motion::duration_ms(motion, speed));
    anim->setEasingCurve(motion.easing);
    QObject::connect(anim, &QVariantAnimation::valueChanged, owner, std::move(apply));
    return anim;
}

QVariantAnimation* hold(double seconds) {
    // Not a QPauseAnimation: Qt runs those on a wall-clock timer of its own, not on the frame
    // clock that drives every other tween.
    auto* wait = new QVariantAnimation;
    wait->setStartValue(0);
    wait->setEndValue(0);
    wait->setDuration(int(std::lround(seconds * 1000.0)));
    return wait;
}

QPropertyAnimation* property(QObject* target, const QByteArray& name, const QVariant& to,
                             const MotionSpec& motion, double speed) {
    auto* anim = property_piece(target, name, to, motion, speed);
    launch(anim);
    return anim;
}

QVariantAnimation* value(QObject* owner, const QVariant& from, const QVariant& to,
                         const MotionSpec& motion, std::function<void(const QVariant&)> apply,
                         double speed) {
    auto* anim = value_piece(owner, from, to, motion, std::move(apply), speed);
    launch(anim);
    return anim;
}

QPropertyAnimation* fade(QObject* item, qreal to, const MotionSpec& motion, double speed) {
    return property(item, "opacity", to, motion, speed);
}

QSequentialAnimationGroup* sequence(QObject* owner, const QList<QAbstractAnimation*>& pieces) {
    auto* group = new QSequentialAnimationGroup(owner);
    for (QAbstractAnimation* piece : pieces) group->addAnimation(piece);
    // A running group passes over the pieces over no time at its very start without running
    // them (later ones it runs): their ends are shown here.
    if (group->totalDuration() > 0) {
        for (QAbstractAnimation* piece : pieces) {
            if (piece->totalDuration() > 0) break;
            show_end(piece);
        }
    }
    launch(group);
    return group;
}

void finish(QAbstractAnimation* tween) {
    if (!tween) return;
    // One over no time runs now, so that its finished() comes as a running tween's would.
    if (take_pending(tween)) {
        tween->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    tween->setCurrentTime(tween->totalDuration());
    tween->stop();
}

void stop(QAbstractAnimation* tween) {
    if (!tween) return;
    take_pending(tween);
    tween->stop();
}

}  // namespace Tween

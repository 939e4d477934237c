#include "tween.h"

namespace {

// A tween over no time would finish, and free itself, inside start(), before the
// caller could connect to it: its value is applied now and it runs once the
// current call returns.
void launch(QVariantAnimation* anim) {
    if (anim->duration() > 0) {
        anim->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    QMetaObject::invokeMethod(anim, [anim] { anim->start(QAbstractAnimation::DeleteWhenStopped); },
                              Qt::QueuedConnection);
}

}  // namespace

namespace Tween {

QPropertyAnimation* property(QObject* target, const QByteArray& name, const QVariant& to, const MotionSpec& motion,
                             double speed) {
    auto* anim = new QPropertyAnimation(target, name, target);
    anim->setEndValue(to);
    anim->setDuration(Motion::duration_ms(motion, speed));
    anim->setEasingCurve(motion.easing);
    if (anim->duration() == 0) target->setProperty(name.constData(), to);
    launch(anim);
    return anim;
}

QVariantAnimation* value(QObject* owner, const QVariant& from, const QVariant& to, const MotionSpec& motion,
                         std::function<void(const QVariant&)> apply, double speed) {
    auto* anim = new QVariantAnimation(owner);
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setDuration(Motion::duration_ms(motion, speed));
    anim->setEasingCurve(motion.easing);
    if (anim->duration() == 0) apply(to);
    QObject::connect(anim, &QVariantAnimation::valueChanged, owner, std::move(apply));
    launch(anim);
    return anim;
}

QPropertyAnimation* fade(QObject* item, qreal to, const MotionSpec& motion, double speed) {
    return property(item, "opacity", to, motion, speed);
}

void finish(QVariantAnimation* tween) {
    if (!tween) return;
    tween->setCurrentTime(tween->totalDuration());
    tween->stop();
}

}  // namespace Tween

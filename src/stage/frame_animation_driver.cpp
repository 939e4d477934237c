#include "stage/frame_animation_driver.h"

#include "stage/frame_clock.h"

#include <QCoreApplication>
#include <QEvent>

FrameAnimationDriver::FrameAnimationDriver(FrameClock* clock, QObject* parent)
    : QAnimationDriver(parent), _clock(clock) {
    connect(clock, &FrameClock::frame, this, &FrameAnimationDriver::on_frame);
}

FrameAnimationDriver::~FrameAnimationDriver() = default;

void FrameAnimationDriver::start() {
    // Qt counts from the driver's start.
    _elapsed_ms = 0;
    QAnimationDriver::start();
}

void FrameAnimationDriver::on_frame(double dt) {
    // Qt starts and stops its animation timers through queued calls (two in a row
    // to start); a frame stepped by a test outside the event loop delivers them
    // here, so tweens started since the last frame run in this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    for (int round = 0; round < 2 && !isRunning(); ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    _elapsed_ms += dt * 1000.0;
    if (isRunning()) advance();
}

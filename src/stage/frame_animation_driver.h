#pragma once

#include <QAnimationDriver>
#include <QPointer>

class FrameClock;

// Drives every Qt animation from the frame clock instead of Qt's own timer, so
// that tweens and the frame loop share one time, and tests step both with clock.step(dt).
class FrameAnimationDriver : public QAnimationDriver {
    Q_OBJECT
public:
    explicit FrameAnimationDriver(FrameClock* clock, QObject* parent = nullptr);
    ~FrameAnimationDriver() override;

    [[nodiscard]] qint64 elapsed() const override { return qint64(_elapsed_ms); }

protected:
    void start() override;

private:
    void on_frame(double dt);

    QPointer<FrameClock> _clock;
    double _elapsed_ms = 0;
};

#pragma once

#include "stage/control.h"

#include <QString>

// The place of an empty seat: a dark disc in a dashed ring with a marker in the middle.
// Its picture is kept at item size, so the pulse that scales and fades it only blits it.
class DashedRing : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::DASHED_RING };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr int DASHES = 28;  // arcs of the circle; every other one is drawn
    static constexpr int MARKER_PX = 40;

    explicit DashedRing(QGraphicsItem* parent = nullptr);

    void set_plus(const QString& marker);
    [[nodiscard]] QString plus() const { return _plus; }

    // Down to PULSE_ALPHA and PULSE_SCALE and back, without end (not while motion is off).
    void start_pulse();
    static constexpr double PULSE_ALPHA = 0.45;
    static constexpr double PULSE_SCALE = 0.94;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    QString _plus = QStringLiteral("+");
};

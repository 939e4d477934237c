#pragma once

#include "stage/control.h"

#include <QPixmap>
#include <QString>

// The place of an empty seat: a dark disc in a dashed ring with a marker in the middle.
// Its picture is kept at the device pixels it covers, so the pulse only draws it scaled.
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
    const QPixmap& picture();
    void draw(QPainter* p) const;

    QString _plus = QStringLiteral("+");
    QPixmap _picture;
};

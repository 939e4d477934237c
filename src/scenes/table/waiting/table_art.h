#pragma once

#include "stage/control.h"

#include <QMetaObject>
#include <QPointF>
#include <QString>

class PaintLayer;

// The oval table of the waiting room, drawn in code: wooden rims, felt, sheen, a dashed
// inner ring, the game's name as a watermark and, while matching, a radar sweep. The still
// drawing is kept in device pixmaps; only the radar repaints, every frame while it runs.
// Seats and the centre readout stand on it as children; it ignores the mouse.
class TableArt : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::TABLE_ART };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal PAD = 56;
    static constexpr qreal RX_START = 300, RY_START = 150;
    static constexpr int ELLIPSE_POINTS = 72;

    explicit TableArt(QGraphicsItem* parent = nullptr);
    ~TableArt() override;

    void set_game_name(const QString& name);
    [[nodiscard]] QString game_name() const { return _game_name; }
    // Turns the radar and its per-frame redraw on or off.
    void set_matching(bool on);
    [[nodiscard]] bool matching() const { return _matching; }
    [[nodiscard]] qreal rx() const { return _rx; }
    [[nodiscard]] qreal ry() const { return _ry; }
    // Seconds of radar so far; moves only while matching.
    [[nodiscard]] double clock() const { return _clock; }

    // The half-axes that a table art of this size takes.
    [[nodiscard]] static QPointF fit(const QSizeF& size);
    [[nodiscard]] QPointF center() const;
    // center + (cos a * rx, sin a * ry): a = pi/2 is the bottom of the oval, 0 its right end.
    [[nodiscard]] QPointF rim_point(double a) const;

Q_SIGNALS:
    // The half-axes changed with the size; emitted at once.
    void fitted();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void on_frame(double dt);
    void relayer();
    void paint_table(QPainter* p) const;
    void paint_marks(QPainter* p) const;
    void paint_radar(QPainter* p) const;

    QString _game_name;
    bool _matching = false;
    qreal _rx = RX_START;
    qreal _ry = RY_START;
    double _clock = 0.0;
    PaintLayer* _table = nullptr;
    PaintLayer* _radar = nullptr;
    PaintLayer* _marks = nullptr;
    QMetaObject::Connection _frame_link;
};

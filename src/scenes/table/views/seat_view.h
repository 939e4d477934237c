#pragma once

#include "scenes/common/seat_colors.h"
#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QMetaObject>
#include <QPointF>
#include <QString>

class PaintLayer;

// The plate of one seat: avatar with initials in the seat's colours, nickname, score, crown,
// dealer disc, offline veil, status pill, the turn ring with its countdown arc, and a pulse while
// the seat can be picked as a target. It reports presses only while targetable.
class SeatView : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SEAT_VIEW };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr double PHONE_ZOOM = 1.3;
    static constexpr double PULSE_PERIOD = 1.2;  // seconds
    static inline const QString CROWN_PATH = QStringLiteral("assets/icons/crown.svg");

    struct Badges {
        bool dealer = false;
        bool online = true;
        bool escaped = false;
        bool auto_play = false;
        bool operator==(const Badges&) const = default;
    };
    enum class Pill { NONE, ESCAPED, AUTO_PLAY };

    [[nodiscard]] static QColor bg_of(int seat) { return SeatColors::bg_of(seat); }
    [[nodiscard]] static QColor fg_of(int seat) { return SeatColors::fg_of(seat); }

    explicit SeatView(QGraphicsItem* parent = nullptr);
    ~SeatView() override;

    void set_compact(bool on);
    [[nodiscard]] bool compact() const { return _compact; }
    void set_zoom_anchor(const QPointF& anchor);
    [[nodiscard]] QPointF zoom_anchor() const { return _zoom_anchor; }

    void set_player(const QString& nickname, int seat, qint64 score);
    void set_vip(bool on);
    void set_empty();
    void set_badges(const Badges& flags);
    void set_turn(bool active, double ratio, bool urgent);
    void set_targetable(bool on);

    // The avatar's centre in scene coordinates, every scale and zoom included.
    [[nodiscard]] QPointF avatar_center_global() const;

    [[nodiscard]] bool is_empty() const { return _empty; }
    [[nodiscard]] int seat() const { return _seat; }
    [[nodiscard]] QString initials() const { return _initials; }
    [[nodiscard]] QString nickname_text() const;
    [[nodiscard]] QString score_text() const;
    // What the badges show on the present state.
    [[nodiscard]] bool shows_dealer() const { return !_empty && _badges.dealer; }
    [[nodiscard]] bool shows_veil() const { return !_empty && !_badges.online && !_badges.escaped; }
    [[nodiscard]] bool shows_crown() const { return !_empty && _vip; }
    [[nodiscard]] Pill pill() const;
    [[nodiscard]] bool active() const { return _active; }
    [[nodiscard]] double ratio() const { return _ratio; }
    [[nodiscard]] bool urgent() const { return _urgent; }
    [[nodiscard]] bool targetable() const { return _targetable; }
    [[nodiscard]] double pulse_time() const { return _pulse_t; }
    [[nodiscard]] double zoom() const { return _z; }
    // Times the plate's static picture was invalidated, for checks that a setter did nothing.
    [[nodiscard]] int face_changes() const { return _face_changes; }

Q_SIGNALS:
    void avatar_clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct Geometry;
    [[nodiscard]] Geometry geometry() const;
    void lay_out();
    void apply_zoom();
    void face_changed();
    void follow_clock();
    void on_frame(double dt);
    void paint_back(QPainter* p) const;
    void paint_rings(QPainter* p) const;
    void paint_front(QPainter* p) const;
    void paint_score(QPainter* p) const;
    void paint_score_text(QPainter* p, const Geometry& g) const;
    // What each cached layer's picture shows, summed up.
    [[nodiscard]] size_t back_key() const;
    [[nodiscard]] size_t front_key() const;
    [[nodiscard]] size_t score_key() const;

    PaintLayer* _back;
    PaintLayer* _rings;
    // The pulsing rings at full strength, laid on at the pulse's opacity: a wide smoothed
    // stroke drawn anew every frame is most of a still board's paint. Then the full turn ring.
    mutable PaintCache _pulse_pictures[2];
    mutable PaintCache _turn_picture;
    PaintLayer* _front;
    PaintLayer* _score_layer;
    bool _compact = false;
    QPointF _zoom_anchor{0.5, 0};
    double _z = 1;
    bool _empty = true;
    QString _nickname;
    QString _initials;
    int _seat = -1;
    qint64 _score = 0;
    bool _vip = false;
    Badges _badges;
    bool _badges_set = false;
    bool _badges_empty = true;
    bool _active = false;
    double _ratio = -1;
    bool _urgent = false;
    bool _targetable = false;
    double _pulse_t = 0;
    int _face_changes = 0;
    QMetaObject::Connection _clock_link;
};

#pragma once

#include "stage/control.h"
#include "stage/motion.h"

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QStringView>

#include <array>

class QAbstractAnimation;
class TileBody;

// One size of tile and the sizes of its marks.
struct TilePreset {
    QStringView name;
    QSize size;
    QSize laizi_box;  // the wild-tile corner mark
    int laizi_font;
    QSize ting_pill;  // the waiting mark above the tile
    int ting_font;
};

// The one control that draws a mahjong tile. Every layer (shadow, glow, front, face, marks,
// frame, rim) is painted by the body from one picture made once per look and device scale,
// so a board of many tiles repaints from cached pixmaps.
class TileView : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::TILE_VIEW };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr std::array<TilePreset, 6> PRESETS{{
        {u"hand", {64, 88}, {20, 18}, 15, {22, 16}, 12},
        {u"hand_my", {78, 106}, {26, 22}, 19, {28, 20}, 15},
        {u"hand_my_m", {86, 118}, {26, 22}, 19, {28, 20}, 15},
        {u"river", {40, 56}, {14, 13}, 10, {22, 16}, 12},
        {u"meld", {44, 60}, {14, 13}, 10, {22, 16}, 12},
        {u"back_s", {28, 40}, {14, 13}, 10, {22, 16}, 12},
    }};
    static constexpr QStringView FRONT_PATH{u":/assets/tiles/front.svg"};
    static constexpr double DIM_R = 0.84, DIM_G = 0.85, DIM_B = 0.88;
    static constexpr int HOVER_RISE = 8;
    // A zoom that has not changed for this long holds still: the tile's exact picture is made.
    // Longer than a frame, so a repaint between two steps of a tween does not count.
    static constexpr qint64 ZOOM_HOLD_MS = 100;

    // The preset of that name; `hand` for an unknown one.
    [[nodiscard]] static const TilePreset& preset(QStringView name);
    // A quarter of the height, rounded half away from zero.
    [[nodiscard]] static int lift_of(const QSize& size);

    explicit TileView(QGraphicsItem* parent = nullptr);
    TileView(int code, QStringView size_preset, QGraphicsItem* parent = nullptr);
    ~TileView() override;

    void set_code(int code);
    [[nodiscard]] int code() const { return _code; }
    void set_face_up(bool on);
    [[nodiscard]] bool face_up() const { return _face_up; }
    void set_size_preset(QStringView name);
    [[nodiscard]] QString size_preset() const { return _preset; }
    void set_selected(bool on);
    [[nodiscard]] bool selected() const { return _selected; }
    void set_dimmed(bool on);
    [[nodiscard]] bool dimmed() const { return _dimmed; }
    void set_is_laizi(bool on);
    [[nodiscard]] bool is_laizi() const { return _laizi; }
    void set_highlight(bool on);
    [[nodiscard]] bool highlight() const { return _highlight; }
    void set_ting_mark(bool on);
    [[nodiscard]] bool ting_mark() const { return _ting; }
    void set_hover_lift(bool on);
    [[nodiscard]] bool hover_lift() const { return _hover_lift; }
    void set_gap_left(int px);
    [[nodiscard]] int gap_left() const { return _gap_left; }

    void set_pulse(bool on);
    [[nodiscard]] bool pulsing() const { return _pulsing; }
    void drop_in(double speed = 1.0);
    [[nodiscard]] float lift_px() const { return float(lift_of(preset_size())); }
    [[nodiscard]] QSize preset_size() const { return preset(_preset).size; }

    // The body child that carries the picture; lifting and pulsing move it, not the view.
    [[nodiscard]] Control* body() const;
    // What the picture shows, as the layers' visibility.
    [[nodiscard]] bool shows_face() const { return _face_up && _code > 0; }
    [[nodiscard]] bool laizi_mark_shown() const { return _laizi && shows_face(); }
    [[nodiscard]] bool frame_shown() const { return _highlight || pulsing(); }
    [[nodiscard]] int frame_width() const { return pulsing() ? 3 : 2; }
    [[nodiscard]] qreal frame_opacity() const { return _frame_opacity; }
    // How many composite pictures have been made in this process (each look once per scale).
    [[nodiscard]] static int pictures_made();
    // What the composite pictures kept for reuse may weigh, and weigh now, in KiB.
    static constexpr qsizetype PICTURES_BUDGET_KIB = 4 * 1024;
    [[nodiscard]] static qsizetype pictures_kept_kib();
    // The tile's picture path: its face, or the back.
    [[nodiscard]] QString picture_path() const;

Q_SIGNALS:
    void pressed(int code);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    friend class TileBody;

    void relayout();
    void repaint_body();
    [[nodiscard]] qreal rest_y() const;
    void move_body(qreal y, const MotionSpec& motion);
    void stop_lift();

    int _code = 0;
    bool _face_up = true;
    QString _preset = QStringLiteral("hand");
    bool _selected = false;
    bool _dimmed = false;
    bool _laizi = false;
    bool _highlight = false;
    bool _ting = false;
    bool _hover_lift = false;
    bool _hovered = false;
    int _gap_left = 0;
    bool _built = false;
    bool _pulsing = false;
    qreal _frame_opacity = 1.0;

    TileBody* _body;
    QPointer<QAbstractAnimation> _lift;
    QPointer<QAbstractAnimation> _fade;
    QPointer<QAbstractAnimation> _pulse;
};

#pragma once

#include "stage/control.h"
#include "stage/device_pixels.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <array>

class Button;
class Label;

// The table's look: the felt under the whole screen (a light centre, a fine noise grain, a dark
// rim, wooden rails and gold lines along the screen's edges) and the styling of the screen's own
// labels, buttons and dismiss popup. The felt never changes while the screen keeps its size, so
// it is drawn once per size and device scale into a pixmap and only blitted after that.
class TableSkin : public Control {
    Q_OBJECT
public:
    static constexpr QSizeF BOARD{1280, 720};
    static constexpr int RAIL = 18;
    static constexpr int NOISE_SIZE = 256;
    static constexpr double NOISE_FREQUENCY = 0.055;
    static constexpr double NOISE_ALPHA = 0.08;
    static constexpr double LINE_ALPHA = 0.85;
    static constexpr qreal ROW_TOP = 6;
    static constexpr qreal ROW_BOTTOM = 38;
    static constexpr qreal ROW_GAP = 8;
    static constexpr qreal CARD_HALF_WIDTH = 200;
    static constexpr qreal Z = -1000;  // beneath everything else on the screen

    static inline const QColor FELT_COLOR{0x12, 0x3f, 0x2b};
    static inline const QColor GLOW_COLOR{0x1f, 0x6b, 0x48};
    static inline const QColor RAIL_INNER{0x5a, 0x3a, 0x1e};  // the rail's board side
    static inline const QColor RAIL_OUTER{0x3a, 0x24, 0x12};  // the rail's screen edge
    static inline const QColor EXIT_RED{0xff, 0x8a, 0x80};
    static inline const QColor EXIT_RED_HOVER{0xff, 0xb3, 0xab};
    static inline const QColor REFUSE_GREEN{0x2a, 0x4a, 0x3d};

    // The screen's controls that the skin dresses; any may be missing.
    struct Controls {
        Control* board = nullptr;
        Label* room_tag = nullptr;
        Button* auto_btn = nullptr;
        Button* dismiss_btn = nullptr;
        Button* exit_btn = nullptr;
        Button* popup_agree = nullptr;
        Button* popup_refuse = nullptr;
        Label* popup_title = nullptr;
        Label* popup_progress = nullptr;
        Control* dismiss_popup = nullptr;  // holding PopupCard and PopupDim
        Control* center = nullptr;
        Label* win_banner = nullptr;
        Control* auto_overlay = nullptr;  // holding OverlayLabel
    };

    // Fills the screen from beneath its other children and lets every press through.
    explicit TableSkin(QGraphicsItem* screen);

    // Styles the controls, once per screen and before its first render. From then on the skin
    // keeps the board centred on the screen, the centre display at its height and, on phones,
    // the top buttons in their row: after every change of the screen's size or a button's width.
    void apply(const Controls& controls);
    // On phones the top buttons stand in one row from the exit button's right edge.
    void set_phone(bool on);
    [[nodiscard]] bool phone() const { return _phone; }

    // Where the fixed board stands on a screen of that size: centred, never scaled.
    [[nodiscard]] static QRectF board_rect(const QSizeF& screen);
    // Rails and gold lines, top, bottom, left, right, in screen coordinates.
    [[nodiscard]] static std::array<QRectF, 4> rails(const QSizeF& screen);
    [[nodiscard]] static std::array<QRectF, 4> gold_lines(const QSizeF& screen);
    // The phone row of exit, dismiss and auto-play buttons (in this order), right-aligned at
    // `right` in board coordinates, each keeping its width.
    [[nodiscard]] static std::array<QRectF, 3> phone_row(qreal right,
                                                         const std::array<qreal, 3>& widths);
    // The seamless grain tile, grey levels.
    [[nodiscard]] static QImage noise_tile();
    // The felt of a screen of `size` scene pixels, made at `pixels` device pixels.
    [[nodiscard]] static QImage felt_picture(const QSizeF& size, const QSize& pixels);
    // Felt pictures drawn so far in the process.
    [[nodiscard]] static int pictures_made();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void place();
    void watch_width(Button* button);

    bool _phone = false;
    bool _placing = false;
    QPointer<Control> _board;
    QPointer<Button> _auto;
    QPointer<Button> _dismiss;
    QPointer<Button> _exit;
    QPointer<Control> _center;
    QPointer<Control> _popup;
    QPointer<Control> _card;
    std::array<QRectF, 3> _desk_places;  // the scene's own places of the three buttons
    qreal _row_right = 0;
    DevicePixels::LastTwo<QSize, QPixmap> _felt;
};

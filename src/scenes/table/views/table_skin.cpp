/*
 * Paints the table's background into one picture and keeps the screen's own controls dressed and
 * in position. The picture is built in layers: shaded felt with grain pixel by pixel, then rails,
 * then gold lines; paint() asks the _felt cache for it by device pixel size. apply() styles the
 * controls, records where the scene put the three top buttons and connects the signals that lead
 * back to place(). From then on place() does the arranging, called after a resize, a phone switch,
 * a button's width change or a move of the popup. The flag _placing keeps the geometry changes it
 * makes itself from starting it again.
 */
#include "scenes/table/views/table_skin.h"

#include "scenes/table/layout/table_layout.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/device_pixels.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Raised on each felt_picture() call and not by paint() itself, so a repaint served from the cache
// leaves it unchanged.
int g_pictures = 0;

// The felt's own rim: clear over the middle, darkening toward the corners.
constexpr double VIGNETTE_START = 0.55;
// Distance is 1 at the middle of an edge and about 1.41 in a corner, so the corners lie past this
// end and get the full depth. At an edge's middle t is (1 - 0.55) / 0.75 = 0.6, which leaves about
// 75 % of the brightness.
constexpr double VIGNETTE_END = 1.3;
constexpr double VIGNETTE_DEPTH = 0.38;
constexpr int SHADE_STEPS = 16384;  // over squared distances 0 to 2

// Each octave doubles the lattice cells and halves the weight of the one before.
constexpr int NOISE_OCTAVES = 4;
constexpr std::uint32_t NOISE_SEED = 0x7ab1e5u;

// Relies on unsigned wrap-around. The seed is fixed, so the same lattice point gives the same
// value in each run and the grain never changes between starts.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t octave) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ octave * 0xcb1ab31fu ^ NOISE_SEED;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells meet without a visible crease;
// fade(0.5) is 0.5.
double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Perlin gradient noise whose lattice wraps every `period` cells, so a tile of period cells
// joins itself without a seam.
double perlin(double x, double y, int period, int octave) {
    // Floor, not a plain cast, keeps fx and fy within 0 to 1 for negative coordinates too.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto corner = [&](int cx, int cy, double dx, double dy) {
        // The second modulo brings negative cells into range. With period 14, cell 14 becomes 0
        // and cell -1 becomes 13, which is what joins the tile's opposite edges.
        const auto wx = std::uint32_t(((cx % period) + period) % period);
        const auto wy = std::uint32_t(((cy % period) + period) % period);
        // The low 16 bits choose a direction on the full circle; the corner's value is the dot
        // product of that unit vector with the offset from the corner.
        const double a = double(hash(wx, wy, std::uint32_t(octave)) & 0xffffu) / 65536.0 * 2 * M_PI;
        return std::cos(a) * dx + std::sin(a) * dy;
    };
    const double u = fade(fx), v = fade(fy);
    const double top = std::lerp(corner(x0, y0, fx, fy), corner(x0 + 1, y0, fx - 1, fy), u);
    const double bottom =
        std::lerp(corner(x0, y0 + 1, fx, fy - 1), corner(x0 + 1, y0 + 1, fx - 1, fy - 1), u);
    return std::lerp(top, bottom, v);
}

// t is not clamped here, so callers keep it within 0 to 1; beyond that a channel could leave the
// byte range.
QRgb mix(QRgb a, QRgb b, double t) {
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

// A gradient drawn stretched over a rectangle: `from` and `to` in the rectangle's unit square.
void paint_stretched(QPainter& p, const QRectF& r, QPointF from, QPointF to) {
    const auto at = [&r](QPointF u) {
        return QPointF(r.left() + u.x() * r.width(), r.top() + u.y() * r.height());
    };
    // Stop 0 is the rail's inner colour, so `from` has to be the side that faces the board.
    QLinearGradient g(at(from), at(to));
    g.setColorAt(0, TableSkin::RAIL_INNER);
    g.setColorAt(1, TableSkin::RAIL_OUTER);
    p.fillRect(r, g);
}

}  // namespace

TableSkin::TableSkin(QGraphicsItem* screen) : Control(screen) {
    setObjectName(QStringLiteral("Felt"));
    // The exposed rectangle lets a partial repaint copy only that part of the felt.
    setFlag(ItemUsesExtendedStyleOption);
    setZValue(Z);
    set_mouse_filter(MouseFilter::PASS);
    set_fill_parent(true);
}

// On a screen smaller than the board the offset turns negative and the board sticks out equally on
// both sides: a width of 1200 gives x = -40.
QRectF TableSkin::board_rect(const QSizeF& screen) {
    return {QPointF((screen.width() - BOARD.width()) / 2, (screen.height() - BOARD.height()) / 2),
            BOARD};
}

// The top and bottom rails take the corners at full width; the side rails fit between them, so no
// area is painted twice.
std::array<QRectF, 4> TableSkin::rails(const QSizeF& s) {
    const qreal w = s.width(), h = s.height();
    return {QRectF(0, 0, w, RAIL), QRectF(0, h - RAIL, w, RAIL),
            QRectF(0, RAIL, RAIL, h - 2 * RAIL), QRectF(w - RAIL, RAIL, RAIL, h - 2 * RAIL)};
}

// The upright lines start one unit below the top line and end where the bottom line begins. The
// lines are translucent, so shared corners would be painted twice and stand out.
std::array<QRectF, 4> TableSkin::gold_lines(const QSizeF& s) {
    const qreal w = s.width(), h = s.height();
    return {QRectF(RAIL, RAIL, w - 2 * RAIL, 1), QRectF(RAIL, h - RAIL - 1, w - 2 * RAIL, 1),
            QRectF(RAIL, RAIL + 1, 1, h - 2 * RAIL - 2),
            QRectF(w - RAIL - 1, RAIL + 1, 1, h - 2 * RAIL - 2)};
}

// Works from right to left. With right = 1272 and widths 80, 90, 100 the buttons span 1192 to
// 1272, 1094 to 1184 and 986 to 1086. A width of 0 still uses up its gap, so a missing middle
// button leaves 16 between the other two.
std::array<QRectF, 3> TableSkin::phone_row(qreal right, const std::array<qreal, 3>& widths) {
    std::array<QRectF, 3> row;
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = QRectF(right - widths[i], ROW_TOP, widths[i], ROW_BOTTOM - ROW_TOP);
        right = row[i].left() - ROW_GAP;
    }
    return row;
}

QImage TableSkin::noise_tile() {
    // The lattice has a whole number of cells across the tile, the nearest to the frequency.
    const int base = std::max(1, int(std::lround(NOISE_SIZE * NOISE_FREQUENCY)));
    QImage img(NOISE_SIZE, NOISE_SIZE, QImage::Format_Grayscale8);
    // The weights 1, 0.5, 0.25 and 0.125 add up to 1.875; dividing by it brings the sum back to
    // the range of a single octave.
    double amp_sum = 0;
    for (int o = 0; o < NOISE_OCTAVES; ++o) amp_sum += std::pow(0.5, o);
    for (int y = 0; y < NOISE_SIZE; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < NOISE_SIZE; ++x) {
            double n = 0;
            for (int o = 0; o < NOISE_OCTAVES; ++o) {
                // 256 * 0.055 rounds to 14 cells, so the periods are 14, 28, 56 and 112. Since k
                // is period / NOISE_SIZE, x = 256 would land exactly on cell `period`, which wraps
                // to 0; a k that broke this would show a seam.
                const int period = base << o;
                const double k = double(period) / NOISE_SIZE;
                n += std::pow(0.5, o) * perlin(x * k, y * k, period, o);
            }
            // Perlin values stay within about +-0.7; spread them over the grey range.
            const double v = std::clamp(0.5 + n / amp_sum / 1.4, 0.0, 1.0);
            line[x] = uchar(std::lround(v * 255));
        }
    }
    return img;
}

// The size must not be empty, since both its sides are divisors; paint() returns early for that
// case. The noise tile and the shade table are static, built on the first call and shared by
// pictures of all sizes.
QImage TableSkin::felt_picture(const QSizeF& size, const QSize& pixels) {
    ++g_pictures;
    const int w = std::max(1, pixels.width()), h = std::max(1, pixels.height());
    const double scale = w / size.width();  // the grain keeps its size in scene pixels
    static const QImage noise = noise_tile();
    QImage img(w, h, QImage::Format_RGB32);

    // Colour and rim depend only on the squared elliptical distance, so they come from a table:
    // per channel the felt under the grain and the grain's weight, both already shaded.
    struct Shade {
        std::array<float, 3> base;
        float grain;
    };
    // One entry more than SHADE_STEPS, so that index 16384, a squared distance of exactly 2, is
    // still inside the table. Looking up by the square spares a root for each pixel.
    static const std::vector<Shade> shades = [] {
        std::vector<Shade> table(SHADE_STEPS + 1);
        const QRgb centre = GLOW_COLOR.rgb(), edge = FELT_COLOR.rgb();
        for (int i = 0; i <= SHADE_STEPS; ++i) {
            const double d = std::sqrt(double(i) / SHADE_STEPS * 2);
            const double t =
                std::clamp((d - VIGNETTE_START) / (VIGNETTE_END - VIGNETTE_START), 0.0, 1.0);
            const double shade = 1 - VIGNETTE_DEPTH * t * t * (3 - 2 * t);
            // The colour reaches FELT_COLOR at distance 1; farther out only the shading goes on
            // darkening.
            const QRgb felt = mix(centre, edge, std::min(d, 1.0));
            const int ch[3] = {qRed(felt), qGreen(felt), qBlue(felt)};
            // Half a level more, so that truncating rounds.
            for (int c = 0; c < 3; ++c)
                table[i].base[c] = float(ch[c] * (1 - NOISE_ALPHA) * shade + 0.5);
            // The sum needs no clamp: the brightest channel, 107 in GLOW_COLOR, gives at most 107
            // * 0.92 + 0.5 + 255 * 0.08, about 119.
            table[i].grain = float(NOISE_ALPHA * shade);
        }
        return table;
    }();

    // The rails cover the edges, so the felt is left out beneath them.
    const int inset_x = std::min(w / 2, int(std::floor(RAIL * double(w) / size.width())));
    // Both insets round down, so a pixel that a rail covers only in part still gets felt; the
    // image's memory starts uninitialised.
    const int inset_y = std::min(h / 2, int(std::floor(RAIL * double(h) / size.height())));
    std::vector<float> dx2(w);
    std::vector<int> grain_x(w);
    for (int x = 0; x < w; ++x) {
        // Measured at the pixel's centre and scaled to -1 to 1: with w = 4 the first column lies
        // at -0.75.
        const double dx = ((x + 0.5) / w - 0.5) * 2;
        dx2[x] = float(dx * dx);
        // At two device pixels per scene pixel, columns 0 and 1 share grain column 0.
        grain_x[x] = int(x / scale) % NOISE_SIZE;
    }
    const float steps = float(SHADE_STEPS) / 2;
    for (int y = inset_y; y < h - inset_y; ++y) {
        // Format_RGB32 keeps each pixel as one 32-bit value with an alpha byte of 0xff, which is
        // just what qRgb() returns.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double dy = ((y + 0.5) / h - 0.5) * 2;
        const auto dy2 = float(dy * dy);
        const uchar* grain = noise.constScanLine(int(y / scale) % NOISE_SIZE);
        for (int x = inset_x; x < w - inset_x; ++x) {
            const Shade& s = shades[int((dx2[x] + dy2) * steps)];
            const float g = float(grain[grain_x[x]]) * s.grain;
            line[x] = qRgb(int(s.base[0] + g), int(s.base[1] + g), int(s.base[2] + g));
        }
    }

    QPainter p(&img);
    // From here on drawing is in scene units, so rails and lines keep their scene width at any
    // device scale.
    p.scale(double(w) / size.width(), double(h) / size.height());
    const auto r = rails(size);
    paint_stretched(p, r[0], {0.5, 1}, {0.5, 0});
    paint_stretched(p, r[1], {0.5, 0}, {0.5, 1});
    paint_stretched(p, r[2], {1, 0.5}, {0, 0.5});
    paint_stretched(p, r[3], {0, 0.5}, {1, 0.5});
    for (const QRectF& line : gold_lines(size))
        p.fillRect(line, Colors::at_alpha(Palette::GOLD, LINE_ALPHA));
    return img;
}

int TableSkin::pictures_made() {
    return g_pictures;
}

void TableSkin::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF r = rect();
    if (r.isEmpty()) return;
    const QSize px = DevicePixels::pixel_size(painter, r);
    // The exposed rectangle is exact because the constructor sets ItemUsesExtendedStyleOption;
    // without an option the whole felt is drawn.
    DevicePixels::draw(
        painter, r, _felt.get(px, [&] { return QPixmap::fromImage(felt_picture(r.size(), px)); }),
        option ? option->exposedRect : r);
}

void TableSkin::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    place();
}

void TableSkin::set_phone(bool on) {
    if (on == _phone) return;
    // Set before the buttons move: the handlers from watch_width() test it, and with the old value
    // they would call place() and put the phone row back.
    _phone = on;
    if (!on) {
        const std::array<Button*, 3> row{_exit, _dismiss, _auto};
        for (size_t i = 0; i < row.size(); ++i) {
            if (!row[i] || _desk_places[i].isEmpty()) continue;
            // Drops the minimum height that place() set for the phone row, before the geometry is
            // restored, since setGeometry() respects the minimum.
            row[i]->setMinimumHeight(-1);
            row[i]->setGeometry(_desk_places[i]);
        }
    }
    place();
}

void TableSkin::watch_width(Button* button) {
    if (!button) return;
    connect(button, &QGraphicsWidget::geometryChanged, this, [this] {
        // place() resizes the buttons itself, hence the _placing test; on a desktop a width change
        // moves nothing.
        if (_phone && !_placing) place();
    });
}

void TableSkin::apply(const Controls& c) {
    if (c.board) c.board->set_mouse_filter(MouseFilter::PASS);

    if (c.room_tag) {
        UIStyle::font(c.room_tag, Palette::FONT_BOLD, 13);
        UIStyle::font_color(c.room_tag, Palette::IVORY);
        StyleBox pill = UIStyle::flat(Colors::at_alpha(Qt::black, 0.32), 999,
                                      Colors::at_alpha(Palette::GOLD, 0.35), 1);
        pill.margins = QMarginsF(12, 3, 12, 3);
        c.room_tag->add_style_override(ThemeKey::NORMAL, pill);
        c.room_tag->setPos(8, 8);
    }

    for (Button* b : {c.auto_btn, c.dismiss_btn, c.exit_btn}) {
        if (!b) continue;
        UIStyle::font(b, Palette::FONT_BOLD, 13);
        b->set_focusable(false);
        Fx::press(b);
    }
    for (Button* b : {c.dismiss_btn, c.exit_btn})
        if (b) UIStyle::font_color(b, EXIT_RED);
    if (c.dismiss_btn)
        c.dismiss_btn->add_color_override(ThemeKey::FONT_HOVER_COLOR, EXIT_RED_HOVER);

    for (Button* b : {c.popup_agree, c.popup_refuse}) {
        if (!b) continue;
        b->set_focusable(false);
        UIStyle::font(b, Palette::FONT_BOLD, 16);
    }
    if (c.popup_agree) {
        UIStyle::font_color(c.popup_agree, Palette::INK);
        UIStyle::raise_button(c.popup_agree, Palette::GOLD, 999, 22, 22, 7, 7);
    }
    if (c.popup_refuse) {
        UIStyle::font_color(c.popup_refuse, Palette::IVORY);
        UIStyle::raise_button(c.popup_refuse, REFUSE_GREEN, 999, 22, 22, 7, 7);
    }
    if (c.popup_title) {
        UIStyle::font(c.popup_title, Palette::FONT_BOLD, 18);
        UIStyle::font_color(c.popup_title, Palette::IVORY);
    }
    if (c.popup_progress) {
        UIStyle::font(c.popup_progress, Palette::FONT_BODY, 14);
        UIStyle::font_color(c.popup_progress, Palette::IVORY_DIM);
        c.popup_progress->set_alignment(Qt::AlignCenter);
    }

    if (c.dismiss_popup) {
        c.dismiss_popup->set_mouse_filter(MouseFilter::PASS);
        if (auto* dim = Nodes::find<Control>(c.dismiss_popup, QStringLiteral("PopupDim"))) {
            // Only a ColorRect can take the colour, but a dim of another control type still gets
            // its mouse filter.
            if (auto* rect = qobject_cast<ColorRect*>(dim))
                rect->set_color(Colors::at_alpha(Qt::black, 0.25));
            dim->set_mouse_filter(MouseFilter::PASS);
        }
        if (auto* card = Nodes::find<Control>(c.dismiss_popup, QStringLiteral("PopupCard"))) {
            StyleBox box = UIStyle::panel();
            box.bg = Colors::at_alpha(Palette::PANEL, 1.0);
            box.margins = QMarginsF(24, 24, 24, 24);
            card->add_style_override(ThemeKey::PANEL, box);
            // Equal minimum and maximum fix the card at 400. The title then wraps at 352, the
            // width left between the two margins of 24.
            card->setMinimumWidth(2 * CARD_HALF_WIDTH);
            card->setMaximumWidth(2 * CARD_HALF_WIDTH);
            if (c.popup_title) c.popup_title->set_wrap_width(2 * CARD_HALF_WIDTH - 48);
            // Both are stored only once the card is found, so place() leaves a popup without one
            // alone.
            _card = card;
            _popup = c.dismiss_popup;
            connect(c.dismiss_popup, &QGraphicsWidget::geometryChanged, this, &TableSkin::place);
        }
    }

    if (c.win_banner) {
        UIStyle::font(c.win_banner, Palette::FONT_TITLE, 72);
        c.win_banner->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, Palette::RED);
        c.win_banner->add_constant_override(ThemeKey::OUTLINE_SIZE, 4);
        c.win_banner->add_color_override(ThemeKey::FONT_SHADOW_COLOR,
                                         Colors::at_alpha(Qt::black, 0.45));
        c.win_banner->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 3);
        c.win_banner->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 4);
        c.win_banner->set_alignment(Qt::AlignCenter);
        c.win_banner->set_mouse_filter(MouseFilter::PASS);
    }
    if (c.auto_overlay) {
        if (auto* label = Nodes::find<Label>(c.auto_overlay, QStringLiteral("OverlayLabel"))) {
            UIStyle::font(label, Palette::FONT_TITLE, 30);
            UIStyle::font_color(label, Palette::GOLD);
            label->set_alignment(Qt::AlignCenter);
        }
    }

    _board = c.board;
    _center = c.center;
    _auto = c.auto_btn;
    _dismiss = c.dismiss_btn;
    _exit = c.exit_btn;
    // Exit, dismiss, auto: the same order as in set_phone(), place() and phone_row(), since
    // _desk_places is matched by index. The places are read before place() first moves the
    // buttons; a second apply() on a phone would record the phone row as the desktop's.
    const std::array<Button*, 3> row{c.exit_btn, c.dismiss_btn, c.auto_btn};
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i]) _desk_places[i] = row[i]->geometry();
    // Fixed here, so the row keeps its right edge when the exit button's width changes.
    _row_right = c.exit_btn ? c.exit_btn->geometry().right() : BOARD.width();
    for (Button* b : row) watch_width(b);
    place();
}

void TableSkin::place() {
    if (_placing) return;
    _placing = true;
    if (_board) _board->setPos(board_rect(size()).topLeft());
    if (_center) _center->setY(TableLayout::center_top(_phone));

    // On a desktop the buttons stay where the scene puts them.
    if (_phone) {
        const std::array<Button*, 3> row{_exit, _dismiss, _auto};
        std::array<qreal, 3> widths{};
        for (size_t i = 0; i < row.size(); ++i) widths[i] = row[i] ? row[i]->size().width() : 0;
        const auto places = phone_row(_row_right, widths);
        for (size_t i = 0; i < row.size(); ++i) {
            if (!row[i]) continue;
            // Replaces the button's own minimum height, which setGeometry() would otherwise
            // enforce if it were above the row's 32.
            row[i]->setMinimumHeight(places[i].height());
            row[i]->setGeometry(places[i]);
        }
    }

    if (_popup && _card) {
        const qreal w = 2 * CARD_HALF_WIDTH;
        // The height is asked for at the fixed width, because a wrapped title makes the card
        // taller.
        const qreal h = _card->effectiveSizeHint(Qt::PreferredSize, QSizeF(w, -1)).height();
        const QSizeF area = _popup->size();
        _card->setGeometry(QRectF((area.width() - w) / 2, (area.height() - h) / 2, w, h));
    }
    // A return added anywhere above, after the flag is set, would have to clear it too, or place()
    // would never run again.
    _placing = false;
}

/*
 * Shows the state of play on one panel: round, dealer and wall texts, the wild tile, and a compass
 * of seat names around a seven-segment countdown. The setters compare the new values with the
 * stored ones, store them and call update on the layers concerned; the paint methods later draw
 * from that stored state. Texts, compass and digits have separate layers, so a ticking countdown
 * does not touch the other two. Seats become compass slots through slot_of, which puts the
 * viewer's own seat at the bottom.
 */
#include "scenes/table/views/center_info.h"

#include "scenes/common/seat_colors.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/views/paint_layer.h"
#include "stage/motion.h"
#include "stage/tween.h"
#include "ui/input/phone_text.h"
#include "ui/overlay/ui.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QColor PLATE{0x14, 0x1f, 0x22};
const QColor PLATE_BORDER{0x56, 0x67, 0x6c};
const QColor LIT_OUTER{0x8f, 0xd0, 0xff};
const QColor LIT_INNER{0x2e, 0x8c, 0xff};
const QColor UNLIT_OUTER{0x2a, 0x3d, 0x43};
const QColor UNLIT_INNER{0x1c, 0x2a, 0x2e};
const QColor DIVIDER{0x0b, 0x12, 0x14};
const QColor WINDOW{0x05, 0x09, 0x0b};
const QColor WINDOW_BORDER{0x2b, 0x3a, 0x3f};
const QColor DIGIT{0x46, 0xe3, 0xff};
const QColor DIGIT_URGENT{0xff, 0x5a, 0x4a};

constexpr QRectF ROUND_BOX{4, 8, 100, 20};
constexpr QRectF WALL_BOX{4, 28, 100, 16};
constexpr QRectF TILE_BOX{32, 50, 44, 60};
constexpr QRectF CAPTION_BOX{32, 112, 44, 16};
constexpr qreal OUTER = 56, INNER = 32;
// The panel in two halves that meet where the compass plate's shadow begins: the texts' column,
// and the compass. Each half draws its part of the panel under it, as one picture did.
constexpr QRectF TEXTS_BOX{-2, -2, 106, 152};
// Starts at x 104, just where the texts' box ends (-2 + 106). Moving one edge without the other
// leaves a gap or an overlap in the panel.
constexpr QRectF COMPASS_BOX{104, -2, 138, 152};

// Direction of each slot from the centre, and the turn of its name.
constexpr std::array<QPointF, 4> DIRS{QPointF(0, 1), QPointF(1, 0), QPointF(0, -1), QPointF(-1, 0)};
// Qt turns clockwise for positive angles, so each name has its foot towards the outside, facing
// the player on that side.
constexpr std::array<qreal, 4> NAME_TURN{0, -90, 180, 90};

constexpr qreal SEG_THICK = 4.2;
// Pulls both ends of a bar in, which leaves a gap where two segments meet.
constexpr qreal SEG_INSET = 0.7 * SEG_THICK;
constexpr qreal SEG_SHOULDER = SEG_THICK / 2;
// At the full beat of 1.28 the leftmost bars are centred 20.5 * 1.28 = 26.24 from the middle, and
// half their 7.2 glow adds about 4.6, which fits in 36. A bigger beat, glow or digit needs this
// checked again.
constexpr qreal DIGITS_REACH = 36;  // half-side of the digits' box, the full beat included

// A hexagon with pointed ends, 4.2 thick, between two cell points. They must differ, as the
// direction is divided by their distance, and lie more than 2 * (2.94 + 2.1) = 10.08 apart, or the
// shoulders cross.
QPolygonF segment_bar(QPointF a, QPointF b) {
    const QPointF along = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF side(-along.y(), along.x());
    a += along * SEG_INSET;
    b -= along * SEG_INSET;
    const qreal s = SEG_SHOULDER;
    return QPolygonF({a, a + along * s + side * s, b - along * s + side * s, b,
                      b - along * s - side * s, a + along * s - side * s});
}

// End points of the seven segments of a cell, in the order of segments().
std::array<std::pair<QPointF, QPointF>, 7> segment_ends(const QRectF& c) {
    const QPointF tl = c.topLeft(), tr = c.topRight(), bl = c.bottomLeft(), br = c.bottomRight();
    const QPointF ml(c.left(), c.center().y()), mr(c.right(), c.center().y());
    return {{{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}}};
}

}  // namespace

// Below zero gives two cells with digit -1, which light nothing; 0 to 9 gives one centred digit;
// from 10 on the last two digits show, so 125 reads 25.
QList<CenterInfo::DigitCell> CenterInfo::digit_layout(int sec) {
    const QRectF one(C - QPointF(CELL.width() / 2, CELL.height() / 2), CELL);
    const QRectF tens(C + QPointF(-20.5, -17), CELL), units(C + QPointF(3.5, -17), CELL);
    if (sec < 0) return {{tens, -1}, {units, -1}};
    if (sec < 10) return {{one, sec}};
    return {{tens, (sec / 10) % 10}, {units, sec % 10}};
}

// Bit i of the mask lights bar i of segment_ends, so the two orders must stay the same. Values
// outside 0 to 9 light nothing.
int CenterInfo::segments(int digit) {
    static constexpr std::array<int, 10> LIT{0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                             0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    return digit >= 0 && digit <= 9 ? LIT[digit] : 0;
}

int CenterInfo::slot_of(int seat, int my_seat, int seat_count) {
    if (seat_count <= 0) return 0;
    // The remainder is negative in C++ when seat is below my_seat, hence the second round: seat 1
    // seen from seat 3 of four gives -2, then 2, the top slot.
    const int rel = ((seat - my_seat) % seat_count + seat_count) % seat_count;
    // Two players sit opposite each other, and the third of three sits on the left, which leaves
    // the top empty.
    if (seat_count == 2 && rel == 1) return 2;
    if (seat_count == 3 && rel == 2) return 3;
    return rel;
}

CenterInfo::CenterInfo(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setAcceptedMouseButtons(Qt::NoButton);
    setMinimumSize(SIZE);
    setPreferredSize(SIZE);
    setMaximumSize(SIZE);
    resize(SIZE);
    // The plate and compass take a handful of looks, one a side on turn; the texts change with
    // nearly every draw, so they are drawn apart and alone.
    _texts = new PaintLayer(this, {[this] { return texts_key(); }, 2},
                            [this](QPainter* p) { paint_texts(p); });
    _texts->set_bounds(TEXTS_BOX);
    // SLOTS + 1 matches the values _lit can take: each slot, or -1 for nobody on turn.
    _face = new PaintLayer(this, {[this] { return face_key(); }, SLOTS + 1},
                           [this](QPainter* p) {
                               paint_panel(p, COMPASS_BOX);
                               paint_compass(p);
                           });
    _face->set_bounds(COMPASS_BOX);
    _digits = new PaintLayer(this, false, [this](QPainter* p) { paint_digits(p); });
    _wild = new TileView(0, u"meld", this);
    _wild->setPos(TILE_BOX.topLeft());
    // The wild tile is a picture here and takes no clicks or hover.
    _wild->set_mouse_filter(MouseFilter::IGNORE);
    _wild->setAcceptedMouseButtons(Qt::NoButton);
    _wild->setAcceptHoverEvents(false);
    _wild->hide();
    _digits->set_bounds(
        QRectF(C - QPointF(DIGITS_REACH, DIGITS_REACH), QSizeF(2, 2) * DIGITS_REACH));
    // Comes after the layers and the tile are made, since set_info updates them. It starts with no
    // round, no dealer and the tile hidden.
    set_info(0, 0, -1, 0, 0, {});
    if (UI* ui = UI::find(); ui && ui->is_phone())
        PhoneText::zoom_whole(this, {0.5, 0.5}, PHONE_ZOOM);
}

CenterInfo::~CenterInfo() = default;

// Compares the finished texts, not the arguments, so a change that does not show, such as
// total_rounds while round_no is 0, repaints nothing.
void CenterInfo::set_info(int round_no, int total_rounds, int dealer_seat, int laizi, int wall_left,
                          const QStringList& names) {
    const QString round =
        round_no > 0 ? QStringLiteral("第 %1 / %2 局").arg(round_no).arg(total_rounds) : QString();
    QString wall = QStringLiteral("余 %1").arg(wall_left);
    // A dealer seat outside the names leaves the wall count alone. Passing both strings to one arg
    // call fills them in together, so a percent sign in a player's name is not taken for a
    // placeholder.
    if (dealer_seat >= 0 && dealer_seat < names.size())
        wall = QStringLiteral("庄 %1 · %2").arg(names[dealer_seat], wall);
    const bool names_changed = names != _names;
    if (round == _round_text && wall == _wall_text && laizi == _laizi && !names_changed) return;
    _round_text = round;
    _wall_text = wall;
    _laizi = laizi;
    _names = names;
    // Names that come before the seat count is known wait in _names until set_compass fills the
    // slots.
    if (names_changed && _seat_count > 0) fill_slots();
    if (laizi > 0) _wild->set_code(laizi);
    _wild->setVisible(laizi > 0);
    _texts->update();
    // The compass shows nothing else from this call, so a new wall count leaves its layer alone.
    if (names_changed) _face->update();
}

void CenterInfo::set_compass(int seat_count, int my_seat, int turn_seat) {
    if (seat_count == _seat_count && my_seat == _my_seat && turn_seat == _turn_seat) return;
    _seat_count = seat_count;
    _my_seat = my_seat;
    _turn_seat = turn_seat;
    fill_slots();
    _face->update();
}

// Starts from blank slots, so players of an earlier seating vanish. A seat without a name shows
// "?". seat_count must not exceed SLOTS, because slot_of can return up to seat_count - 1 as the
// index.
void CenterInfo::fill_slots() {
    _slots = {};
    for (int seat = 0; seat < _seat_count; ++seat) {
        Slot& s = _slots[slot_of(seat, _my_seat, _seat_count)];
        s.name = seat < _names.size() ? _names[seat] : QStringLiteral("?");
        s.seat = seat;
    }
    _lit = _turn_seat >= 0 ? slot_of(_turn_seat, _my_seat, _seat_count) : -1;
}

void CenterInfo::set_countdown(int sec, bool urgent) {
    // Negative values become one, so going from -1 to -5 causes no repaint.
    if (sec < 0) sec = -1;
    if (sec == _sec && urgent == _urgent) return;
    _sec = sec;
    _urgent = urgent;
    _digits->update();
}

// Swells the digits at once and lets them shrink back. The running tween is stopped first; two at
// a time would both write _beat.
void CenterInfo::beat() {
    Tween::stop(_beat_tween);
    _beat = 1;
    _digits->update();
    _beat_tween = Tween::value(this, 1.0, 0.0, Motion::COUNTDOWN_BEAT, [this](const QVariant& v) {
        _beat = v.toDouble();
        _digits->update();
    });
}

// Holds what paint_compass reads from the members: the lit slot and each slot's name and seat.
// _my_seat is left out because it acts through the slots alone.
size_t CenterInfo::face_key() const {
    size_t key = qHash(_lit);
    for (const Slot& s : _slots) key = qHashMulti(key, s.name, s.seat);
    return key;
}

size_t CenterInfo::texts_key() const {
    // Whether there is a wild tile is enough, since its picture is a separate item and the texts
    // layer draws just the caption.
    return qHashMulti(0, _round_text, _wall_text, _laizi > 0);
}

// Paints the whole panel but clips it to one part, so border and corners of the two halves line
// up. The save and restore keep the clip from reaching what is drawn next.
void CenterInfo::paint_panel(QPainter* p, const QRectF& part) const {
    p->save();
    p->setClipRect(part, Qt::IntersectClip);
    UIStyle::flat(Palette::PANEL, Palette::RADIUS, Palette::LINE, 1).paint(p, QRectF(QPointF(), SIZE));
    p->restore();
}

void CenterInfo::paint_texts(QPainter* p) const {
    using namespace Palette;
    paint_panel(p, TEXTS_BOX);
    p->setFont(UIStyle::font_of(FONT_BOLD).at(15));
    p->setPen(IVORY);
    p->drawText(ROUND_BOX, Qt::AlignCenter, _round_text);
    p->setFont(UIStyle::font_of(FONT_BODY).at(12));
    p->setPen(IVORY_DIM);
    p->drawText(WALL_BOX, Qt::AlignCenter, _wall_text);

    if (_laizi > 0) {
        p->setFont(UIStyle::font_of(FONT_BOLD).at(13));
        p->setPen(LAIZI);
        p->drawText(CAPTION_BOX, Qt::AlignCenter, QStringLiteral("癞子"));
    }
}

void CenterInfo::paint_compass(QPainter* p) const {
    StyleBox plate = UIStyle::flat(PLATE, 10, PLATE_BORDER, 2);
    plate.shadow_color = Colors::at_alpha(Qt::black, 0.45);
    plate.shadow_size = 6;
    plate.shadow_offset = {0, 2};
    plate.paint(p, QRectF(C - QPointF(60, 60), QSizeF(120, 120)));

    const QFont name_font = UIStyle::font_of(Palette::FONT_BOLD).at(15);
    for (int i = 0; i < SLOTS; ++i) {
        const Slot& s = _slots[i];
        // Slots without a player stay bare plate, though the dividers below are still drawn.
        if (s.seat < 0) continue;
        const bool lit = i == _lit;
        // q is d turned a quarter, so one set of formulas serves all four sides. For the bottom
        // slot d is (0, 1) and q is (-1, 0), and the trapezoid runs from 56 either side at the
        // outer edge to 32 at the inner one.
        const QPointF d = DIRS[i], q(-d.y(), d.x());
        QLinearGradient grad(C + OUTER * d, C + INNER * d);
        grad.setColorAt(0, lit ? LIT_OUTER : UNLIT_OUTER);
        grad.setColorAt(1, lit ? LIT_INNER : UNLIT_INNER);
        p->setPen(Qt::NoPen);
        p->setBrush(grad);
        p->drawPolygon(QPolygonF({C + OUTER * d - OUTER * q, C + OUTER * d + OUTER * q,
                                  C + INNER * d + INNER * q, C + INNER * d - INNER * q}));
        // The seat's colour line, 2.5 thick at 54.5 from the centre, ends at 55.75 and so stays
        // within the outer edge of 56.
        const QPointF edge = C + (OUTER - 1.5) * d;
        p->setPen(QPen(Colors::at_alpha(SeatColors::bg_of(s.seat), 0.9), 2.5, Qt::SolidLine,
                       Qt::FlatCap));
        p->drawLine(edge - 50 * q, edge + 50 * q);

        p->save();
        // 44 is halfway between INNER and OUTER.
        p->translate(C + 44 * d);
        p->rotate(NAME_TURN[i]);
        p->setFont(name_font);
        p->setPen(lit ? QColor(Qt::white) : Colors::at_alpha(Palette::IVORY_DIM, 0.85));
        p->drawText(QRectF(-30, -12, 60, 24), Qt::AlignCenter, s.name);
        p->restore();
    }

    p->setPen(QPen(DIVIDER, 2));
    for (const QPointF k : {QPointF(1, 1), QPointF(1, -1), QPointF(-1, 1), QPointF(-1, -1)})
        p->drawLine(C + INNER * k, C + OUTER * k);

    // Reaches 29 from the centre, which leaves 3 before the segments' inner edge at 32.
    UIStyle::flat(WINDOW, 6, WINDOW_BORDER, 2)
        .paint(p, QRectF(C - QPointF(29, 29), QSizeF(58, 58)));
}

void CenterInfo::paint_digits(QPainter* p) const {
    const QColor color = _urgent ? DIGIT_URGENT : DIGIT;
    // Scales about C, not the origin: 1.28 times at the start of a beat, 1 when _beat is back at
    // 0.
    p->translate(C);
    p->scale(1 + 0.28 * _beat, 1 + 0.28 * _beat);
    p->translate(-C);
    for (const DigitCell& cell : digit_layout(_sec)) {
        const int lit = segments(cell.digit);
        const auto ends = segment_ends(cell.rect);
        // Each of the seven bars is drawn, the unlit ones as a faint trace, so a countdown of -1
        // shows two dark digits instead of an empty window.
        for (int i = 0; i < 7; ++i) {
            const auto [a, b] = ends[i];
            const QPolygonF bar = segment_bar(a, b);
            p->setPen(Qt::NoPen);
            if (lit & (1 << i)) {
                const QPointF along = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
                // A wide, pale line under the bar makes the glow, shortened by the same inset as
                // the bar.
                p->setPen(QPen(Colors::at_alpha(color, 0.22), 7.2, Qt::SolidLine, Qt::RoundCap));
                p->drawLine(a + along * SEG_INSET, b - along * SEG_INSET);
                // Without this the glow's pen would outline the solid bar as well.
                p->setPen(Qt::NoPen);
                p->setBrush(color);
            } else {
                p->setBrush(Colors::at_alpha(color, 0.07));
            }
            p->drawPolygon(bar);
        }
    }
}

/*
 * Shows which tiles a hand waits for and how many of each remain, as a small chip, an expanded
 * list, or a list anchored over the selected tile. refresh() picks the waits and the form, lets
 * fill() rebuild the row if its content changed, sizes the panel and then asks place() for a
 * position. It also keeps its arguments in _kept, so that set_expanded(), reached by a press or a
 * timer, can run it again with the new form. The obstacle callbacks from set_space() steer only
 * the two list forms.
 */
#include "scenes/table/views/ting_panel.h"

#include "core/clock.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/layout/table_space.h"
#include "scenes/table/views/claim_badge.h"
#include "stage/box_container.h"
#include "stage/device_pixels.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/texture_cache.h"
#include "ui/overlay/ui.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsLinearLayout>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSizeF HEAD_CHIP{30, 32};
constexpr QSizeF HEAD_LIST{40, 44};
constexpr QStringView TILE_PRESET{u"meld"};
constexpr qreal ANCHOR_GAP = 26;  // between the lifted tile's top and a default-placed list
constexpr qreal SLOT_GAP = 8;     // kept free above the hand, or its lifted tile, by a search
constexpr qreal REACH = 260;      // how far a search may move the panel sideways, and up
// Added to the right of the expanded list's default place; to the left its search may go as far as
// EDGE_LEFT.
constexpr qreal EXPANDED_REACH = 320;

// Without a UI object the answer is no, and the desktop position applies.
bool phone() {
    UI* ui = UI::find();
    return ui && ui->is_phone();
}

// The glyph of the waiting mark, its transparent margin left out, fitted into the box.
class TingHead : public Control {
public:
    // qgraphicsitem_cast compares type() with this value, so the two have to agree.
    enum { Type = ItemType::TING_HEAD };
    [[nodiscard]] int type() const override { return Type; }

    explicit TingHead(QSizeF box) {
        set_mouse_filter(MouseFilter::IGNORE);
        setMinimumSize(box);
        setMaximumSize(box);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QString path = ClaimBadge::char_path(QStringLiteral("ting"));
        const QSize natural = TextureCache::natural_size(path);
        if (natural.isEmpty()) return;
        const QRectF glyph =
            QRectF(QPointF(), QSizeF(natural))
                .adjusted(ClaimBadge::PAD, ClaimBadge::PAD, -ClaimBadge::PAD, -ClaimBadge::PAD);
        // The smaller ratio keeps the glyph's proportions: a 60 x 80 glyph in the 30 x 32 box gets
        // min(0.5, 0.4) = 0.4 and is drawn 24 x 32.
        const qreal fit =
            std::min(size().width() / glyph.width(), size().height() / glyph.height());
        QRectF target(QPointF(), glyph.size() * fit);
        target.moveCenter(rect().center());
        // The whole picture is made at the device size the glyph is drawn at, so the draw is 1:1.
        const QSize px = DevicePixels::pixel_size(painter, target);
        // Device pixels per picture pixel. A glyph 100 wide drawn over 50 device pixels gives 0.5,
        // so the whole picture is made at half size and the source rectangle below shrinks by the
        // same factor.
        const qreal k = px.width() / glyph.width();
        const QPixmap pm = TextureCache::tinted(
            path,
            QSize(int(std::lround(natural.width() * k)), int(std::lround(natural.height() * k))),
            effective_tint());
        const QRectF source(glyph.topLeft() * k, glyph.size() * k);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, pm, source);
        painter->restore();
    }
};

Label* number(const QString& text, int size, const QColor& color) {
    auto* l = new Label(text);
    UIStyle::font(l, Palette::FONT_NUM, size);
    UIStyle::font_color(l, color);
    l->set_alignment(Qt::AlignCenter);
    // Labels, tiles and rows all ignore the mouse, so a press anywhere on the panel reaches the
    // panel itself.
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

Control* wait_column(int code, int left, bool laizi) {
    auto* col = Nodes::named(new BoxContainer(Qt::Vertical), QStringLiteral("Wait"));
    col->set_mouse_filter(Control::MouseFilter::IGNORE);
    col->set_spacing(0);
    auto* tile = new TileView(code, TILE_PRESET);
    tile->set_is_laizi(laizi);
    tile->set_mouse_filter(Control::MouseFilter::IGNORE);
    col->add(tile, 0, Qt::AlignHCenter);
    // A wait with no tile left stays in the list, its count in red.
    col->add(Nodes::named(number(QStringLiteral("%1 张").arg(left), 12,
                                 left > 0 ? Palette::IVORY_DIM : Palette::RED),
                          QStringLiteral("Left")),
             0, Qt::AlignHCenter);
    return col;
}

// The hand may hold several tiles of the same code, so the selected one is looked for. Null means
// no anchor, and refresh() then uses the chip or the expanded form.
TileView* selected_view(Control* hand, int code) {
    if (!hand) return nullptr;
    for (QGraphicsItem* child : hand->childItems())
        if (auto* t = qgraphicsitem_cast<TileView*>(child); t && t->selected() && t->code() == code)
            return t;
    return nullptr;
}

}  // namespace

TingPanel::TingPanel(QGraphicsItem* parent)
    : Control(parent), _layout(new QGraphicsLinearLayout(Qt::Horizontal)) {
    setObjectName(QStringLiteral("TingPanel"));
    _box = UIStyle::flat(Colors::at_alpha(Palette::PANEL, 0.94), Palette::RADIUS,
                         Colors::at_alpha(Palette::GOLD, 0.55), 1);
    _box.margins = QMarginsF(10, 6, 10, 6);
    _box.shadow_color = Colors::at_alpha(Qt::black, 0.35);
    _box.shadow_size = 8;
    // The layout knows nothing of the style box, so the margins are handed over here to keep the
    // row inside the painted frame.
    _layout->setContentsMargins(_box.margins.left(), _box.margins.top(), _box.margins.right(),
                                _box.margins.bottom());
    _layout->setSpacing(0);
    setLayout(_layout);
    hide();
}

void TingPanel::set_space(Obstacles obstacles, Reserved reserved) {
    _obstacles = std::move(obstacles);
    _reserved = std::move(reserved);
}

void TingPanel::refresh(const TableState& state, int my_seat, int selected_tile, Control* hand) {
    QList<int> waits;
    TileView* anchor = nullptr;
    // 0 stands for no selection. A hint for the selected tile wins over the hand's own waits;
    // without one the hand's waits show until the round has ended. A hint that is an empty list
    // hides the panel.
    if (const QList<int>* hint = selected_tile ? state.ting_for(selected_tile) : nullptr) {
        waits = *hint;
        anchor = selected_view(hand, selected_tile);
    } else if (!state.waits.isEmpty() && !state.ended) {
        waits = state.waits;
    }
    if (waits.isEmpty()) {
        // This also disarms a pending collapse timer, which acts only while _expanded is set.
        _expanded = false;
        hide();
        return;
    }
    _kept = Kept{state, my_seat, selected_tile, hand};
    // A list over the hand must not keep the expansion for when the chip comes back.
    if (anchor) _expanded = false;
    _form = anchor ? Form::ANCHORED : _expanded ? Form::EXPANDED : Form::CHIP;
    // Anchored, the panel floats over the hand: taps are the tiles'.
    set_mouse_filter(anchor ? MouseFilter::IGNORE : MouseFilter::STOP);

    // The chip draws no tiles, so its laizi is set to 0 and a change of it does not rebuild the
    // row.
    Content content{_form, waits, {}, _form == Form::CHIP ? 0 : state.laizi};
    int total = 0;
    for (int code : waits) {
        // One count per wait in the same order; fill() reads both lists by the same index.
        content.left << state.remaining(code, my_seat);
        total += content.left.last();
    }
    fill(content);

    // The signal goes out only when a hidden panel appears, not when a visible one changes its
    // form or waits.
    if (!isVisible()) {
        Q_EMIT shown(waits, anchor != nullptr);
        show();
    }
    // Follows fill() and comes before place(), which computes the position from size().
    resize(effectiveSizeHint(Qt::MinimumSize));
    // Laid out now, not at the next event turn: a new row would show at its old place meanwhile.
    _layout->activate();
    QRectF anchor_rect;
    if (anchor) {
        // The hand and the panel may have different parents, so the tile's rectangle goes through
        // scene coordinates into those setPos() uses.
        const QRectF on_screen = anchor->mapRectToScene(anchor->rect());
        anchor_rect = parentItem() ? parentItem()->mapRectFromScene(on_screen) : on_screen;
    }
    setPos(place(anchor_rect));
    setToolTip(QStringLiteral("共剩 %1 张").arg(total));
}

void TingPanel::set_expanded(bool on) {
    _expanded = on;
    if (on) {
        // Each expansion takes a new number, which outdates earlier timers. Opened as 1, closed
        // and opened again as 2, the panel ignores timer 1 and gets its full time.
        const int timer = ++_timer;
        Clock::instance().after(qint64(EXPAND_SEC * 1000), [self = QPointer(this), timer] {
            if (self && self->_timer == timer && self->_expanded) self->set_expanded(false);
        });
    }
    // Before a first refresh(), or without a hand, only the flag changes and the next refresh()
    // picks it up.
    if (_kept && _kept->hand)
        refresh(_kept->state, _kept->my_seat, _kept->selected_tile, _kept->hand);
}

void TingPanel::fill(const Content& content) {
    // Equal content keeps the row and its items; _built covers the first call, when there is no
    // row yet.
    if (_built && content == _shown) return;
    _shown = content;
    _built = true;
    if (_row) {
        _layout->removeItem(_row);
        UIStyle::drop(_row);
    }
    _row = Nodes::named(new BoxContainer(Qt::Horizontal), QStringLiteral("Row"));
    _row->set_mouse_filter(MouseFilter::IGNORE);
    _row->set_spacing(6);
    const bool chip = content.form == Form::CHIP;
    _row->add(Nodes::named(new TingHead(chip ? HEAD_CHIP : HEAD_LIST), QStringLiteral("Head")), 0,
              Qt::AlignVCenter);
    if (chip) {
        int total = 0;
        // Counts of 4, 2 and 0 read "3种 6张": kinds are counted even when none of their tiles
        // remain.
        for (int left : content.left) total += left;
        _row->add(
            Nodes::named(number(QStringLiteral("%1种 %2张").arg(content.waits.size()).arg(total),
                                14, total > 0 ? Palette::IVORY : Palette::RED),
                         QStringLiteral("Count")),
            0, Qt::AlignVCenter);
    } else {
        for (qsizetype i = 0; i < content.waits.size(); ++i) {
            const int code = content.waits[i];
            // The test for a laizi above 0 keeps the value 0, meaning none, from ever marking a
            // tile.
            _row->add(
                wait_column(code, content.left[i], content.laizi > 0 && code == content.laizi), 0,
                Qt::AlignVCenter);
        }
    }
    _layout->addItem(_row);
}

// Calls _obstacles without a test, so callers check it first, as place() does; _reserved may be
// missing.
QList<QRectF> TingPanel::occupied() const {
    QList<QRectF> out = _obstacles(true);
    if (_reserved) out += _reserved();
    return out;
}

QPointF TingPanel::place(const QRectF& anchor) const {
    const qreal w = size().width(), h = size().height();
    QPointF at;
    if (_form == Form::CHIP) {
        at = phone() ? CHIP_POS_PHONE : CHIP_POS;
    } else if (_form == Form::ANCHORED) {
        const qreal cx = anchor.center().x();
        // The default stands centred over the tile, its bottom edge 26 above the lifted top. It
        // remains in use when there are no obstacles to ask about or the search finds no slot.
        at = QPointF(cx - w / 2, TableLayout::lift_top() - ANCHOR_GAP - h);
        if (_obstacles) {
            // For a panel 200 wide over a tile centred at 640 the search spans 280 to 1000, cut
            // off at the table's edge limits.
            if (auto slot =
                    TableSpace::find_slot(size(), occupied(), TableLayout::lift_top() - SLOT_GAP,
                                          std::min(EDGE_RIGHT, cx + w / 2 + REACH),
                                          std::max(EDGE_LEFT, cx - w / 2 - REACH), REACH))
                at = *slot;
        }
    } else {
        at = QPointF(TableLayout::TING_LEFT_X, TableLayout::hand_top() - SLOT_GAP - h);
        if (_obstacles) {
            if (auto slot = TableSpace::find_slot(
                    size(), occupied(), TableLayout::hand_top() - SLOT_GAP,
                    std::min(EDGE_RIGHT, TableLayout::TING_LEFT_X + w + EXPANDED_REACH), EDGE_LEFT,
                    REACH))
                at = *slot;
        }
    }
    // The left limit is applied last, so a panel wider than the allowed span starts at EDGE_LEFT
    // and runs over on the right.
    at.setX(std::max(EDGE_LEFT, std::min(at.x(), EDGE_RIGHT - w)));
    return at;
}

void TingPanel::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    // Accepted even when nothing is kept, so a left press on the panel does not go on to what lies
    // beneath.
    event->accept();
    if (_kept) set_expanded(!_expanded);
}

QRectF TingPanel::boundingRect() const {
    // Includes the shadow around the box; a smaller rectangle would leave traces of it behind when
    // the panel moves.
    return rect().marginsAdded(_box.paint_overhang());
}

void TingPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor tint = effective_tint();
    // Size and tint are what varies in the box's look after the constructor. Anything else that
    // comes to change it has to join this hash, or the cache would go on showing the old picture.
    const size_t state = qHashMulti(0, size().width(), size().height(), quint64(tint.rgba64()));
    _cache.paint(painter, boundingRect(), state,
                 [this, &tint](QPainter* p) { _box.paint(p, rect(), tint); });
}

/*
 * Rebuilds a meld's tiles from scratch on each set_meld(): the type decides how many lie flat and
 * whether a fourth is stacked, and the codes decide which show their faces. The view then fixes
 * its own size to fit, so that melds can be placed in a row.
 */
#include "scenes/table/views/meld_view.h"

#include "scenes/common/tile_view.h"
#include "ui/theme/ui_style.h"

namespace {

const QString MELD_PRESET = QStringLiteral("meld");

TileView* make_tile(QGraphicsItem* parent, int code, bool face_up, bool dimmed) {
    auto* t = new TileView(code, MELD_PRESET, parent);
    t->set_mouse_filter(Control::MouseFilter::IGNORE);
    t->set_face_up(face_up);
    t->set_dimmed(dimmed);
    return t;
}

}  // namespace

MeldView::MeldView(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setFlag(ItemHasNoContents);
}

// With a tile 30 wide, slot 2 starts at x = 4 + (30 + 2) * 2 = 68.
QPointF MeldView::slot_pos(int i) {
    const QSize tile = TileView::preset(MELD_PRESET).size;
    return {qreal(INSET + (tile.width() + GAP) * i), qreal(INSET)};
}

void MeldView::set_meld(const mahjong::Meld& meld) {
    UIStyle::clear_children(this);
    _tiles.clear();
    _stacked = nullptr;

    const mahjong::MeldType type = meld.type();
    QList<int> codes(meld.tiles().begin(), meld.tiles().end());
    // A concealed kong is shown only to the one who knows its codes.
    bool face_up = true, dimmed = false;
    if (type == mahjong::MELD_KONG_CLOSED) {
        face_up = !codes.isEmpty() && codes.first() > 0;
        dimmed = face_up;
    }
    const bool stacked = type == mahjong::MELD_KONG_ADD;
    // Too few codes become zeros, which are drawn face down; a concealed kong still gets four
    // tiles, as value() below gives 0 past the end.
    if (codes.size() < 3) codes = {0, 0, 0};
    const int flat = type == mahjong::MELD_KONG_OPEN || type == mahjong::MELD_KONG_CLOSED ? 4 : 3;

    for (int i = 0; i < flat; ++i) {
        const int code = codes.value(i, 0);
        auto* t = make_tile(this, code, face_up && code > 0, dimmed);
        t->setPos(slot_pos(i));
        _tiles.append(t);
    }
    const QSizeF tile(TileView::preset(MELD_PRESET).size);
    if (stacked && codes.size() >= 4) {
        const int code = codes.at(3);
        _stacked = make_tile(this, code, code > 0, false);
        const QPointF first_centre = slot_pos(0) + QPointF(tile.width() / 2, tile.height() / 2);
        const QPointF centre = first_centre + QPointF(4, -STACK_OFFSET);
        // Turning about the centre leaves the centre in place, so the position is simply the
        // wanted centre less the pivot.
        _stacked->set_pivot(QPointF(tile.width() / 2, tile.height() / 2));
        _stacked->setRotation(90);
        _stacked->setPos(centre - _stacked->pivot());
    }
    // An added kong has three flat tiles but takes the width of four slots.
    const int slot_count = flat + (stacked ? 1 : 0);
    const QSizeF box(slot_count * (tile.width() + GAP) + INSET,
                     stacked ? STACKED_HEIGHT : FLAT_HEIGHT);
    setMinimumSize(box);
    setPreferredSize(box);
    resize(box);
}

/*
 * Shows a block of three fanned tiles over two lines of text. The labels and the strip sit in the
 * box's layout, while the tiles are plain children of the strip and are placed by hand. Each
 * geometry change of the strip runs place_tiles again, which keeps the fan centred at any width.
 */
#include "scenes/record/record_empty.h"

#include "scenes/common/tile_view.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

using Nodes::named;

namespace {

// 白, a back, 中.
constexpr int FACES[] = {47, 0, 45};

}  // namespace

RecordEmpty::RecordEmpty(const QString& title, const QString& sub, QGraphicsItem* parent)
    : BoxContainer(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("EmptyBlock"));
    set_spacing(10);
    setMinimumHeight(MIN_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    set_mouse_filter(MouseFilter::IGNORE);

    _strip = named(new Control, QStringLiteral("EmptyTiles"));
    _strip->set_mouse_filter(MouseFilter::IGNORE);
    _strip->setMinimumHeight(STRIP_HEIGHT);
    _strip->setMaximumHeight(STRIP_HEIGHT);
    _strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int code : FACES) {
        auto* t = new TileView(code, u"hand", _strip);
        // Code 0 stands for the tile that shows its back.
        t->set_face_up(code != 0);
        t->set_mouse_filter(MouseFilter::IGNORE);
        _tiles << t;
    }
    add(_strip, 0, Qt::Alignment());

    _title = named(new Label(title), QStringLiteral("EmptyTitle"));
    UIStyle::font(_title, Palette::FONT_TITLE, 24);
    UIStyle::font_color(_title, Qt::white);
    add(_title, 0, Qt::AlignHCenter);
    _sub = named(new Label(sub), QStringLiteral("EmptySub"));
    UIStyle::font(_sub, Palette::FONT_BODY, 14);
    UIStyle::font_color(_sub, Colors::at_alpha(Qt::white, 0.85));
    add(_sub, 0, Qt::AlignHCenter);
    add_stretch();

    connect(_strip, &QGraphicsWidget::geometryChanged, this, &RecordEmpty::place_tiles);
    // Gives the tiles a size and a turn at once; the strip's first real geometry then moves them
    // to their final place.
    place_tiles();
}

QString RecordEmpty::title() const {
    return _title->text();
}

QString RecordEmpty::sub() const {
    return _sub->text();
}

// Works out each tile from its index: side is -1, 0 or 1, which fits exactly three tiles. In a
// strip of 600 × 120 the centres are (246, 68), (300, 60) and (354, 68), turned by -12, 0 and 12
// degrees.
void RecordEmpty::place_tiles() {
    const QSizeF strip = _strip->size();
    for (int i = 0; i < _tiles.size(); ++i) {
        TileView* t = _tiles[i];
        // A tile without a size yet takes its preferred one; later calls keep what it has.
        const QSizeF s = t->size().isEmpty() ? QSizeF(t->preferredSize()) : t->size();
        const int side = i - 1;
        const QPointF centre(strip.width() / 2 + side * TILE_GAP, strip.height() / 2 + (side != 0 ? OUTER_DROP : 0));
        t->resize(s);
        t->setPos(centre - QPointF(s.width() / 2, s.height() / 2));
        // The tile turns about its middle, so the rotation leaves the computed centre where it is.
        t->setTransformOriginPoint(s.width() / 2, s.height() / 2);
        t->setRotation(side * FAN_DEG);
        // The middle tile lies on top.
        t->setZValue(side == 0 ? 1 : 0);
    }
}

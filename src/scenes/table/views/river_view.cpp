/*
 * Lays out one seat's discards in lines, reusing tile views between calls to set_tiles(). Tiles
 * and marker hang from _content, so one scale on it shrinks them together while the river's own
 * size follows the scaled extent. cell() gives the unscaled places that both tiles and marker use.
 * The marker blinks when the river has grown, and hides when the river is emptied or
 * highlight_last() is turned off.
 */
#include "scenes/table/views/river_view.h"

#include "scenes/common/tile_view.h"
#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QPainter>
#include <QSequentialAnimationGroup>

namespace {

const QString RIVER_PRESET = QStringLiteral("river");
constexpr qreal MARKER_Z = 100;

}  // namespace

RiverMarker::RiverMarker(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
}

QRectF RiverMarker::boundingRect() const {
    return {-WIDTH / 2, -HEIGHT, WIDTH, HEIGHT};
}

void RiverMarker::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Palette::TURN_GLOW);
    const QPointF tri[3] = {{-WIDTH / 2, -HEIGHT}, {WIDTH / 2, -HEIGHT}, {0, 0}};
    painter->drawPolygon(tri, 3);
    painter->restore();
}

RiverView::RiverView(QGraphicsItem* parent)
    : Control(parent), _content(new Control(this)), _marker(new RiverMarker(_content)) {
    set_mouse_filter(MouseFilter::IGNORE);
    _content->set_mouse_filter(MouseFilter::IGNORE);
    setFlag(ItemHasNoContents);
    _content->setFlag(ItemHasNoContents);
    _marker->setZValue(MARKER_Z);
    _marker->hide();
    resize(0, 0);
}

// Rounds up, and counts an empty river as one line: 13 tiles in rows of 6 make 3 lines.
int RiverView::line_count() const {
    const int n = int(_tiles.size());
    return std::max(1, (n + line_length() - 1) / line_length());
}

QRectF RiverView::cell(int i) const {
    const int len = line_length();
    const int line = i / len, place = i % len;
    // Without positive growth the newest line sits at 0 and older ones move outwards. In rows of 6
    // with two lines, cell 7 is at (43, 59) for positive growth and at (43, 0) otherwise.
    const int across = _grow_cross > 0 ? line : line_count() - 1 - line;
    const int step_along = TILE_SIZE.width() + SEP, step_across = TILE_SIZE.height() + SEP;
    if (_vertical)
        return {QPointF(across * step_across, place * step_along),
                QSizeF(TILE_SIZE.height(), TILE_SIZE.width())};
    return {QPointF(place * step_along, across * step_across), QSizeF(TILE_SIZE)};
}

void RiverView::set_tiles(const QList<int>& codes) {
    // Taken before the loops below bring _tiles to the new length.
    const bool grew = codes.size() > _tiles.size();
    while (_tiles.size() > codes.size()) UIStyle::drop(_tiles.takeLast());
    const QSizeF tile(TILE_SIZE);
    while (_tiles.size() < codes.size()) {
        auto* t = new TileView(0, RIVER_PRESET, _content);
        t->set_mouse_filter(MouseFilter::IGNORE);
        t->set_pivot(QPointF(tile.width() / 2, tile.height() / 2));
        // The turn is given only when a tile is made, so the orientation has to be set before the
        // first tiles.
        if (_vertical) t->setRotation(_tile_turn);
        _tiles.append(t);
    }
    // Every tile is placed again, not just new ones, since a new line can shift all the earlier
    // ones.
    for (int i = 0; i < _tiles.size(); ++i) {
        TileView* t = _tiles.at(i);
        t->set_code(codes.at(i));
        t->setPos(cell(i).center() - t->pivot());
    }

    const int n = std::min<int>(int(_tiles.size()), line_length());
    const int lines = line_count();
    const int step_along = TILE_SIZE.width() + SEP, step_across = TILE_SIZE.height() + SEP;
    QSizeF extent = _tiles.isEmpty() ? QSizeF()
                    : _vertical      ? QSizeF(lines * step_across - SEP, n * step_along - SEP)
                                     : QSizeF(n * step_along - SEP, lines * step_across - SEP);
    // Shrinks only across the lines' direction of growth, by the ratio of allowed to actual
    // extent: 4 columns where 3 may stand give (3 * 59 - 3) / (4 * 59 - 3) = 174 / 233, about
    // 0.75.
    qreal k = 1;
    if (!_vertical && _fit_rows > 0 && lines > _fit_rows)
        k = (_fit_rows * step_across - SEP) / extent.height();
    if (_vertical && _fit_cols > 0 && lines > _fit_cols)
        k = (_fit_cols * step_across - SEP) / extent.width();
    // Qt marks an item and its children for repainting at every setScale, even to the same
    // value, and the board sets every river at every render.
    if (_content->scale() != k) _content->setScale(k);
    const QSizeF shown = extent * k;
    if (shown != size()) {
        // The minimum goes first, because a resize is held to it and could not go below an older,
        // larger one.
        setMinimumSize(shown);
        setPreferredSize(shown);
        resize(shown);
    }

    if (!_tiles.isEmpty()) {
        const QRectF newest = cell(int(_tiles.size()) - 1);
        _marker->setPos(newest.center().x(), newest.top());
    }
    if (grew)
        blink();
    else if (_tiles.isEmpty())
        clear_marker();
}

void RiverView::blink() {
    Tween::stop(_blink);
    _marker->setOpacity(1);
    _marker->show();
    QList<QAbstractAnimation*> steps;
    // The last step ends at 1, so the marker stays visible after two blinks.
    for (const qreal to : {0.0, 1.0, 0.0, 1.0})
        steps.append(Tween::property_piece(_marker, "opacity", to, Motion::MARKER_BLINK));
    _blink = Tween::sequence(_marker, steps);
}

void RiverView::clear_marker() {
    Tween::stop(_blink);
    // A blink stopped midway can leave the marker partly faded.
    _marker->setOpacity(1);
    _marker->hide();
}

void RiverView::highlight_last(bool on) {
    for (TileView* t : _tiles) t->set_highlight(on && t == _tiles.last());
    if (!on) clear_marker();
}

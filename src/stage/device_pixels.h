#pragma once

#include <QPixmap>
#include <QRect>
#include <QTransform>

#include <optional>
#include <utility>

class QGraphicsItem;
class QPainter;

// Drawing pictures made at device pixel size straight into the device, without the
// painter's transform: a plain blit instead of a smooth transformed one.
namespace DevicePixels {

// How many clockwise quarter turns (0 to 3) the transform makes when it only turns by
// a multiple of 90 degrees, scales and moves; none when it shears, mirrors or turns
// by another angle.
[[nodiscard]] std::optional<int> quarter_turns(const QTransform& t);

// The rectangle of rect (in the painter's coordinates) on the device, in whole pixels:
// its size rounded, and placed on the pixel nearest to its centre.
[[nodiscard]] QRect device_rect(const QPainter* painter, const QRectF& rect);

// The pixel size to make a picture of rect at for draw(): its device rectangle's while the
// painter only scales and moves, else its size at the painter's mean scale.
[[nodiscard]] QSize pixel_size(const QPainter* painter, const QRectF& rect);

// An offset of item's position, in its parent's coordinates, rounded to whole pixels of the
// first view that shows it: an item moved so keeps every picture it and its children hold
// at their sub-pixel phase. As it is while no view shows the item or its parent turns it.
[[nodiscard]] QPointF whole_pixels(const QGraphicsItem* item, const QPointF& offset);

// Draws pm with its top-left at the device pixel `at`, untransformed; only the part of pm
// given (in its own pixels), or all of it.
void blit(QPainter* painter, const QPoint& at, const QPixmap& pm, const QRect& part = {});

// Draws pm, made at the device pixel size of rect, over rect: a blit while the painter
// only scales and moves, else a smooth transformed drawing. With `exposed` (in the
// painter's coordinates) a blit copies only what falls in it: a clip alone still makes the
// raster engine walk the whole picture.
void draw(QPainter* painter, const QRectF& rect, const QPixmap& pm, const QRectF& exposed = {});

// The last two things made for a key (a device size, a scale), so that a snapshot
// drawn at another scale between two frames does not make the window's one again.
template <typename Key, typename Value>
class LastTwo {
public:
    template <typename Make>
    const Value& get(const Key& key, Make&& make) {
        if (_slots[0] && _slots[0]->first == key) return _slots[0]->second;
        if (_slots[1] && _slots[1]->first == key) {
            std::swap(_slots[0], _slots[1]);
        } else {
            _slots[1] = std::move(_slots[0]);
            _slots[0].emplace(key, make());
        }
        return _slots[0]->second;
    }
    void clear() {
        _slots[0].reset();
        _slots[1].reset();
    }

private:
    std::optional<std::pair<Key, Value>> _slots[2];
};

}  // namespace DevicePixels

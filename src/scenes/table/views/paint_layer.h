#pragma once

#include "stage/item_types.h"
#include "stage/paint_cache.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <functional>
#include <vector>

// One layer of a view's drawing, painted by its owner. A static layer keeps its picture in a
// device-sized pixmap, so that repainting a changing layer above or below it (a ring, a
// countdown) only blits it. A layer with looks keeps the pictures of its last few looks, each
// named by a key that sums up all its drawing reads: a look that comes back (a replay seek
// between rounds, the turn going round) is blitted again instead of drawn anew.
class PaintLayer : public QGraphicsItem {
public:
    enum { Type = ItemType::PAINT_LAYER };
    [[nodiscard]] int type() const override { return Type; }

    using Draw = std::function<void(QPainter*)>;
    struct Looks {
        std::function<size_t()> key;
        int kept = 1;
    };

    PaintLayer(QGraphicsItem* parent, bool cached, Draw draw)
        : QGraphicsItem(parent), _draw(std::move(draw)) {
        setAcceptedMouseButtons(Qt::NoButton);
        setAcceptHoverEvents(false);
        if (cached) setCacheMode(DeviceCoordinateCache);
    }
    PaintLayer(QGraphicsItem* parent, Looks looks, Draw draw)
        : QGraphicsItem(parent), _draw(std::move(draw)), _key(std::move(looks.key)),
          _kept(size_t(std::max(1, looks.kept))) {
        setAcceptedMouseButtons(Qt::NoButton);
        setAcceptHoverEvents(false);
    }

    void set_bounds(const QRectF& r) {
        if (r == _bounds) return;
        prepareGeometryChange();
        _bounds = r;
    }
    [[nodiscard]] QRectF boundingRect() const override { return _bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (!_key) {
            draw(painter);
            return;
        }
        // A snapshot at another scale (a dialog's blurred backdrop) keeps pictures of its own
        // beside the window's.
        const QTransform t = painter->deviceTransform();
        const size_t key = qHashMulti(_key(), t.m11(), t.m22());
        Look* look = nullptr;
        for (Look& l : _looks)
            if (l.key == key) look = &l;
        if (!look && _looks.size() < 2 * _kept) look = &_looks.emplace_back();
        if (!look)
            look = &*std::min_element(_looks.begin(), _looks.end(),
                                      [](const Look& a, const Look& b) { return a.used < b.used; });
        look->key = key;
        look->used = ++_paints;
        look->cache.paint(painter, _bounds, key, [this](QPainter* p) { draw(p); });
    }

private:
    struct Look {
        size_t key = 0;
        quint64 used = 0;
        PaintCache cache;
    };

    void draw(QPainter* painter) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        _draw(painter);
    }

    QRectF _bounds;
    Draw _draw;
    std::function<size_t()> _key;
    size_t _kept = 1;
    std::vector<Look> _looks;
    quint64 _paints = 0;
};

#pragma once

#include "stage/item_types.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QRectF>

#include <functional>

// One layer of a view's drawing, painted by its owner. A static layer keeps its picture in a
// device-sized pixmap, so that repainting a changing layer above or below it (a ring, a
// countdown) only blits it.
class PaintLayer : public QGraphicsItem {
public:
    enum { Type = ItemType::PAINT_LAYER };
    [[nodiscard]] int type() const override { return Type; }

    PaintLayer(QGraphicsItem* parent, bool cached, std::function<void(QPainter*)> draw)
        : QGraphicsItem(parent), _draw(std::move(draw)) {
        setAcceptedMouseButtons(Qt::NoButton);
        setAcceptHoverEvents(false);
        if (cached) setCacheMode(DeviceCoordinateCache);
    }

    void set_bounds(const QRectF& r) {
        if (r == _bounds) return;
        prepareGeometryChange();
        _bounds = r;
    }
    [[nodiscard]] QRectF boundingRect() const override { return _bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        _draw(painter);
    }

private:
    QRectF _bounds;
    std::function<void(QPainter*)> _draw;
};

#pragma once

#include "box_container.h"
#include "control.h"

class ScrollBox;

// The vertical bar of a scroll box: a themed grabber over a track.
class ScrollBar : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SCROLL_BAR };
    [[nodiscard]] int type() const override { return Type; }

    explicit ScrollBar(ScrollBox* box);
    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("ScrollBar"); }
    [[nodiscard]] QRectF grabber_rect() const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    ScrollBox* _box;
    bool _dragging = false;
    bool _over_grabber = false;
    qreal _drag_from = 0;
    qreal _scroll_from = 0;
};

// A clipped view on a column of content that scrolls vertically by wheel and bar.
class ScrollBox : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SCROLL_BOX };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal BAR_WIDTH = 10;
    static constexpr qreal WHEEL_STEP = 60;

    explicit ScrollBox(QGraphicsItem* parent = nullptr);

    // Where the content goes.
    [[nodiscard]] BoxContainer* content() const { return _content; }
    void set_scroll(qreal y);
    [[nodiscard]] qreal scroll() const { return _scroll; }
    [[nodiscard]] qreal max_scroll() const;
    // Re-reads the content's height; runs by itself once the content's layout changed.
    void refresh();

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("ScrollBox"); }

Q_SIGNALS:
    void scrolled(qreal y);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    BoxContainer* _content;
    ScrollBar* _bar;
    qreal _scroll = 0;
    qreal _content_h = 0;
    bool _refresh_queued = false;
};

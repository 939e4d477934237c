#pragma once

#include "stage/box_container.h"
#include "stage/control.h"

class ScrollBox;

// A bar of a scroll box, along one axis: a themed grabber over a track.
class ScrollBar : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SCROLL_BAR };
    [[nodiscard]] int type() const override { return Type; }

    explicit ScrollBar(ScrollBox* box, Qt::Orientation orientation = Qt::Vertical);
    [[nodiscard]] Qt::Orientation orientation() const { return _orientation; }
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
    // Along the bar's axis.
    [[nodiscard]] qreal along(const QPointF& p) const { return _orientation == Qt::Vertical ? p.y() : p.x(); }
    [[nodiscard]] qreal length() const;
    [[nodiscard]] qreal view_length() const;
    [[nodiscard]] qreal value() const;
    [[nodiscard]] qreal max_value() const;
    void set_value(qreal v);

    ScrollBox* _box;
    Qt::Orientation _orientation;
    bool _dragging = false;
    bool _over_grabber = false;
    qreal _drag_from = 0;
    qreal _scroll_from = 0;
};

// A clipped view on a column of content that scrolls by wheel and bar: vertically unless
// told otherwise, horizontally when asked.
class ScrollBox : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SCROLL_BOX };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal BAR_WIDTH = 10;
    static constexpr qreal WHEEL_STEP = 60;

    // Per axis. A disabled axis fits the content to the view and never moves; an auto one
    // scrolls, with its bar drawn while there is something to scroll.
    enum class ScrollMode { DISABLED, AUTO };
    Q_ENUM(ScrollMode)

    explicit ScrollBox(QGraphicsItem* parent = nullptr);
    ~ScrollBox() override;

    // Where the content goes.
    [[nodiscard]] BoxContainer* content() const { return _content; }

    // Vertical: auto by default.
    void set_vertical_mode(ScrollMode mode);
    [[nodiscard]] ScrollMode vertical_mode() const { return _v_mode; }
    void set_scroll(qreal y);
    [[nodiscard]] qreal scroll() const { return _scroll; }
    [[nodiscard]] qreal max_scroll() const;

    // Horizontal: disabled by default, so the content takes the view's width.
    void set_horizontal_mode(ScrollMode mode);
    [[nodiscard]] ScrollMode horizontal_mode() const { return _h_mode; }
    void set_h_scroll(qreal x);
    [[nodiscard]] qreal h_scroll() const { return _h_scroll; }
    [[nodiscard]] qreal max_h_scroll() const;

    // Re-reads the content's size; runs by itself once the content's layout changed.
    void refresh();

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("ScrollBox"); }

Q_SIGNALS:
    void scrolled(qreal y);
    void h_scrolled(qreal x);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void place_content();

    BoxContainer* _content;
    ScrollBar* _bar;
    ScrollBar* _h_bar;
    ScrollMode _v_mode = ScrollMode::AUTO;
    ScrollMode _h_mode = ScrollMode::DISABLED;
    qreal _scroll = 0;
    qreal _h_scroll = 0;
    qreal _content_w = 0;
    qreal _content_h = 0;
    bool _refresh_queued = false;
};

/*
 * Widens a container's margins by the parts of the window that lie outside the safe area,
 * converted to scene units. apply stores the base margins on the widget as a property and hooks
 * its geometry changes; update reads them back and recomputes from the current window. Starting
 * from the stored base each time keeps the insets from adding up.
 */
#include "ui/input/safe_area.h"

#include "platform/display_area.h"

#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>

QMargins SafeArea::margins(const QMargins& base, const QRect& window, const QRect& safe, const QSizeF& visible) {
    const QRect in = window.intersected(safe);
    // Edges as coordinates (QRect's right() and bottom() are one short of them).
    const int wl = window.x(), wt = window.y(), wr = window.x() + window.width(), wb = window.y() + window.height();
    int il = wl, it = wt, ir = wr, ib = wb;
    // With no overlap between window and safe area the edges stay the window's own, so only the
    // base margins remain.
    if (!in.isEmpty()) {
        il = in.x();
        it = in.y();
        ir = in.x() + in.width();
        ib = in.y() + in.height();
    }
    const qreal sx = window.width() > 0 ? visible.width() / window.width() : 0;
    const qreal sy = window.height() > 0 ? visible.height() / window.height() : 0;
    // A window 2400 wide whose safe area starts at x = 100, shown as 1200 units, has sx = 0.5: a
    // base left margin of 24 becomes 74.
    return {base.left() + int(std::max(0, il - wl) * sx), base.top() + int(std::max(0, it - wt) * sy),
            base.right() + int(std::max(0, wr - ir) * sx), base.bottom() + int(std::max(0, wb - ib) * sy)};
}

void SafeArea::apply(QGraphicsWidget* m, int left, int top, int right, int bottom) {
    if (!m) return;
    m->setProperty(BASE, QVariant::fromValue(QMargins(left, top, right, bottom)));
    // apply may be called again with other margins; the mark keeps it to one connection per
    // widget.
    if (!m->property(BOUND).toBool()) {
        m->setProperty(BOUND, true);
        QObject::connect(m, &QGraphicsWidget::geometryChanged, m, [m] { update(m); });
    }
    update(m);
}

void SafeArea::update(QGraphicsWidget* m) {
    const QVariant stored = m->property(BASE);
    const QMargins base = stored.isValid() ? stored.value<QMargins>() : QMargins(24, 16, 24, 16);
    QGraphicsScene* scene = m->scene();
    // Without a scene and a view there is no window to measure; the next geometry change tries
    // again.
    if (!scene || scene->views().isEmpty()) return;
    QGraphicsView* view = scene->views().first();
    const QWindow* window = view->window()->windowHandle();
    const DisplayArea& area = DisplayArea::instance();
    const QMargins mm = margins(base, area.window_rect(window), area.safe_rect(window), scene->sceneRect().size());
    // A container with a layout takes the margins on its layout.
    if (QGraphicsLayout* layout = m->layout())
        layout->setContentsMargins(mm.left(), mm.top(), mm.right(), mm.bottom());
    else
        m->setContentsMargins(mm.left(), mm.top(), mm.right(), mm.bottom());
}

#pragma once

#include <QGraphicsItem>
#include <QGraphicsLinearLayout>
#include <QGraphicsWidget>
#include <QList>
#include <QString>
#include <QWidget>

// Finding a screen's controls by name, the way its parts and tests address them.
namespace Nodes {

// The first item under root (depth first, root excluded) named `name` and of kind T.
template <class T = QGraphicsWidget>
[[nodiscard]] T* find(const QGraphicsItem* root, const QString& name) {
    if (!root) return nullptr;
    for (QGraphicsItem* child : root->childItems()) {
        if (auto* w = qobject_cast<T*>(child->toGraphicsObject()); w && w->objectName() == name)
            return w;
        if (T* deeper = find<T>(child, name)) return deeper;
    }
    return nullptr;
}

// The item named `name` and of kind T nearest to root (breadth first, root excluded): a
// screen's own control wins over one of the same name deeper inside a panel.
template <class T = QGraphicsWidget>
[[nodiscard]] T* find_nearest(const QGraphicsItem* root, const QString& name) {
    if (!root) return nullptr;
    QList<QGraphicsItem*> queue = root->childItems();
    while (!queue.isEmpty()) {
        QGraphicsItem* item = queue.takeFirst();
        if (auto* w = qobject_cast<T*>(item->toGraphicsObject()); w && w->objectName() == name)
            return w;
        queue += item->childItems();
    }
    return nullptr;
}

// Names a control and hands it back, so a tree can be built in one expression.
template <class T>
T* named(T* item, const QString& name) {
    item->setObjectName(name);
    return item;
}

// Keeps a container at its parent's full size. A layout caps its widget at the largest size
// its items allow, so the cap is lifted first.
template <class T>
T* fill_parent(T* container) {
    container->setMaximumSize(QSizeF(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    container->set_fill_parent(true);
    return container;
}

// A box whose items all cap their width lays them out in a strip of the widest one, pinned
// left, whatever their alignment: an empty item that may grow keeps the box's whole width.
inline void keep_width(QGraphicsLinearLayout* box) {
    auto* wide = new QGraphicsWidget;
    wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    wide->setPreferredSize(0, 0);
    wide->setMaximumHeight(0);
    box->addItem(wide);
}

// Shown: the item and every item above it visible (a hidden parent hides its children too).
[[nodiscard]] inline bool shown(const QGraphicsItem* item) {
    return item && item->isVisible();
}

}  // namespace Nodes

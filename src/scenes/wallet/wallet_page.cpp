/*
 * Keeps a page's content centred within a maximum width by working out the side margins again on
 * each resize and whenever the limit is set.
 */
#include "scenes/wallet/wallet_page.h"

#include "scenes/wallet/wallet_look.h"

#include <QGraphicsLinearLayout>

#include <algorithm>

WalletPage::WalletPage(QGraphicsItem* parent) : BoxContainer(Qt::Vertical, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WalletPage::set_max_width(qreal width) {
    _max_w = width;
    fit_width();
}

bool WalletPage::live() const { return WalletLook::live(this); }

void WalletPage::resizeEvent(QGraphicsSceneResizeEvent* event) {
    BoxContainer::resizeEvent(event);
    fit_width();
}

void WalletPage::fit_width() {
    // Without a limit above 0 the margins are left alone.
    if (_max_w <= 0) return;
    // With a limit of 760, a width of 1000 gives 120 a side and a width of 700 gives 0.
    const qreal side = std::max(0.0, (size().width() - _max_w) / 2);
    qreal l, t, r, b;
    box_layout()->getContentsMargins(&l, &t, &r, &b);
    if (l != side || r != side) set_margins(side, t, side, b);
}

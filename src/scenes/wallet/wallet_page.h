#pragma once

#include "stage/box_container.h"

// One page of the wallet screen: a column that fills the screen's content area, builds all
// of its content and asks the server for its data once the screen has placed it.
class WalletPage : public BoxContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::WALLET_PAGE };
    [[nodiscard]] int type() const override { return Type; }

    explicit WalletPage(QGraphicsItem* parent = nullptr);

    // Sends the page's first requests; called once the page stands in the screen.
    virtual void start() {}

protected:
    // The page is at most this wide, centred: both side margins become the larger of 0 and
    // half of what the content area has beyond it.
    void set_max_width(qreal width);
    // Still in the screen on show, after a reply.
    [[nodiscard]] bool live() const;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void fit_width();

    qreal _max_w = 0;
};

#pragma once

#include "stage/control.h"

#include <QList>
#include <QString>

class BoxContainer;
class Button;
class Label;
class PanelContainer;

// The hall's wallet card over a dim layer: the available and frozen balance and the four
// ways into the wallet pages. A press on the dim layer hides it.
class WalletCard : public Control {
    Q_OBJECT
public:
    explicit WalletCard(QGraphicsItem* parent = nullptr);

    // "0.00 U" for nothing frozen, else the amount with what holds it.
    [[nodiscard]] static QString frozen_text(qint64 frozen_micro);

    void set_balance(qint64 available_micro, qint64 frozen_micro);
    void set_portrait(bool portrait, qreal view_width);

Q_SIGNALS:
    // "deposit", "withdraw", "vip" or "ledger".
    void page_chosen(const QString& page);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    PanelContainer* _card = nullptr;
    BoxContainer* _margin = nullptr;
    BoxContainer* _entries = nullptr;
    QList<Button*> _buttons;
    Label* _avail = nullptr;
    Label* _frozen = nullptr;
};

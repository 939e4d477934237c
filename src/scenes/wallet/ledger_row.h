#pragma once

#include "mahjong.pb.h"
#include "stage/panel_container.h"

#include <QColor>
#include <QString>

// One ledger entry: its kind's badge on a coloured disc, the kind and the time, the change
// and the balance after it, over a hairline.
class LedgerRow : public PanelContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::LEDGER_ROW };
    [[nodiscard]] int type() const override { return Type; }
    static constexpr int MIN_H = 62;
    static constexpr int BADGE = 38;

    explicit LedgerRow(const mahjong::LedgerEntry& entry, QGraphicsItem* parent = nullptr);

    // The badge colour of an entry text; dim for the kinds without one of their own.
    [[nodiscard]] static QColor kind_color(const QString& kind_text);

    [[nodiscard]] const mahjong::LedgerEntry& entry() const { return _entry; }

private:
    [[nodiscard]] QString kind_text() const;
    [[nodiscard]] QString change_text() const;
    [[nodiscard]] QColor change_color() const;

    mahjong::LedgerEntry _entry;
};

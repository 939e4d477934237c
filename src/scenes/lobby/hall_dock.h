#pragma once

#include "stage/button.h"
#include "stage/paint_cache.h"
#include "stage/panel_container.h"

#include <QColor>
#include <QList>
#include <QString>

class BoxContainer;

// A key of the hall's dock: a coloured disc with its icon over the text.
class DockButton : public Button {
    Q_OBJECT
public:
    enum { Type = ItemType::DOCK_BUTTON };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF MIN_SIZE{84, 78};
    static constexpr qreal DISC = 46;

    DockButton(const QString& text, const QString& icon, const QColor& disc, QGraphicsItem* parent = nullptr);
};

// The row of four keys at the foot of the hall: records, wallet, membership, settings.
class HallDock : public PanelContainer {
    Q_OBJECT
public:
    enum class Entry { RECORDS, WALLET, VIP, SETTINGS };
    static constexpr qreal LANDSCAPE_WIDTH = 560;

    explicit HallDock(QGraphicsItem* parent = nullptr);

    // Fills the width in portrait; centred and at least 560 wide in landscape.
    void set_portrait(bool portrait);
    [[nodiscard]] bool portrait() const { return _portrait; }

Q_SIGNALS:
    void chosen(HallDock::Entry entry);

private:
    bool _portrait = false;
    QList<DockButton*> _buttons;
};

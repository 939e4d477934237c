#pragma once

#include "mahjong.pb.h"
#include "stage/control.h"

#include <QList>
#include <QStringList>

// The row of claim badges over my hand; for now it shows no badge.
class ActionBar : public Control {
    Q_OBJECT
public:
    explicit ActionBar(QGraphicsItem* parent = nullptr) : Control(parent) {
        setObjectName(QStringLiteral("ActionBar"));
        set_mouse_filter(MouseFilter::PASS);
    }
    void set_actions(const QList<mahjong::AllowedAction>&, bool, int = 0) {}
    void clear() {}

Q_SIGNALS:
    void chosen(int action, int tile, QList<int> tiles);
};

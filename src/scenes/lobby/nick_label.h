#pragma once

#include "stage/label.h"

// The name in the hall's header: the whole name, or, when clipped, as much as fits with an
// ellipsis, however wide its box gets.
class NickLabel : public Label {
    Q_OBJECT
public:
    explicit NickLabel(QGraphicsItem* parent = nullptr);

    void set_full_text(const QString& text);
    [[nodiscard]] QString full_text() const { return _full; }
    void set_clip(bool on);
    [[nodiscard]] bool clips() const { return _clip; }

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void elide();

    QString _full;
    bool _clip = false;
};

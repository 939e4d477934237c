#pragma once

#include "stage/motion.h"
#include "stage/paint_cache.h"
#include "stage/panel_container.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QAbstractAnimation>
#include <QPointer>

class BoxContainer;
class Control;
class Label;

// The hall's banner strip: an orange frame with a drawn glow, the placeholder text and art
// until a banner is shown, then the banner image over it. It shows what it is given; the
// hall fetches the images and turns the rotation.
class HallBanner : public PanelContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::HALL_BANNER };
    [[nodiscard]] int type() const override { return Type; }

    static inline const QColor ORANGE{0xff, 0x8a, 0x3d};
    static inline const QColor PINK{0xff, 0x5c, 0x8a};
    static inline const QColor TITLE_OUTLINE{0xd9, 0x54, 0x1a};
    static constexpr int RADIUS = 24;
    static constexpr double FADE_SEC = Motion::BANNER_FADE.seconds;

    explicit HallBanner(QGraphicsItem* parent = nullptr);

    void set_images(const QList<QImage>& images);
    [[nodiscard]] int count() const { return int(_images.size()); }
    // Banner i over the placeholder, at once or fading in.
    void show_banner(int i, bool fade);
    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] bool fading() const { return _fade; }

    // The placeholder's sizes by orientation.
    void set_portrait(bool portrait);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void draw_frame(QPainter* p) const;

    QList<QImage> _images;
    int _index = -1;
    QPointer<QAbstractAnimation> _fade;
    PaintCache _frame;
    Control* _image = nullptr;
    BoxContainer* _default = nullptr;
    Label* _title = nullptr;
    Label* _sub = nullptr;
    Control* _decor = nullptr;
    Control* _art = nullptr;
};

/*
 * Shows one image scaled into the item's rectangle by the chosen stretch, taking from TextureCache
 * a picture made for the size on the device and the current tint.
 */
#pragma once

#include "stage/control.h"

#include <QPixmap>
#include <QRgba64>

// An image by asset path, drawn at the pixel size it is shown at.
class TextureRect : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::TEXTURE_RECT };
    [[nodiscard]] int type() const override { return Type; }

    enum class Stretch { SCALE, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };

    explicit TextureRect(const QString& path = {}, QGraphicsItem* parent = nullptr);

    void set_path(const QString& path);
    [[nodiscard]] QString path() const { return _path; }
    void set_stretch(Stretch s);
    [[nodiscard]] QRectF image_rect() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;

private:
    [[nodiscard]] const QPixmap& picture(const QSize& px, bool padded, int quarter);

    // The picture last fetched and the request that gave it. picture() fetches again when a field
    // differs; the path is not among them, so set_path() has to clear this.
    struct Drawn {
        QPixmap pm;
        QSize px;
        QRgba64 tint{};
        bool padded = false;
        int quarter = 0;
    };
    QString _path;
    Drawn _drawn;
    Stretch _stretch = Stretch::KEEP_ASPECT_CENTERED;
};

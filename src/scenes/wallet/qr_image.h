#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

// A QR code picture from the server's PNG bytes, scaled without smoothing so that its
// modules stay sharp squares.
class QrImage : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::QR_IMAGE };
    [[nodiscard]] int type() const override { return Type; }
    static constexpr int SIZE = 220;

    explicit QrImage(const QImage& image, QGraphicsItem* parent = nullptr);

    // The picture in bytes that are a PNG, else a null image.
    [[nodiscard]] static QImage decode(const QByteArray& png);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPixmap _pixmap;
    PaintCache _cache;
};

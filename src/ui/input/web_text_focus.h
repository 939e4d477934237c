#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QGraphicsItem;
class Stage;

// Tells the page that hosts the web build where the editable single-line text fields
// are (the page global `__mjText`, so that the page can put its own inputs over them),
// and drops a field's focus when the player taps outside it.
class WebTextFocus : public QObject {
    Q_OBJECT
public:
    static constexpr double INTERVAL = 0.2;  // seconds between publication checks
    static constexpr qreal PAD = 6.0;        // window pixels added around each field
    static constexpr const char* GLOBAL = "__mjText";

    // Puts one on the stage, for the stage's life.
    static WebTextFocus* attach(Stage& stage);

    explicit WebTextFocus(Stage* stage);

    // The published form: [[left,top,right,bottom],...] without spaces.
    [[nodiscard]] static QByteArray to_json(const QList<QRect>& rects);
    // The visible, editable single-line fields of the stage, in tree order.
    [[nodiscard]] QList<QGraphicsItem*> fields() const;
    // A field's rectangle in window pixels, grown by PAD and rounded.
    [[nodiscard]] QRect window_rect(QGraphicsItem* field) const;

    [[nodiscard]] QByteArray last() const { return _last; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QRectF window_rectf(QGraphicsItem* field) const;
    void on_frame(double dt);
    void publish();

    QPointer<Stage> _stage;
    QByteArray _last;
    double _t = 0;
};

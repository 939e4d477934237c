#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QGraphicsItem;
class QVariantAnimation;
class Screen;
class ScreenHost;
class Stage;

// Moves the shown screen up so that a focused text field stays above the on-screen
// keyboard, and drops the field's focus when the player taps elsewhere or the
// system closes the keyboard. The overlay beside the screen stays where it is. For phones.
class KeyboardLift : public QObject {
    Q_OBJECT
public:
    static constexpr qreal KB_RATIO = 0.42;  // share of the visible height taken when no height is reported
    static constexpr qreal BELOW = 72.0;     // room kept below the field, layout units
    static constexpr qreal GAP = 12.0;       // margin above the keyboard and below the top of the screen

    // Puts one on the stage, for the stage's life; it moves whichever screen the host
    // shows. In the web build (`web`) the page tells no keyboard height, so only focus
    // and taps move the screen.
    static KeyboardLift* attach(Stage& stage, ScreenHost& host, bool web = false);

    KeyboardLift(Stage* stage, ScreenHost* host, bool web);

    // The upward shift that keeps a field (its layout rectangle) clear of a keyboard
    // kb units high in a visible area h units high; kb <= 0 means KB_RATIO of h.
    [[nodiscard]] static qreal wanted_shift(const QRectF& field, qreal visible_h, qreal kb);

    // The shift aimed at; the drawing offset slides toward -shift().
    [[nodiscard]] qreal shift() const { return _shift; }
    [[nodiscard]] qreal offset() const { return _offset; }
    [[nodiscard]] bool keyboard_seen() const { return _kb_seen; }

    // The text field that holds the focus (the field's own control), or null.
    [[nodiscard]] QGraphicsItem* focused_field() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_focus(QGraphicsItem* now);
    void on_frame(double dt);
    void lift_for(QGraphicsItem* field);
    void move_to(qreal s);
    void apply_offset();

    QPointer<Stage> _stage;
    QPointer<ScreenHost> _host;
    QPointer<Screen> _lifted;  // the screen that carries the offset
    qreal _shift = 0;
    qreal _offset = 0;
    QPointer<QVariantAnimation> _tween;
    bool _kb_seen = false;
    bool _web;
};

// The control of the text field that an item belongs to (a line edit, or the proxy of
// a single- or multi-line text editor), or null.
[[nodiscard]] QGraphicsItem* text_field_of(QGraphicsItem* item);

#pragma once

#include "stage/control.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <array>

class PaintLayer;
class TileView;
class QVariantAnimation;

// The panel in the middle of the table: round, dealer and wall on the left with the wild tile,
// and on the right a compass of the seat winds that lights the side on turn, around a
// seven-segment countdown. It only draws.
class CenterInfo : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::CENTER_INFO };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF SIZE{240, 148};
    static constexpr QPointF C{170, 74};  // the compass's centre
    static constexpr double PHONE_ZOOM = 1.1;
    static constexpr QSizeF CELL{17, 34};
    static constexpr int SLOTS = 4;  // bottom (the player), right, top, left

    // One digit cell of the countdown: where it stands and its digit, -1 for all segments unlit.
    struct DigitCell {
        QRectF rect;
        int digit;
        bool operator==(const DigitCell&) const = default;
    };
    [[nodiscard]] static QList<DigitCell> digit_layout(int sec);
    // Lit segments of a digit, bit i for: top, upper right, lower right, bottom, lower left,
    // upper left, middle.
    [[nodiscard]] static int segments(int digit);
    // The compass slot of a seat as the player in my_seat sees it.
    [[nodiscard]] static int slot_of(int seat, int my_seat, int seat_count);

    explicit CenterInfo(QGraphicsItem* parent = nullptr);
    ~CenterInfo() override;

    void set_info(int round_no, int total_rounds, int dealer_seat, int laizi, int wall_left,
                  const QStringList& names);
    void set_compass(int seat_count, int my_seat, int turn_seat);
    void set_countdown(int sec, bool urgent);
    // One pulse of the digits, replacing one under way.
    void beat();

    [[nodiscard]] QString round_text() const { return _round_text; }
    [[nodiscard]] QString wall_text() const { return _wall_text; }
    [[nodiscard]] int laizi() const { return _laizi; }
    // "" and -1 for an empty slot.
    [[nodiscard]] QString slot_name(int slot) const { return _slots[slot].name; }
    [[nodiscard]] int slot_seat(int slot) const { return _slots[slot].seat; }
    [[nodiscard]] int lit_slot() const { return _lit; }
    [[nodiscard]] int seconds() const { return _sec; }
    [[nodiscard]] bool urgent() const { return _urgent; }
    [[nodiscard]] double beat_value() const { return _beat; }

private:
    struct Slot {
        QString name;
        int seat = -1;
    };
    void fill_slots();
    [[nodiscard]] size_t face_key() const;
    [[nodiscard]] size_t texts_key() const;
    // The part of the panel's box that falls in `part`.
    void paint_panel(QPainter* p, const QRectF& part) const;
    void paint_texts(QPainter* p) const;
    void paint_compass(QPainter* p) const;
    void paint_digits(QPainter* p) const;

    PaintLayer* _face;  // the compass
    PaintLayer* _texts;
    PaintLayer* _digits;
    TileView* _wild;
    QString _round_text;
    QString _wall_text;
    int _laizi = 0;
    QStringList _names;
    int _seat_count = -1, _my_seat = -1, _turn_seat = -1;
    std::array<Slot, SLOTS> _slots{};
    int _lit = -1;
    int _sec = -1;
    bool _urgent = false;
    double _beat = 0;
    QPointer<QVariantAnimation> _beat_tween;
};

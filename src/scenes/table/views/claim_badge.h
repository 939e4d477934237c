#pragma once

#include "stage/control.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QString>

class QAbstractAnimation;

// The round key of one claim kind: a face picture over a breathing halo, pressed only inside
// its circle. It also keeps the kinds' colours and the big glyph pictures that the claim
// effects and the waiting-tile panel draw.
class ClaimBadge : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::CLAIM_BADGE };
    [[nodiscard]] int type() const override { return Type; }

    // The visible circle's share of a face picture's side (196 of 256 px).
    static constexpr double RADIUS = 196.0 / 256.0;
    // Transparent margin round the character of a glyph picture; the character is 10 px shorter still.
    static constexpr int PAD = 60;
    // The hit circle reaches this far past the visible one.
    static constexpr double HIT_GROW = 6.0;
    // Held down, the face drops by this share of the diameter and is darkened to PRESS_TINT.
    static constexpr double PRESS_DROP = 0.035;
    static constexpr double PRESS_TINT = 0.78;
    static constexpr double POP_OVER = 1.15;    // the scale a pop-in overshoots to
    static constexpr double BREATH_SCALE = 1.06;

    static inline const QHash<QString, QColor> COLORS{
        {QStringLiteral("hu"), QColor(0xff, 0x5a, 0x2a)},   {QStringLiteral("zimo"), QColor(0xff, 0x5a, 0x2a)},
        {QStringLiteral("kong"), QColor(0xa6, 0x4d, 0xff)}, {QStringLiteral("pong"), QColor(0x2e, 0x8c, 0xff)},
        {QStringLiteral("chow"), QColor(0x2f, 0xd3, 0x6b)}, {QStringLiteral("pass"), QColor(0x5f, 0xe3, 0xc8)},
    };

    // The pictures of a key, the pong picture of the set for a key without one.
    [[nodiscard]] static QString face_path(const QString& art);
    [[nodiscard]] static QString halo_path(const QString& kind);
    [[nodiscard]] static QString char_path(const QString& key);
    // The glyph picture of a key, loaded once for the process.
    [[nodiscard]] static QPixmap char_texture(const QString& key);
    // The scale at which a glyph picture's character is h high and no wider than max_w.
    [[nodiscard]] static qreal glyph_scale(const QSizeF& picture, qreal h, qreal max_w);

    explicit ClaimBadge(QGraphicsItem* parent = nullptr);

    // Sets kind, face and diameter and sizes the square round the circle, pivot at its centre.
    ClaimBadge* setup(const QString& kind, const QString& art, qreal diameter);
    [[nodiscard]] QString kind() const { return _kind; }
    [[nodiscard]] QString art() const { return _art; }
    [[nodiscard]] qreal diameter() const { return _diameter; }
    // The square's side: the diameter over RADIUS, rounded.
    [[nodiscard]] qreal side() const;
    // Read once, when the badge is first shown: false leaves the pointer to what lies below.
    void set_interactive(bool on) { _interactive = on; }
    [[nodiscard]] bool interactive() const { return _interactive; }

    // From nothing after delay seconds, past full size and back, then the halo breathes.
    void pop_in(double delay = 0.0);
    // Starts the halo's breathing again from its low point.
    void start_glow();
    [[nodiscard]] bool glowing() const;

    // Inside the circle grown by HIT_GROW (item coordinates).
    [[nodiscard]] bool hits(const QPointF& p) const;
    [[nodiscard]] QPainterPath shape() const override;

    // The halo and the layer that carries the face.
    [[nodiscard]] Control* halo() const { return _halo; }
    [[nodiscard]] Control* content() const { return _content; }

Q_SIGNALS:
    // A click pressed and released inside the hit circle.
    void pressed();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void first_shown();
    void show_held(bool held);

    QString _kind = QStringLiteral("pong");
    QString _art = QStringLiteral("pong");
    qreal _diameter = 120.0;
    bool _interactive = true;
    bool _shown = false;
    bool _held = false;
    Control* _halo = nullptr;
    Control* _content;
    QPointer<QAbstractAnimation> _pop;
    QPointer<QAbstractAnimation> _glow;
};

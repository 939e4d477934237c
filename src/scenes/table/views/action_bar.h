#pragma once

#include "stage/control.h"

#include "mahjong.pb.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

class Button;
class ClaimBadge;

// The row of claim badges above the hand, built from the server's allowed actions, and the
// chooser that opens over a badge with several options. It covers the board from its origin
// and lets the pointer through; only badges and chooser take clicks. It decides no rule:
// every press sends the server's own tiles back.
class ActionBar : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::ACTION_BAR };
    [[nodiscard]] int type() const override { return Type; }

    // The claim kinds, left to right, and each kind's diameter factor.
    static inline const QStringList ORDER{QStringLiteral("chow"), QStringLiteral("pong"), QStringLiteral("kong"),
                                          QStringLiteral("hu"), QStringLiteral("pass")};
    static inline const QHash<QString, qreal> SIZE{{QStringLiteral("chow"), 1.15}, {QStringLiteral("pong"), 1.15},
                                                   {QStringLiteral("kong"), 1.15}, {QStringLiteral("hu"), 1.25},
                                                   {QStringLiteral("pass"), 1.0}};
    static constexpr double STAGGER = 0.05;  // seconds between the badges' pop-ins

    static constexpr qreal CHOOSER_MARGIN = 10;  // inside the chooser, and between its cells
    static constexpr qreal CELL_MARGIN = 6;
    static constexpr qreal TILE_GAP = 2;
    static constexpr qreal CHOOSER_LIFT = 12;       // between the chooser and its badge's circle
    static constexpr qreal CHOOSER_EDGE = 8;        // the least room left of the chooser
    static constexpr qreal CHOOSER_OVERHANG = 40;   // how far it may reach past the row's end
    static constexpr double CHOOSER_FROM = 0.6;     // the scale the chooser grows from

    // What one press sends, and its picture in the chooser.
    struct Option {
        int tile = 0;
        QList<int> tiles;
        QList<int> show;
        int claim = 0;  // the tile framed in the picture, 0 for none
    };

    explicit ActionBar(QGraphicsItem* parent = nullptr);

    // Builds the row for the turn's allowed list; the same call again changes nothing.
    void set_actions(const QList<mahjong::AllowedAction>& allowed, bool my_turn, int claim_tile = 0);
    // Removes badges and chooser and forgets the row, so that the next set_actions builds anew.
    void clear();
    [[nodiscard]] bool has_badges() const { return !_badges.isEmpty(); }
    void place(qreal right, qreal bottom);
    void set_base(qreal base) { _base = base; }
    [[nodiscard]] qreal base() const { return _base; }
    [[nodiscard]] qreal right_x() const { return _right_x; }
    [[nodiscard]] qreal bottom_y() const { return _bottom_y; }

    // The kinds set_actions would show, in ORDER; none for a lone PASS or an empty list.
    [[nodiscard]] static QStringList kinds_of(const QList<mahjong::AllowedAction>& allowed);
    [[nodiscard]] static QSizeF row_size(const QStringList& kinds, qreal base);
    [[nodiscard]] static qreal gap_of(int n, qreal largest);
    // The options of each kind, in list order.
    [[nodiscard]] static QHash<QString, QList<Option>> options_of(const QList<mahjong::AllowedAction>& allowed,
                                                                  bool my_turn, int claim_tile);
    [[nodiscard]] static int action_of(const QString& kind);

    // The badges in kind order, and the open chooser with its cells (none when closed).
    [[nodiscard]] const QList<ClaimBadge*>& badges() const { return _badges; }
    [[nodiscard]] ClaimBadge* badge(const QString& kind) const;
    [[nodiscard]] Control* chooser() const { return _chooser; }
    [[nodiscard]] QString chooser_kind() const { return _chooser ? _chooser_kind : QString(); }
    [[nodiscard]] QList<Button*> chooser_cells() const;

Q_SIGNALS:
    void chosen(int action, int tile, QList<int> tiles);
    void offered(QStringList kinds);

private:
    void lay_out();
    void choose(const QString& kind);
    void open_chooser(const QString& kind);
    void close_chooser();
    void place_chooser();
    [[nodiscard]] Button* make_cell(const QString& kind, const Option& option);

    qreal _right_x = 1220.0;
    qreal _bottom_y = 564.0;
    qreal _base = 106.0;
    QByteArray _signature;
    QList<ClaimBadge*> _badges;
    QHash<QString, QList<Option>> _options;
    QPointer<Control> _chooser;
    QString _chooser_kind;
};

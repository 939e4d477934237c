/*
 * Lays out one finished match as a single wide button with a strip in the colour of the result,
 * match info, players and own result. The constructor copies the summary, and three builders read
 * that copy and return detached boxes, which the constructor then arranges in one row or, in
 * portrait, in two levels beside the strip. Once all children are in place they stop taking
 * presses, so a click anywhere lands on the card and goes out as chosen with the match's ref key.
 * The orientation is fixed at construction; a change of it needs a new card.
 */
#include "scenes/record/record_card.h"

#include "core/avatar_text.h"
#include "core/match_text.h"
#include "core/money.h"
#include "scenes/common/seat_colors.h"
#include "stage/box_container.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QFontMetricsF>
#include <QGraphicsLinearLayout>

#include <algorithm>

using namespace mahjong;
using Nodes::named;

namespace {

constexpr int RADIUS = 20;
constexpr qreal STRIP_W = 6;

// The button states share this radius and shadow, so that hover and press differ from the normal
// look in fill and border alone.
StyleBox card_style(const QColor& fill, const QColor& border, int border_w) {
    StyleBox b = UIStyle::flat(fill, RADIUS, border, border_w);
    b.shadow_color = HallPalette::SHADOW;
    b.shadow_size = 10;
    b.shadow_offset = QPointF(0, 3);
    return b;
}

Label* make_label(const QString& t, const Palette::FontFace& face, int size, const QColor& color) {
    auto* l = new Label(t);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    return l;
}

// The object name set here is a default: a caller may rename the label, as build_info does for the
// dismissed tag.
Label* tag(const QString& t, bool red) {
    auto* l = named(new Label(t), QStringLiteral("Tag"));
    UIStyle::font(l, Palette::FONT_BODY, 13);
    StyleBox pill = red ? UIStyle::flat(Colors::at_alpha(HallPalette::RED, 0.12), 999,
                                        Colors::at_alpha(HallPalette::RED, 0.6), 1)
                        : UIStyle::flat(HallPalette::CARD_SOFT, 999);
    pill.margins = QMarginsF(10, 3, 10, 3);
    l->add_style_override(ThemeKey::NORMAL, pill);
    UIStyle::font_color(l, red ? HallPalette::RED : HallPalette::TEXT_DIM);
    return l;
}

// The summary's seat entry of the player; without one the results count as 0.
MatchSeatSummary own_entry(const MatchSummary& s, quint64 uid) {
    // A default protobuf message reads 0 in its numeric fields, so an unknown uid ends up as "0 分"
    // in the dim colour instead of failing.
    return MatchText::seat_of(s, uid).value_or(MatchSeatSummary());
}

// A box may grow past what its content asks for.
template <class T>
T* wide(T* box) {
    // Lifts the upper limit that a layout's own size hint would otherwise put on the widget.
    // Returns the box with its own type, so the call can wrap a construction.
    box->setMaximumWidth(QWIDGETSIZE_MAX);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

// Visits the whole item tree below item, since the filter is set control by control. For a plain
// graphics item toGraphicsObject gives null, which qobject_cast passes on as null; such an item is
// left as it is, but its children are still visited.
void pass_presses(QGraphicsItem* item) {
    for (QGraphicsItem* child : item->childItems()) {
        if (auto* c = qobject_cast<Control*>(child->toGraphicsObject())) c->set_mouse_filter(Control::MouseFilter::IGNORE);
        pass_presses(child);
    }
}

}  // namespace

// The order matters at both ends: the row is set as the layout before anything is added to it, and
// pass_presses comes after the last child, because a child added later would keep its own mouse
// filter.
RecordCard::RecordCard(const MatchSummary& summary, quint64 uid, const QMap<QString, QString>& names,
                       bool portrait, QGraphicsItem* parent)
    : Button(QString(), parent), _summary(summary), _portrait(portrait) {
    set_focusable(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(portrait ? MIN_HEIGHT_PORTRAIT : MIN_HEIGHT);
    // Its own layout would cap it at what its content asks for; the list's width decides.
    setMaximumWidth(QWIDGETSIZE_MAX);
    add_style_override(ThemeKey::NORMAL, card_style(HallPalette::CARD, Qt::transparent, 0));
    add_style_override(ThemeKey::HOVER, card_style(HallPalette::CARD, HallPalette::ORANGE, 2));
    add_style_override(ThemeKey::PRESSED, card_style(HallPalette::CARD_SOFT, HallPalette::ORANGE, 2));
    add_style_override(ThemeKey::HOVER_PRESSED, card_style(HallPalette::CARD_SOFT, HallPalette::ORANGE, 2));

    auto* row = new QGraphicsLinearLayout(Qt::Horizontal);
    row->setContentsMargins(14, 14, 20, 14);
    row->setSpacing(14);
    setLayout(row);

    // The strip follows the sign of the score, not of the money, and a uid without a seat counts
    // as score 0.
    const qint64 score = own_entry(summary, uid).score();
    auto* strip = named(new ColorRect(QColor::fromRgba(MatchText::sign_color(score))), QStringLiteral("Strip"));
    strip->setMinimumWidth(STRIP_W);
    strip->setMaximumWidth(STRIP_W);
    strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addItem(strip);

    QGraphicsWidget* info = build_info(names);
    QGraphicsWidget* players = build_players(uid);
    QGraphicsWidget* result = build_result(uid);
    if (portrait) {
        // Info and result share the top line and the players get a line of their own below. Info
        // takes the spare width of the top line, which keeps the result at the right edge.
        auto* column = wide(new BoxContainer(Qt::Vertical));
        column->set_spacing(12);
        auto* top = wide(new BoxContainer(Qt::Horizontal));
        top->set_spacing(12);
        top->add(wide(info), 1, Qt::AlignLeft | Qt::AlignVCenter);
        top->add(result, 0, Qt::AlignRight | Qt::AlignVCenter);
        column->add(top, 0, Qt::Alignment());
        column->add(players, 1, Qt::AlignCenter);
        row->addItem(column);
        row->setStretchFactor(column, 1);
    } else {
        // The floors of 300 and 190 px keep the columns in line from card to card as long as the
        // texts fit into them; the players take all the width left over.
        info->setMinimumWidth(INFO_MIN_W);
        result->setMinimumWidth(RESULT_MIN_W);
        row->addItem(info);
        row->addItem(players);
        row->addItem(result);
        row->setStretchFactor(players, 1);
        row->setAlignment(info, Qt::AlignVCenter);
        row->setAlignment(players, Qt::AlignCenter);
        row->setAlignment(result, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only the card takes presses, and a drag over it still scrolls the list.
    pass_presses(this);
    // The key is read from the card's own copy at the time of the press, so it doesn't depend on
    // the message the summary came from.
    connect(this, &Button::clicked, this, [this] { Q_EMIT chosen(QString::fromStdString(_summary.ref_key())); });
    Fx::press(this);
}

// Stacks a head line of ruleset and finish time over the row of tags. Names is needed just during
// this call, to turn the ruleset id into a readable name, and isn't kept.
QGraphicsWidget* RecordCard::build_info(const QMap<QString, QString>& names) {
    auto* info = named(new BoxContainer(Qt::Vertical), QStringLiteral("Info"));
    info->set_spacing(6);
    auto* head = new BoxContainer(Qt::Horizontal);
    head->set_spacing(10);
    head->add(named(make_label(MatchText::ruleset_name(QString::fromStdString(_summary.ruleset()), names),
                         Palette::FONT_BOLD, 18, HallPalette::TEXT),
                    QStringLiteral("Ruleset")),
              0, Qt::AlignLeft | Qt::AlignVCenter);
    head->add(named(make_label(MatchText::local_time(_summary.finished_at_ms()), Palette::FONT_BODY, 13,
                         HallPalette::TEXT_DIM),
                    QStringLiteral("Time")),
              0, Qt::AlignLeft | Qt::AlignVCenter);
    info->add(head, 0, Qt::AlignLeft);
    auto* tags = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Tags"));
    tags->set_spacing(8);
    tags->add(tag(QStringLiteral("底注 %1").arg(Money::tier_label(_summary.base_micro())), false));
    tags->add(tag(QStringLiteral("%1 局").arg(_summary.rounds()), false));
    // The outer named replaces the object name "Tag", so this one can be told from the plain tags.
    if (_summary.dismissed()) tags->add(named(tag(QStringLiteral("中途解散"), true), QStringLiteral("Dismissed")));
    info->add(tags, 0, Qt::AlignLeft);
    return info;
}

// Builds one cell of fixed width for each seat in the summary, however many there are. The
// stretches at both ends centre the group: four landscape cells take 4 × 78 px plus three gaps of
// 4, so 324 px.
QGraphicsWidget* RecordCard::build_players(quint64 uid) {
    auto* players = wide(named(new BoxContainer(Qt::Horizontal), QStringLiteral("Players")));
    players->set_spacing(4);
    // A copy is sorted, so _summary keeps the order it arrived in.
    QList<MatchSeatSummary> seats(_summary.seats().begin(), _summary.seats().end());
    // Stable, so entries with an equal seat number would stay in their order of arrival.
    std::stable_sort(seats.begin(), seats.end(), [](const auto& a, const auto& b) { return a.seat() < b.seat(); });
    const qreal cell_w = _portrait ? CELL_W_PORTRAIT : CELL_W;
    const std::optional<MatchSeatSummary> own = MatchText::seat_of(_summary, uid);
    players->add_stretch();
    for (const MatchSeatSummary& s : seats) {
        const QString nick = QString::fromStdString(s.nickname());
        auto* cell = named(new BoxContainer(Qt::Vertical), QStringLiteral("Player"));
        cell->set_spacing(4);
        cell->setMinimumWidth(cell_w);
        cell->setMaximumWidth(cell_w);
        // Both the seat number and the user id must match, so without an own entry no avatar gets
        // the ring.
        const bool mine = own && own->seat() == s.seat() && s.user_id() == uid;
        auto* avatar = named(new PanelContainer, mine ? QStringLiteral("OwnAvatar") : QStringLiteral("Avatar"));
        // A radius of 18 on a square of 36 px makes a circle. Equal minimum and maximum sizes
        // below keep the layout from stretching it into an oval.
        StyleBox disc = UIStyle::flat(SeatColors::bg_of(s.seat()), int(AVATAR / 2),
                                      mine ? HallPalette::ORANGE : Qt::transparent, mine ? 2 : 0);
        disc.margins = QMarginsF();
        avatar->add_style_override(ThemeKey::PANEL, disc);
        avatar->setMinimumSize(AVATAR, AVATAR);
        avatar->setMaximumSize(AVATAR, AVATAR);
        auto* initials = make_label(AvatarText::of(nick), Palette::FONT_BOLD, 15, SeatColors::fg_of(s.seat()));
        initials->set_alignment(Qt::AlignCenter);
        initials->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        avatar->add(initials, 1);
        cell->add(avatar, 0, Qt::AlignHCenter);
        // The label is made empty first because the text is cut with the metrics of its final
        // font. The limit is 2 px less than the cell: 76 px in landscape, 62 in portrait.
        auto* name = named(make_label(QString(), Palette::FONT_BODY, 12, HallPalette::TEXT), QStringLiteral("Nick"));
        const QFontMetricsF fm(name->theme_font());
        name->set_text(fm.elidedText(nick.isEmpty() ? QStringLiteral("?") : nick, Qt::ElideRight, cell_w - 2));
        cell->add(name, 0, Qt::AlignHCenter);
        players->add(cell, 0, Qt::AlignCenter);
    }
    players->add_stretch();
    return players;
}

// Shows the score over the money that moved in the wallet. The money comes from the seat's delta
// and rake together, and each line takes its colour from its own value, so the two can differ.
QGraphicsWidget* RecordCard::build_result(quint64 uid) {
    const MatchSeatSummary own = own_entry(_summary, uid);
    auto* result = named(new BoxContainer(Qt::Vertical), QStringLiteral("Result"));
    result->set_spacing(4);
    auto* score = named(make_label(score_text(own.score()), Palette::FONT_NUM, 24, result_color(own.score())),
                        QStringLiteral("Score"));
    score->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    result->add(score, 0, Qt::AlignRight);
    const qint64 money = MatchText::wallet_delta(own.delta_micro(), own.rake_micro());
    auto* moved = named(make_label(Money::fmt_signed(money), Palette::FONT_NUM, 15, result_color(money)),
                        QStringLiteral("Money"));
    moved->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    result->add(moved, 0, Qt::AlignRight);
    Nodes::keep_width(result->box_layout());
    return result;
}

// Zero is neither a win nor a loss and gets the dim colour.
QColor RecordCard::result_color(qint64 v) {
    return v > 0 ? HallPalette::GREEN : v < 0 ? HallPalette::RED : HallPalette::TEXT_DIM;
}

QString RecordCard::score_text(qint64 score) {
    // Only a positive score needs a sign added, as a negative number brings its own minus.
    return score == 0 ? QStringLiteral("0 分") : QStringLiteral("%1%2 分").arg(score > 0 ? "+" : "").arg(score);
}

// Skips the Button version on purpose: the QGraphicsWidget one asks the layout, so the card grows
// with its rows, and the minimum height from the constructor still holds.
QSizeF RecordCard::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    // Sized by what it holds, not by a text of its own.
    return QGraphicsWidget::sizeHint(which, constraint);
}

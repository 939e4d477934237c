/*
 * Builds a seat as a small tree of child items from a Look copied at construction. The angle picks
 * one of two fixed layouts, then the name label and badge row are made, and build_player() or
 * build_empty() fills them. The disc is painted through a callback that reads the same Look at
 * paint time. No method changes the Look later, so a changed seat needs a new SeatSpot.
 */
#include "scenes/table/waiting/seat_spot.h"

#include "core/avatar_text.h"
#include "scenes/common/seat_colors.h"
#include "scenes/table/views/paint_layer.h"
#include "scenes/table/views/seat_view.h"
#include "scenes/table/waiting/dashed_ring.h"
#include "scenes/table/waiting/ready_tick.h"
#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/texture_rect.h"
#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using Nodes::named;

namespace {

// This comes to 330 x 108; the name and badge boxes start 14 right of the disc's edge at 138 and
// end at 330.
constexpr QSizeF WIDE_SIZE{SeatSpot::SEAT_W + 150, SeatSpot::AVATAR + 12};
constexpr QRectF WIDE_NAME{152, 24, 178, 28};
constexpr QRectF WIDE_BADGES{152, 58, 178, 24};
constexpr QRectF STACKED_NAME{0, 110, 180, 26};
constexpr QRectF STACKED_BADGES{0, 140, 180, 24};
// The crown starts above the item's top edge; it still shows because Qt does not clip children by
// default.
constexpr QRectF CROWN_BOX{108, -10, 34, 34};
constexpr qreal CROWN_TURN = 14;
constexpr QRectF TICK_BOX{110, 72, 34, 34};
constexpr int NAME_PX = 19;
constexpr int INITIALS_PX = 44;
constexpr int BADGE_PX = 14;
constexpr qreal BORDER = 5;
constexpr double POP_FROM = 0.3;

const QColor OUTLINED_FILL = QColor::fromRgbF(0.02f, 0.08f, 0.06f, 0.85f);

// The centre is (42 + 48, 6 + 48) = (90, 54), the same point as PIVOT. Moving one without the
// other would make pop_in() grow off centre.
QRectF disc_rect() {
    return {SeatSpot::DISC_AT, QSizeF(SeatSpot::AVATAR, SeatSpot::AVATAR)};
}

void ignore_mouse(Control* c) {
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    c->setAcceptedMouseButtons(Qt::NoButton);
}

}  // namespace

SeatSpot::SeatSpot(const Look& look, QGraphicsItem* parent) : Control(parent), _look(look) {
    ignore_mouse(this);
    setFlag(ItemHasNoContents);
    const QSizeF size = wide() ? WIDE_SIZE : QSizeF(SEAT_W, SEAT_H);
    // Equal minimum and maximum pin the size, which the fixed child boxes rely on.
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    set_pivot(PIVOT);

    const QRectF name_box = wide() ? WIDE_NAME : STACKED_NAME;
    _name = named(new Label(QString(), this), QStringLiteral("Name"));
    ignore_mouse(_name);
    UIStyle::font(_name, Palette::FONT_BOLD, NAME_PX);
    _name->set_alignment(wide() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    _name->setMinimumSize(name_box.size());
    _name->setMaximumSize(name_box.size());
    _name->setGeometry(name_box);

    auto* row = named(new BoxContainer(Qt::Horizontal, this), QStringLiteral("Badges"));
    ignore_mouse(row);
    row->set_spacing(6);
    row->setMinimumSize((wide() ? WIDE_BADGES : STACKED_BADGES).size());
    row->setMaximumSize((wide() ? WIDE_BADGES : STACKED_BADGES).size());
    row->setGeometry(wide() ? WIDE_BADGES : STACKED_BADGES);
    _badges = row;
    // From the left in a row, centred when stacked.
    if (!wide()) row->add_stretch();

    // Both builders write to _name, and build_player() also fills _badges, so the two must exist
    // by now.
    if (_look.player)
        build_player();
    else
        build_empty();
    // This has to follow the badges: alone it pushes them left, and paired with the leading
    // stretch it centres them.
    row->add_stretch();
}

bool SeatSpot::wide_at(double angle) {
    // True from about 30 to 150 degrees and for the mirrored span, so pi/2 gives 1 and is wide,
    // while 0 gives 0 and is stacked.
    return std::abs(std::sin(angle)) > 0.5;
}

bool SeatSpot::wide() const {
    return wide_at(_look.angle);
}

bool SeatSpot::ready_shown() const {
    // The player is tested first, so an empty seat gives false without reading a missing value.
    return _look.player && _look.player->ready() && _look.player->online();
}

QString SeatSpot::name_text() const {
    return _name->text();
}

QStringList SeatSpot::badge_texts() const {
    return _badge_texts;
}

void SeatSpot::build_empty() {
    auto* ring = named(new DashedRing(this), QStringLiteral("Ring"));
    ring->set_plus(_look.tier_room ? QStringLiteral("?") : QStringLiteral("+"));
    // Setting the geometry resizes the ring, which puts its pivot at its own centre for the pulse.
    ring->setGeometry(disc_rect());
    ring->start_pulse();
    _name->set_text(_look.tier_room ? QStringLiteral("匹配中…") : QStringLiteral("等待加入"));
    UIStyle::font_color(_name, Colors::at_alpha(Palette::IVORY, 0.6));
}

void SeatSpot::build_player() {
    // Valid only for a taken seat; the constructor checks that before calling.
    const mahjong::PlayerBrief& p = *_look.player;
    // The glow reaches past the disc; the layer's bounds cover it.
    auto* disc = new PaintLayer(this, true, [this](QPainter* painter) { paint_disc(painter); });
    disc->set_bounds(disc_rect().adjusted(-24, -24, 24, 28));
    // Only the disc fades; the name, badges and crown keep full opacity.
    if (!p.online()) disc->setOpacity(OFFLINE_ALPHA);

    if (p.vip()) {
        auto* crown = named(new TextureRect(SeatView::CROWN_PATH, this), QStringLiteral("Crown"));
        ignore_mouse(crown);
        crown->setMinimumSize(CROWN_BOX.size());
        crown->setMaximumSize(CROWN_BOX.size());
        crown->setGeometry(CROWN_BOX);
        crown->setRotation(CROWN_TURN);
    }
    if (ready_shown()) {
        auto* tick = named(new ReadyTick(this), QStringLiteral("ReadyTick"));
        tick->setGeometry(TICK_BOX);
    }

    const QString nick = QString::fromStdString(p.nickname());
    const QFont font = UIStyle::font_of(Palette::FONT_BOLD).at(NAME_PX);
    // The text is measured with the same font and size the constructor gave the label, so the cut
    // fits its width. name_text() therefore returns the shortened name for a long nickname.
    _name->set_text(QFontMetricsF(font).elidedText(nick, Qt::ElideRight, _name->size().width()));
    UIStyle::font_color(_name, _look.own ? Palette::GOLD : Palette::IVORY);
    _name->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(Qt::black, 0.5));
    _name->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    _name->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 2);

    if (_look.own) add_badge(QStringLiteral("我"), Palette::GOLD, true);
    if (_look.owner_badge) add_badge(QStringLiteral("房主"), Palette::GOLD, false);
    // Exactly one of these three is added. Offline wins over ready, in line with ready_shown(), so
    // a ready player who drops loses both the ready badge and the tick.
    if (!p.online())
        add_badge(QStringLiteral("离线"), Palette::IVORY_DIM, false);
    else if (p.ready())
        add_badge(QStringLiteral("已准备"), Palette::GREEN, true);
    else
        add_badge(QStringLiteral("未准备"), Palette::IVORY_DIM, false);
}

void SeatSpot::add_badge(const QString& text, const QColor& color, bool filled) {
    auto* badge = named(new Label(text), QStringLiteral("Badge"));
    ignore_mouse(badge);
    UIStyle::font(badge, Palette::FONT_BOLD, BADGE_PX);
    StyleBox box = UIStyle::flat(filled ? color : OUTLINED_FILL, 999);
    if (!filled) box.set_border(color, 1);
    box.margins = QMarginsF(10, 1, 10, 2);
    badge->add_style_override(ThemeKey::NORMAL, box);
    // A filled badge sets dark ink on its colour; an outlined one uses the colour for both border
    // and text.
    UIStyle::font_color(badge, filled ? Palette::INK : color);
    // The cast holds because _badges is set once, in the constructor, to a BoxContainer.
    static_cast<BoxContainer*>(_badges)->add(badge, 0, Qt::AlignVCenter);
    _badge_texts << text;
}

void SeatSpot::paint_disc(QPainter* p) const {
    const mahjong::PlayerBrief& player = *_look.player;
    const bool ready = ready_shown();
    StyleBox disc = UIStyle::flat(SeatColors::bg_of(_look.seat), 999);
    disc.margins = {};
    // Ready green hides the gold of my own seat here; the name and the own badge still show the
    // gold.
    disc.set_border(ready          ? Palette::GREEN
                    : _look.own    ? Palette::GOLD
                                   : Colors::at_alpha(Qt::white, 0.9),
                    int(BORDER));
    if (ready) {
        disc.shadow_color = Colors::at_alpha(Palette::GREEN, 0.6);
        disc.shadow_size = 16;
    } else {
        disc.shadow_color = Colors::at_alpha(Qt::black, 0.4);
        disc.shadow_size = 10;
        disc.shadow_offset = QPointF(0, 4);
    }
    disc.paint(p, disc_rect());
    const QFont font = UIStyle::font_of(Palette::FONT_TITLE).at(INITIALS_PX);
    p->setFont(font);
    p->setPen(SeatColors::fg_of(_look.seat));
    p->drawText(disc_rect(), Qt::AlignCenter, AvatarText::of(QString::fromStdString(player.nickname())));
}

// Scale and opacity are set to their start values first, so the tweens run from there. The
// constructor's pivot makes the seat grow out of the disc's centre.
void SeatSpot::pop_in() {
    setScale(POP_FROM);
    setOpacity(0);
    Tween::property(this, "scale", 1.0, Motion::SEAT_POP);
    Tween::fade(this, 1.0, Motion::SEAT_POP_FADE);
}

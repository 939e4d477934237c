/*
 * Builds a card for one game and reports the player's choice of it through chosen(). The
 * constructor lays out an empty card with a hidden badge, then setup() fills it from the game's
 * data and decides whether it can be entered. A left press on the card and a click on its button
 * both end in choose(), which drops them while the game is disabled. Hovering animates the shadow
 * by rewriting the body's panel style, and each geometry change puts the badge back in its corner.
 */
#include "scenes/lobby/game_card.h"

#include "scenes/lobby/game_icon.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/motion.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/fx.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QCursor>
#include <QGraphicsLinearLayout>
#include <QGraphicsSceneMouseEvent>

using Nodes::named;

namespace {

// Applied to the body alone, so the badge, a child of the card itself, keeps its full strength
// over a dimmed body.
constexpr qreal DISABLED_ALPHA = 0.55;
constexpr QSizeF ICON_SIZE{64, 64};

// Gives the complete style and not just a shadow, because fill, margins and shadow share one
// override; each animation step sets all of it again.
StyleBox body_style(int shadow) {
    StyleBox b = UIStyle::flat(HallPalette::CARD, 22);
    b.margins = QMarginsF(18, 16, 18, 16);
    b.shadow_color = HallPalette::SHADOW;
    b.shadow_size = shadow;
    b.shadow_offset = QPointF(0, 4);
    return b;
}

// Everything on the card but its button lets presses reach the card.
void pass_presses(QGraphicsItem* item, const Button* keep) {
    for (QGraphicsItem* child : item->childItems()) {
        // This cast matches only the exact type() number, so subclasses that report their own
        // number miss it and are caught by the qobject_cast below. Items that are no Control at
        // all are still searched for children.
        auto* c = qgraphicsitem_cast<Control*>(child);
        if (!c) c = qobject_cast<Control*>(child->toGraphicsObject());
        // Skipping here also leaves out everything inside the button, which keeps its own mouse
        // handling.
        if (c == keep) continue;
        if (c) c->set_mouse_filter(Control::MouseFilter::IGNORE);
        pass_presses(child, keep);
    }
}

}  // namespace

GameCard::GameCard(QGraphicsItem* parent) : Control(parent) {
    setMinimumSize(MIN_SIZE);
    // Its own layout would cap it at what its content asks for; the grid decides.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);

    auto* own = new QGraphicsLinearLayout(Qt::Vertical);
    own->setContentsMargins(0, 0, 0, 0);
    setLayout(own);

    _body = named(new PanelContainer, QStringLiteral("Body"));
    _body->add_style_override(ThemeKey::PANEL, body_style(SHADOW));
    _body->set_spacing(10);
    _body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    own->addItem(_body);

    auto* head = new BoxContainer(Qt::Horizontal);
    head->set_spacing(14);
    _icon = named(new TextureRect, QStringLiteral("Icon"));
    _icon->setMinimumSize(ICON_SIZE);
    _icon->setMaximumSize(ICON_SIZE);
    head->add(_icon, 0, Qt::AlignVCenter);
    auto* titles = new BoxContainer(Qt::Vertical);
    titles->set_spacing(2);
    _name = named(new Label, QStringLiteral("Name"));
    UIStyle::font(_name, Palette::FONT_BOLD, 24);
    UIStyle::font_color(_name, HallPalette::TEXT);
    titles->add(_name, 0, Qt::AlignLeft);
    _online = named(new Label, QStringLiteral("Online"));
    UIStyle::font(_online, Palette::FONT_BODY, 14);
    UIStyle::font_color(_online, HallPalette::ORANGE_DARK);
    titles->add(_online, 0, Qt::AlignLeft);
    head->add(titles, 1, Qt::AlignVCenter);
    _body->add(head, 0, Qt::AlignLeft);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    _desc_box = named(new BoxContainer(Qt::Vertical), QStringLiteral("DescBox"));
    _desc_box->set_spacing(8);
    _desc = named(new Label, QStringLiteral("Desc"));
    _desc->set_variant(Variant::SUBTLE_LABEL);
    _desc->add_font_size_override(14);
    _desc_box->add(_desc, 0, Qt::AlignLeft);
    _desc_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    _body->add(_desc_box, 0, Qt::AlignLeft);

    auto* foot = new BoxContainer(Qt::Horizontal);
    foot->set_spacing(8);
    foot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    _counts = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Counts"));
    _counts->set_spacing(8);
    foot->add(_counts, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Takes up the free width between the chips and the button, which pushes the button to the
    // right end.
    foot->add_stretch();
    _enter = named(new Button(QStringLiteral("进 入")), QStringLiteral("Enter"));
    _enter->set_variant(Variant::PRIMARY_BUTTON);
    _enter->set_focusable(false);
    _enter->setMinimumSize(96, 42);
    foot->add(_enter, 0, Qt::AlignVCenter);
    _body->add(foot, 0, Qt::AlignLeft);

    // Parented to the card but never added to its layout, so it floats over the body and
    // place_badge() has to size and position it by hand.
    _badge = named(new PanelContainer(this), QStringLiteral("Badge"));
    StyleBox pill = UIStyle::flat(Colors::at_alpha(Palette::RED, 0.92), 999);
    pill.margins = QMarginsF(12, 4, 12, 4);
    _badge->add_style_override(ThemeKey::PANEL, pill);
    auto* badge_text = named(new Label(QStringLiteral("暂未开放")), QStringLiteral("BadgeText"));
    UIStyle::font(badge_text, Palette::FONT_BOLD, 13);
    UIStyle::font_color(badge_text, Palette::IVORY);
    _badge->add(badge_text);
    _badge->setZValue(2);
    _badge->hide();

    // The button keeps its own presses, so a click on it arrives here, while presses elsewhere
    // arrive through mousePressEvent().
    connect(_enter, &Button::clicked, this, &GameCard::choose);
    connect(this, &Control::mouse_entered, this, [this] { tween_shadow(SHADOW_HOVER, Motion::LIFT_UP); });
    connect(this, &Control::mouse_exited, this, [this] { tween_shadow(SHADOW, Motion::LIFT_DOWN); });
    connect(this, &QGraphicsWidget::geometryChanged, this, &GameCard::place_badge);
    Fx::press(_enter);
    Fx::hover_lift(this);
}

// Call once per card: the cover and the chips are added to what is there, not replaced.
void GameCard::setup(const mahjong::GameInfo& g) {
    game_id = QString::fromStdString(g.game_id());
    game_name = QString::fromStdString(g.name());
    player_counts = QList<int>(g.player_counts().begin(), g.player_counts().end());
    _name->set_text(game_name);
    // With 128 players online the line reads "128 人在玩"; at 0 a general invitation stands in for
    // the number.
    _online->set_text(g.online() > 0 ? QStringLiteral("%1 人在玩").arg(g.online())
                                     : QStringLiteral("新手场到大师场，一键开打"));
    _desc->set_text(QString::fromStdString(g.desc()));
    _icon->set_path(GameIcon::path_of(QString::fromStdString(g.icon())));

    if (game_id == COVER_GAME) {
        setMinimumHeight(COVER_MIN_HEIGHT);
        auto* header = named(new PanelContainer, QStringLiteral("Cover"));
        StyleBox felt = UIStyle::flat(Palette::FELT, 16, Colors::at_alpha(Palette::GOLD, 0.5), 2);
        felt.margins = QMarginsF(0, 6, 0, 6);
        header->add_style_override(ThemeKey::PANEL, felt);
        header->setMinimumHeight(COVER_HEIGHT);
        header->setMaximumHeight(COVER_HEIGHT);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* art = new TextureRect(COVER_PATH);
        art->set_stretch(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
        art->setPreferredSize(0, 0);  // the picture fits the card, never widens it
        art->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        header->add(art, 1);
        // Index 0 puts the cover above the description that the constructor already added. The
        // alignment is a separate call because insertItem() takes none.
        _desc_box->box_layout()->insertItem(0, header);
        _desc_box->box_layout()->setAlignment(header, Qt::AlignLeft);
    }

    // These two chips are the same for every game; the player counts are not shown but travel with
    // chosen().
    for (const QString& text : {QStringLiteral("快速匹配"), QStringLiteral("好友房")}) {
        auto* chip = new Label(text);
        chip->set_variant(Variant::CHIP);
        _counts->add(chip);
    }

    _enabled = g.enabled();
    _enter->set_disabled(!_enabled);
    _badge->setVisible(!_enabled);
    _body->set_modulate(_enabled ? QColor(Qt::white) : Colors::at_alpha(Qt::white, DISABLED_ALPHA));
    // pass_presses() starts at the children, so the body itself must be set here.
    _body->set_mouse_filter(MouseFilter::IGNORE);
    // Runs after the cover and chips are in place, since it reaches only items that exist now; one
    // added later would keep its own mouse filter.
    pass_presses(_body, _enter);
    place_badge();
}

int GameCard::shadow_size() const {
    // Read back from the live style and not from a stored field, so it is also right halfway
    // through an animation.
    return _body->theme_style(ThemeKey::PANEL).shadow_size;
}

void GameCard::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    // The choice is made on the press, without waiting for the release. Accepting the event keeps
    // it from going on to items beneath the card.
    event->accept();
    choose();
}

void GameCard::choose() {
    // Disabling the button does not stop presses on the rest of the card, so the check has to be
    // here too.
    if (!_enabled) return;
    Q_EMIT chosen(game_id, game_name, player_counts);
}

void GameCard::set_shadow(int size) {
    _body->add_style_override(ThemeKey::PANEL, body_style(size));
}

void GameCard::tween_shadow(int to, const MotionSpec& motion) {
    // The running animation is stopped first so that two never write the style at once. The new
    // one starts from the present size: if the pointer leaves when the shadow has reached 15, it
    // shrinks from 15.
    Tween::stop(_shadow_tween);
    // Owned by the body: the card itself carries the hover lift's state.
    _shadow_tween = Tween::value(_body, shadow_size(), to, motion,
                                 [this](const QVariant& v) { set_shadow(v.toInt()); });
}

void GameCard::place_badge() {
    // The resize comes first because the position depends on the badge's width. On a card 320
    // wide, a badge of 84 lands at x = 320 - 84 - 16 = 220, which leaves 16 free at the right
    // edge.
    _badge->resize(_badge->effectiveSizeHint(Qt::PreferredSize));
    _badge->setPos(size().width() - _badge->size().width() - 16, 14);
}

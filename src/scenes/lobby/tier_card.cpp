/*
 * Draws one stake tier as a large button with its texts and a fan of tiles on top. The face is a
 * child of the card, the content column a child of the face, and fit_content() gives both the
 * card's full size whenever its geometry changes. What depends on the tier alone is fixed in the
 * constructor; the entry line, the room counts and the orientation come later through the setters.
 * A press on the face emits chosen with the tier's index.
 */
#include "scenes/lobby/tier_card.h"

#include "core/match_tier.h"
#include "core/money.h"
#include "scenes/common/tile_view.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsSceneResizeEvent>

#include <algorithm>

using Nodes::named;

namespace {

constexpr int FACE_RADIUS = 18;
constexpr qreal FAN_HEIGHT = 84;
// The entry line's colour when the balance is too small.
const QColor SHORT_TEXT{0xff, 0xd6, 0xcc};

// A centred line of text with a thin dark outline, which keeps it readable on the tinted face.
// Lines that get a pill of their own set the outline back to 0 afterwards.
Label* line(const QString& name, const Palette::FontFace& face, int size, const QColor& color) {
    auto* l = named(new Label, name);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    l->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, Colors::at_alpha(Qt::black, 0.35));
    l->add_constant_override(ThemeKey::OUTLINE_SIZE, 3);
    l->set_alignment(Qt::AlignCenter);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

}  // namespace

TierCard::TierCard(int index, qint64 base_micro, QGraphicsItem* parent)
    : Control(parent), _index(index), _base(base_micro) {
    setObjectName(QStringLiteral("Tier%1").arg(index));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);

    const QColor tint(MatchTier::color_of(index));
    _face = named(new Button(QString(), this), QStringLiteral("Face"));
    _face->set_focusable(false);
    UIStyle::raise_button(_face, tint, FACE_RADIUS);

    // Over the face and blind to the pointer, so that every press is the face's and the
    // press scale takes the texts along.
    _content = named(new BoxContainer(Qt::Vertical, _face), QStringLiteral("Content"));
    _content->set_mouse_filter(MouseFilter::IGNORE);
    _content->set_spacing(4);
    _content->set_margins(10, 12, 10, 16);
    // The card's width, not the widest line's, so that every line centres on the card.
    _content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Nodes::keep_width(_content->box_layout());
    _content->add_stretch();
    _fan = named(new Control, QStringLiteral("Fan"));
    _fan->set_mouse_filter(MouseFilter::IGNORE);
    // Comes after _fan is made, as it hangs the tiles on it and fixes its size. The tier index is
    // already set by the initialiser list.
    build_fan();
    _content->add(_fan, 0, Qt::AlignHCenter);
    _name = line(QStringLiteral("Name"), Palette::FONT_TITLE, 42, Palette::IVORY);
    _name->set_text(MatchTier::name_of(index, base_micro));
    _content->add(_name, 0, Qt::AlignHCenter);

    auto* base = line(QStringLiteral("Base"), Palette::FONT_BOLD, 15, Palette::IVORY);
    base->set_text(QStringLiteral("底注 %1").arg(Money::tier_label(base_micro)));
    StyleBox pill = UIStyle::pill(Colors::at_alpha(Qt::black, 0.22));
    pill.margins = QMarginsF(14, 3, 14, 3);
    base->add_style_override(ThemeKey::NORMAL, pill);
    // Must follow line(), which has set the outline to 3; the later override wins.
    base->add_constant_override(ThemeKey::OUTLINE_SIZE, 0);
    _content->add(base, 0, Qt::AlignHCenter);

    _entry = line(QStringLiteral("Entry"), Palette::FONT_NUM, 17, Palette::IVORY);
    _content->add(_entry, 0, Qt::AlignHCenter);
    _count = line(QStringLiteral("Count"), Palette::FONT_BODY, 14, Colors::at_alpha(Palette::IVORY, 0.9));
    _content->add(_count, 0, Qt::AlignHCenter);
    auto* go = line(QStringLiteral("Go"), Palette::FONT_BOLD, 14, Palette::IVORY);
    go->set_text(QStringLiteral("进入房间列表"));
    go->add_constant_override(ThemeKey::OUTLINE_SIZE, 0);
    StyleBox chip = UIStyle::pill(Colors::at_alpha(Qt::white, 0.16));
    chip.margins = QMarginsF(16, 4, 16, 4);
    go->add_style_override(ThemeKey::NORMAL, chip);
    _content->add(go, 0, Qt::AlignHCenter);
    _content->add_stretch();

    // Gives the count line its text for no rooms until real counts arrive. The entry line stays
    // blank until set_entry() is called.
    set_counts(0, 0);
    connect(_face, &Button::clicked, this, [this] { Q_EMIT chosen(_index); });
    Fx::press(_face);
    Fx::hover_lift(this, LIFT_PX);
    // The card gets no layout here, so without this connection the face and the texts would not
    // follow its size.
    connect(this, &QGraphicsWidget::geometryChanged, this, &TierCard::fit_content);
}

// One tile more per tier: index 0 gives 1 tile, index 2 gives 3, and higher tiers stop at the
// number of codes there are. A negative index still gives 1.
int TierCard::fan_size(int index) { return std::clamp(index + 1, 1, int(FAN_CODES.size())); }

// Angles in degrees, even on both sides of the middle tile: 3 tiles turn by -8, 0 and 8, and 4
// tiles, with the smaller step, by -9, -3, 3 and 9.
qreal TierCard::fan_angle(int k, int n) { return (k - (n - 1) / 2.0) * (n <= 3 ? 8.0 : 6.0); }

// Up to 3 tiles overlap by 10 and each further tile adds 6, so 5 tiles overlap by 22 and a larger
// fan grows more slowly in width.
qreal TierCard::fan_overlap(int n) { return 10.0 + 6.0 * std::max(0, n - 3); }

void TierCard::build_fan() {
    const int n = fan_size(_index);
    const QSize tile = TileView::preset(u"meld").size;
    const qreal w = tile.width() * FAN_SCALE;
    const qreal step = w - fan_overlap(n);
    // The 12 is a margin of 6 on each side. If a scaled tile were 40 wide, 3 tiles would step by
    // 30 and need 40 + 60 + 12 = 112.
    const qreal width = w + (n - 1) * step + 12;
    _fan->setMinimumSize(width, FAN_HEIGHT);
    _fan->setMaximumSize(width, FAN_HEIGHT);
    for (int k = 0; k < n; ++k) {
        auto* t = new TileView(FAN_CODES[size_t(k)], u"meld", _fan);
        t->set_mouse_filter(MouseFilter::IGNORE);
        // The tile keeps its full preset size and is made smaller by its scale alone, so the pivot
        // is half of the unscaled size.
        t->resize(tile);
        // Scaled and turned about its centre, which sits on the fan's line.
        t->set_pivot(QPointF(tile.width() / 2.0, tile.height() / 2.0));
        t->setScale(FAN_SCALE);
        t->setRotation(fan_angle(k, n));
        // Starts after the left margin of 6: with tiles 40 wide and a step of 30 the centres lie
        // at 26, 56 and 86, and the last tile ends at 106 of 112.
        const QPointF centre(6 + w / 2 + k * step, FAN_HEIGHT / 2);
        // Scaling and turning leave the pivot in place, so taking it from the centre gives the
        // position of the unscaled corner.
        t->setPos(centre - t->pivot());
        _tiles << t;
    }
}

void TierCard::fit_content() {
    // Both rectangles start at 0, 0 because the content lies in the face's coordinates and the
    // face in the card's.
    _face->setGeometry(QRectF(QPointF(0, 0), size()));
    _content->setGeometry(QRectF(QPointF(0, 0), size()));
}

void TierCard::set_entry(qint64 entry_micro, bool enough) {
    // Called on every count refresh: the same line must not repaint the card.
    if (entry_micro == _entry_micro && enough == _enough) return;
    _entry_micro = entry_micro;
    _enough = enough;
    const QString amount = Money::fmt(entry_micro);
    _entry->set_text(enough ? QStringLiteral("入场 ≥ %1").arg(amount) : QStringLiteral("余额不足 %1").arg(amount));
    UIStyle::font_color(_entry, enough ? Palette::IVORY : SHORT_TEXT);
    // A short balance only dims the card and changes the line; the face is not disabled and still
    // emits chosen.
    set_modulate(Colors::at_alpha(Qt::white, enough ? 1.0 : SHORT_ALPHA));
}

void TierCard::set_counts(int rooms, int players) {
    // With no rooms the player count is not used and the line invites the player to open one.
    _count->set_text(rooms > 0 ? QStringLiteral("%1 间房 · %2 人在玩").arg(rooms).arg(players)
                               : QStringLiteral("还没人开房，进去开一间"));
}

void TierCard::set_portrait(bool on) {
    _fan->setVisible(!on);
    // A hidden fan must take no room in the column.
    _fan->setMaximumHeight(on ? 0 : FAN_HEIGHT);
    // Back in landscape both limits return to FAN_HEIGHT, the fixed height that build_fan() gave
    // the fan.
    _fan->setMinimumHeight(on ? 0 : FAN_HEIGHT);
    UIStyle::font(_name, Palette::FONT_TITLE, on ? 34 : 42);
}

// The least height the column needs for its lines, spacing and margins. It follows set_portrait(),
// which removes the fan's height and changes the size of the name.
qreal TierCard::content_height() const { return _content->effectiveSizeHint(Qt::MinimumSize).height(); }

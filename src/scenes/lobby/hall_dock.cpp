/*
 * Draws the hall's dock: a nearly opaque white panel with one row of keys, each an icon disc above
 * a caption. HallDock builds the keys from a table of specs and turns their clicks into the single
 * chosen signal, which carries the key's entry, so the owner switches on that value and needs no
 * access to the buttons. Disc, icon and caption ignore the mouse, which leaves the press to the
 * key itself. The keys are built once; a change of orientation only alters the dock's width rules.
 */
#include "scenes/lobby/hall_dock.h"

#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/texture_rect.h"
#include "ui/controls/fx.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QPainter>

using Nodes::named;

namespace {

// The disc under a dock icon, with its darker bottom edge and a soft shadow of its colour.
class DockDisc : public Control {
public:
    DockDisc(const QColor& color, const QString& icon) : _color(color) {
        set_mouse_filter(MouseFilter::IGNORE);
        setMinimumSize(DockButton::DISC, DockButton::DISC);
        setMaximumSize(DockButton::DISC, DockButton::DISC);
        auto* pic = new TextureRect(icon, this);
        pic->set_mouse_filter(MouseFilter::IGNORE);
        pic->setGeometry(10, 9, DockButton::DISC - 20, DockButton::DISC - 20);
    }
    // The shadow is painted outside the disc's own rect: its widest ring reaches 4 px to each
    // side, 1 px above and 7 px below. The bounds must cover that, or the shadow is cut and leaves
    // traces when the item is redrawn.
    QRectF boundingRect() const override { return rect().adjusted(-6, -4, 6, 8); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        _cache.paint(painter, boundingRect(), 0, [this](QPainter* p) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            const QRectF r = rect();
            // Four faint shapes are laid over each other from the largest inwards, so the shadow
            // is densest next to the disc and thins outwards. The 3 px added to top and bottom
            // shifts it down.
            for (int i = 4; i >= 1; --i) {
                p->setBrush(Colors::at_alpha(_color, 0.06));
                p->drawRoundedRect(r.adjusted(-i, -i + 3, i, i + 3), 16 + i, 16 + i);
            }
            // The darker shape fills the whole rect and the lighter one stops 3 px above the
            // bottom, which leaves the dark edge visible.
            p->setBrush(Colors::darkened(_color, 0.25));
            p->drawRoundedRect(r, 16, 16);
            p->setBrush(_color);
            p->drawRoundedRect(r.adjusted(0, 0, 0, -3), 16, 16);
        });
    }

private:
    QColor _color;
    PaintCache _cache;
};

struct Spec {
    QString text;
    // The icon's bare file name; the constructor completes it, so "vip" becomes
    // :/assets/icons/dock/vip.svg.
    const char* icon;
    QColor color;
    HallDock::Entry entry;
};

}  // namespace

DockButton::DockButton(const QString& text, const QString& icon, const QColor& disc, QGraphicsItem* parent)
    : Button(QString(), parent) {
    setObjectName(QStringLiteral("Dock") + text);
    set_variant(Variant::GHOST_BUTTON);
    set_focusable(false);
    setMinimumSize(MIN_SIZE);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new BoxContainer(Qt::Vertical, this);
    column->set_mouse_filter(MouseFilter::IGNORE);
    column->set_spacing(4);
    Nodes::fill_parent(column);
    Nodes::keep_width(column->box_layout());
    column->add_stretch();
    column->add(new DockDisc(disc, icon), 0, Qt::AlignHCenter);
    auto* label = new Label(text);
    label->set_mouse_filter(MouseFilter::IGNORE);
    UIStyle::font(label, Palette::FONT_BOLD, 14);
    UIStyle::font_color(label, HallPalette::TEXT);
    column->add(label, 0, Qt::AlignHCenter);
    column->add_stretch();
    Fx::press(this);
}

HallDock::HallDock(QGraphicsItem* parent) : PanelContainer(parent) {
    setObjectName(QStringLiteral("Dock"));
    StyleBox panel = UIStyle::flat(Colors::at_alpha(Qt::white, 0.94), 26);
    panel.shadow_color = HallPalette::SHADOW;
    panel.shadow_size = 16;
    panel.shadow_offset = QPointF(0, 4);
    panel.margins = QMarginsF(12, 8, 12, 8);
    add_style_override(ThemeKey::PANEL, panel);
    auto* row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Row"));
    row->set_spacing(8);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Spec specs[] = {
        {QStringLiteral("战绩"), "record", HallPalette::PURPLE, Entry::RECORDS},
        {QStringLiteral("钱包"), "wallet", HallPalette::ORANGE, Entry::WALLET},
        {QStringLiteral("会员"), "vip", HallPalette::PINK, Entry::VIP},
        {QStringLiteral("设置"), "gear", HallPalette::BLUE, Entry::SETTINGS},
    };
    for (const Spec& s : specs) {
        auto* b = new DockButton(s.text, QStringLiteral(":/assets/icons/dock/%1.svg").arg(QLatin1String(s.icon)), s.color);
        // The table and s are gone when a key is clicked, so the lambda takes its own copy of the
        // entry.
        const Entry entry = s.entry;
        connect(b, &Button::clicked, this, [this, entry] { Q_EMIT chosen(entry); });
        row->add(b, 1);
        _buttons << b;
    }
    add(row, 1);
    set_portrait(false);
}

void HallDock::set_portrait(bool portrait) {
    _portrait = portrait;
    // Equal limits pin the width to 560 in landscape; portrait lifts both.
    setMinimumWidth(portrait ? 0 : LANDSCAPE_WIDTH);
    setMaximumWidth(portrait ? QWIDGETSIZE_MAX : LANDSCAPE_WIDTH);
    setSizePolicy(portrait ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

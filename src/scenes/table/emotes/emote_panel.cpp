/*
 * Lays out a row of tab buttons over a grid whose cells are placed by hand, and turns cell presses
 * into one of two signals. Showing a tab rebuilds the grid from that tab's list of ids, so the
 * padlocks reflect the membership at that moment. A press asks about membership again and does not
 * rely on the padlock. Opening only places and animates the panel; the first tab is already filled
 * by the constructor.
 */
#include "scenes/table/emotes/emote_panel.h"

#include "core/emotes.h"
#include "scenes/table/emotes/emote_cell.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <algorithm>

namespace {

const QStringList TAB_TEXTS = {QStringLiteral("表情"), QStringLiteral("互动")};

// The tab in use stays pressed, so resting and pressed states share one look, and hover likewise.
// Whether the tab is on shows in the colours alone.
void dress_tab(Button* b, bool on) {
    const QColor bg = on ? Palette::GOLD : Palette::PANEL_LIGHT;
    const QColor fg = on ? Palette::INK : Palette::IVORY;
    const StyleBox rest = UIStyle::pill(bg);
    const StyleBox lit = UIStyle::pill(Colors::lightened(bg, 0.08));
    for (const QString& key : {ThemeKey::NORMAL, ThemeKey::PRESSED}) b->add_style_override(key, rest);
    for (const QString& key : {ThemeKey::HOVER, ThemeKey::HOVER_PRESSED}) b->add_style_override(key, lit);
    b->add_style_override(ThemeKey::FOCUS, StyleBox::empty());
    for (const QString& key : {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                               ThemeKey::FONT_HOVER_PRESSED_COLOR})
        b->add_color_override(key, fg);
}

}  // namespace

EmotePanel::EmotePanel(std::function<bool()> member, QGraphicsItem* parent)
    : PanelContainer(parent), _member(std::move(member)) {
    setObjectName(QStringLiteral("EmotePanel"));
    StyleBox box = UIStyle::panel(Palette::RADIUS);
    box.margins = QMarginsF(12, 10, 12, 12);
    add_style_override(ThemeKey::PANEL, box);
    set_spacing(GAP);
    setMinimumSize(MIN_SIZE);

    auto* row = Nodes::named(new BoxContainer(Qt::Horizontal, this), QStringLiteral("EmoteTabs"));
    row->set_spacing(GAP);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int i = 0; i < TAB_TEXTS.size(); ++i) {
        auto* b = Nodes::named(new Button(TAB_TEXTS[i], row), QStringLiteral("EmoteTab%1").arg(i));
        b->set_toggle_mode(true);
        b->set_focusable(false);
        UIStyle::font(b, Palette::FONT_BOLD, 16);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(TAB_HEIGHT);
        b->setMaximumHeight(TAB_HEIGHT);
        // With no preferred width and equal stretch, the tabs share the row evenly whatever the
        // length of their texts.
        b->setPreferredWidth(0);
        connect(b, &Button::clicked, this, [this, i] { switch_tab(i); });
        row->add(b, 1);
        _tabs << b;
    }
    add(row);

    _grid = Nodes::named(new Control(this), QStringLiteral("EmoteGrid"));
    _grid->set_mouse_filter(MouseFilter::PASS);
    _grid->setFlag(QGraphicsItem::ItemHasNoContents);
    add(_grid, 0, Qt::AlignLeft | Qt::AlignTop);
    // The rest of a tall panel stays empty below the grid.
    auto* rest = new QGraphicsWidget(this);
    rest->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    rest->setPreferredSize(0, 0);
    add(rest, 1);

    // Needs the tabs and the grid in place: with no tabs the clamp in switch_tab() would get an
    // upper bound of -1, below its lower one.
    switch_tab(0);
}

void EmotePanel::switch_tab(int i) {
    _tab = std::clamp(i, 0, int(_tabs.size()) - 1);
    for (int t = 0; t < _tabs.size(); ++t) {
        // These are toggle buttons, so a click on the tab already shown would switch it off;
        // setting both states here puts it back on.
        _tabs[t]->set_pressed(t == _tab);
        dress_tab(_tabs[t], t == _tab);
    }
    UIStyle::clear_children(_grid);
    // The list holds plain pointers to the cells just cleared from the grid, so it must be emptied
    // with them.
    _cells.clear();
    const QList<int>& ids = _tab == 0 ? Emotes::DEFAULT_IDS : Emotes::VIP_IDS;
    // An empty callback counts as not being a member.
    const bool member = _member && _member();
    const qreal step = EmoteCell::SIDE + GAP;
    for (int n = 0; n < ids.size(); ++n) {
        const int id = ids[n];
        auto* cell = new EmoteCell(id, Emotes::is_vip(id) && !member, _grid);
        // Fills row by row with a step of 56 + 8 = 64: n = 5 is column 1 of row 1, at (64, 64).
        cell->setPos((n % COLUMNS) * step, (n / COLUMNS) * step);
        connect(cell, &Button::clicked, this, [this, id] { press_cell(id); });
        _cells << cell;
    }
    // Rounds up to whole rows: 9 ids give (9 + 3) / 4 = 3. The last gap is taken off, so that grid
    // is 248 by 184; with no ids the height would be -8, hence the floor of 0.
    const int rows = (int(ids.size()) + COLUMNS - 1) / COLUMNS;
    const QSizeF size(COLUMNS * step - GAP, std::max(0.0, rows * step - GAP));
    // The cells are not in a layout, so the grid has to state its own size; three equal hints pin
    // it.
    _grid->setMinimumSize(size);
    _grid->setPreferredSize(size);
    _grid->setMaximumSize(size);
}

void EmotePanel::press_cell(int id) {
    // Membership may have changed since the cells were built, so the answer now decides, not the
    // cell's padlock.
    if (Emotes::is_vip(id) && !(_member && _member())) {
        Q_EMIT locked_pressed(id);
        return;
    }
    Q_EMIT picked(id);
}

void EmotePanel::open_at(const QPointF& anchor) {
    const QPointF at = anchor - QPointF(MIN_SIZE.width(), MIN_SIZE.height());
    // An anchor at (1200, 600) gives (936, 300), which is in range; one at (100, 200) gives (-164,
    // -100) and is held at (8, 8).
    setPos(std::clamp(at.x(), X_MIN, X_MAX), std::clamp(at.y(), Y_MIN, Y_MAX));
    // The middle of the lower edge stays put while the panel grows, so it seems to rise from the
    // button.
    set_pivot({MIN_SIZE.width() / 2, MIN_SIZE.height()});
    setScale(POP_FROM);
    setOpacity(0);
    Tween::property(this, "scale", 1.0, Motion::EMOTE_PANEL_POP);
    Tween::fade(this, 1.0, Motion::EMOTE_PANEL_FADE);
}

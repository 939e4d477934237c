/*
 * Builds the dark and the hall theme in memory and saves each as a text file. Both start from an
 * empty Theme and fill it type by type with style boxes, colours, fonts, constants and icons,
 * mostly through the small helpers at the top; the icons go in only when a check says that they
 * load. run() then turns each theme into text, writes it, reads it back and gives its styles new
 * ids in order of appearance. The first failed save ends the run with 1. Within a theme the order
 * matters where a later call overrides an entry made by an earlier loop.
 */
#include "theme_builder/theme_builder.h"

#include "stage/texture_cache.h"
#include "stage/theme_keys.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <map>

namespace {

using namespace Palette;
using Colors::at_alpha;

const QString BUTTON = QStringLiteral("Button");
const QString LABEL = QStringLiteral("Label");
// Every state a button-like control draws.
const QString BUTTON_STATES[] = {ThemeKey::NORMAL,        ThemeKey::HOVER,    ThemeKey::PRESSED,
                                 ThemeKey::HOVER_PRESSED, ThemeKey::DISABLED, ThemeKey::FOCUS};

// A flat box in the builder's notation: fill, radius, optional border, margins
// left/right/top/bottom (20/20/10/10 unless named).
StyleBox box(const QColor& fill, int radius, const QColor& border = Qt::transparent, int border_w = 0,
             int ml = 20, int mr = 20, int mt = 10, int mb = 10) {
    // The margins set by flat() are replaced in full. Note the order: the parameters go left,
    // right, top, bottom, while QMarginsF wants left, top, right, bottom.
    StyleBox b = UIStyle::flat(fill, radius, border, border_w);
    b.margins = QMarginsF(ml, mt, mr, mb);
    return b;
}

// Sets the four states that raised() tells apart, all from one fill. Focus and hover-pressed are
// not touched, so a caller that wants its own must set them.
void raised_states(Theme& t, const QString& type, const QColor& fill, int radius) {
    for (const QString& state :
         {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED, ThemeKey::DISABLED}) {
        t.set_style(type, state, UIStyle::raised(fill, state, radius));
    }
}

// Gives several text states of one type the same colour; states that differ are set separately by
// the caller.
void text_colors(Theme& t, const QString& type, std::initializer_list<QString> names,
                 const QColor& c) {
    for (const QString& n : names) t.set_color(type, n, c);
}

using ThemeBuilder::IconCheck;

// An empty check is replaced by one that asks the texture cache. The helpers below call the check
// without testing it, and calling an empty function object would throw, so both themes pass theirs
// through here first.
IconCheck or_default(const IconCheck& loads) {
    return loads ? loads : IconCheck([](const QString& path) { return TextureCache::loads(path); });
}

// An icon that does not load is left out of the theme without an error, so the theme never names a
// picture that failed the check.
void set_icon_if_loads(Theme& t, const IconCheck& loads, const QString& type, const QString& name,
                       const QString& path) {
    if (loads(path)) t.set_icon(type, name, path);
}

// A switch's pair of icons goes in only when both load.
void switch_icons(Theme& t, const IconCheck& loads, const QString& type, const QString& on, const QString& off) {
    // With only one picture present, a switch would show an icon in one position and none in the
    // other, so neither is set.
    if (!loads(on) || !loads(off)) return;
    // Four forms times on and off make eight entries, from checked to unchecked_disabled_mirrored.
    // The disabled and mirrored forms share the plain picture.
    for (const char* form : {"", "_disabled", "_mirrored", "_disabled_mirrored"}) {
        t.set_icon(type, QStringLiteral("checked%1").arg(QLatin1String(form)), on);
        t.set_icon(type, QStringLiteral("unchecked%1").arg(QLatin1String(form)), off);
    }
}

// Ties each variant name to the control type it is based on. The table chip, segment and chip
// buttons are registered for the dark theme only, as hall() styles none of them.
void variants(Theme& t, bool dark) {
    using namespace Variant;
    for (const QString& v : {PRIMARY_BUTTON, SECONDARY_BUTTON, DANGER_BUTTON, GHOST_BUTTON})
        t.set_variant(v, BUTTON);
    if (dark)
        for (const QString& v : {TABLE_CHIP, SEGMENT_BUTTON, CHIP_BUTTON}) t.set_variant(v, BUTTON);
    t.set_variant(CARD, QStringLiteral("PanelContainer"));
    for (const QString& v : {CHIP, TITLE_LABEL, SUBTLE_LABEL}) t.set_variant(v, LABEL);
}

// Styles the button-like types of the dark theme: the plain ones, the raised coloured ones, the
// ghost, the table chip and the two toggle keys.
void dark_buttons(Theme& t) {
    // Common shape of the plain buttons: a border of 1 and the default 10 above and below, so the
    // states below differ only in colour.
    const auto plain = [](const QColor& fill, const QColor& border, int ml, int mr) {
        return box(fill, RADIUS, border, 1, ml, mr);
    };
    // Only a thin gold frame with no fill, so the button's own face is not covered by it.
    const StyleBox focus = box(Qt::transparent, 12, at_alpha(GOLD, 0.7), 1, 2, 2, 2, 2);
    // Both types look alike; the option button just has narrower side margins, 14 instead of 20.
    for (const auto& [type, ml] : {std::pair{BUTTON, 20}, std::pair{Variant::OPTION_BUTTON, 14}}) {
        t.set_style(type, ThemeKey::NORMAL,
                    plain(at_alpha(JADE, 0.1), at_alpha(JADE, 0.8), ml, ml));
        t.set_style(type, ThemeKey::HOVER,
                    plain(at_alpha(JADE, 0.22), at_alpha(JADE, 0.9), ml, ml));
        t.set_style(type, ThemeKey::PRESSED, plain(at_alpha(JADE, 0.32), JADE, ml, ml));
        t.set_style(type, ThemeKey::DISABLED, plain(at_alpha(PANEL, 0.6), DISABLED, ml, ml));
        t.set_style(type, ThemeKey::FOCUS, focus);
        t.set_font(type, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
        text_colors(t, type,
                    {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                     ThemeKey::FONT_FOCUS_COLOR},
                    IVORY);
        t.set_color(type, ThemeKey::FONT_DISABLED_COLOR, DISABLED);
    }
    t.set_constant(Variant::OPTION_BUTTON, ThemeKey::ARROW_MARGIN, 8);

    const QString primary = Variant::PRIMARY_BUTTON;
    // Sets no focus style, which is why the primary button gets its own further down, in ivory
    // because a gold frame would hardly show beside a gold key.
    raised_states(t, primary, GOLD, RADIUS);
    text_colors(t, primary,
                {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                 ThemeKey::FONT_FOCUS_COLOR},
                INK);
    // Disabled text is the normal colour at half opacity, so it stays related to the key it stands
    // on.
    t.set_color(primary, ThemeKey::FONT_DISABLED_COLOR, at_alpha(INK, 0.5));
    t.set_style(primary, ThemeKey::FOCUS,
                box(Qt::transparent, 12, at_alpha(IVORY, 0.6), 1, 2, 2, 2, 2));
    for (const auto& [type, fill] :
         {std::pair{Variant::SECONDARY_BUTTON, JADE}, std::pair{Variant::DANGER_BUTTON, RED}}) {
        raised_states(t, type, fill, RADIUS);
        text_colors(t, type,
                    {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                     ThemeKey::FONT_FOCUS_COLOR},
                    IVORY);
        t.set_color(type, ThemeKey::FONT_DISABLED_COLOR, at_alpha(IVORY, 0.5));
    }

    const QString ghost = Variant::GHOST_BUTTON;
    // The ghost has no face at rest; it appears at 6% ivory under the pointer and 12% when
    // pressed. The margins are the same in all four states, so the text does not move.
    t.set_style(ghost, ThemeKey::NORMAL,
                box(Qt::transparent, 12, Qt::transparent, 0, 10, 10, 8, 8));
    t.set_style(ghost, ThemeKey::HOVER,
                box(at_alpha(IVORY, 0.06), 12, Qt::transparent, 0, 10, 10, 8, 8));
    t.set_style(ghost, ThemeKey::PRESSED,
                box(at_alpha(IVORY, 0.12), 12, Qt::transparent, 0, 10, 10, 8, 8));
    t.set_style(ghost, ThemeKey::DISABLED,
                box(Qt::transparent, 12, Qt::transparent, 0, 10, 10, 8, 8));
    t.set_color(ghost, ThemeKey::FONT_COLOR, IVORY_DIM);
    text_colors(
        t, ghost,
        {ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR, ThemeKey::FONT_FOCUS_COLOR},
        IVORY);

    const QString chip = Variant::TABLE_CHIP;
    const QColor smoke = QColor::fromRgbF(0.03f, 0.09f, 0.07f);
    // A radius of 999 is far more than half the height of a chip, which makes its ends round
    // whatever the font size.
    t.set_style(chip, ThemeKey::NORMAL,
                box(at_alpha(smoke, 0.62), 999, at_alpha(GOLD, 0.55), 1, 16, 16, 6, 6));
    t.set_style(chip, ThemeKey::HOVER, box(at_alpha(smoke, 0.78), 999, GOLD, 1, 16, 16, 6, 6));
    t.set_style(chip, ThemeKey::PRESSED, box(at_alpha(GOLD, 0.28), 999, GOLD, 1, 16, 16, 6, 6));
    t.set_style(chip, ThemeKey::DISABLED,
                box(at_alpha(Qt::black, 0.25), 999, at_alpha(IVORY, 0.12), 1, 16, 16, 6, 6));
    t.set_font_size(chip, QStringLiteral("font_size"), 15);
    text_colors(t, chip, {ThemeKey::FONT_COLOR, ThemeKey::FONT_FOCUS_COLOR}, IVORY);
    // Under the pointer and while pressed the text turns gold along with the border.
    text_colors(t, chip, {ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR}, GOLD);
    t.set_color(chip, ThemeKey::FONT_DISABLED_COLOR, DISABLED);

    for (const QString& type : {Variant::SEGMENT_BUTTON, Variant::CHIP_BUTTON}) {
        // Always asks raised() for the normal shape, so these keys do not sink when pressed as
        // those from raised_states() do. The states differ in fill and edge alone.
        const auto key = [](const QColor& fill, const QColor& edge) {
            return UIStyle::raised(fill, ThemeKey::NORMAL, RADIUS, edge, 16, 16, 7, 7);
        };
        const QColor edge = at_alpha(Qt::black, 0.28);
        t.set_style(type, ThemeKey::NORMAL, key(at_alpha(IVORY, 0.06), edge));
        t.set_style(type, ThemeKey::HOVER, key(at_alpha(IVORY, 0.11), edge));
        // The chosen key is solid gold and does not get the black edge of the unselected ones; its
        // text turns to INK below to stay readable.
        t.set_style(type, ThemeKey::PRESSED, key(GOLD, Qt::transparent));
        // A key that is held in and also under the pointer is a state of its own; it is the gold
        // made 6% lighter.
        t.set_style(type, ThemeKey::HOVER_PRESSED,
                    key(Colors::lightened(GOLD, 0.06), Qt::transparent));
        t.set_style(type, ThemeKey::DISABLED,
                    key(at_alpha(IVORY, 0.03), at_alpha(Qt::black, 0.12)));
        t.set_color(type, ThemeKey::FONT_COLOR, IVORY_DIM);
        text_colors(t, type, {ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_FOCUS_COLOR}, IVORY);
        text_colors(t, type, {ThemeKey::FONT_PRESSED_COLOR, ThemeKey::FONT_HOVER_PRESSED_COLOR},
                    INK);
        t.set_color(type, ThemeKey::FONT_DISABLED_COLOR, DISABLED);
    }
    const QString chip_button = Variant::CHIP_BUTTON;
    // Must stay after the loop, which has just given this type the colours shared with the segment
    // button. The lines below replace its normal, focus and hover colours and leave the rest.
    t.set_font(chip_button, QStringLiteral("font"), UIStyle::font_of(FONT_NUM));
    t.set_font_size(chip_button, QStringLiteral("font_size"), 17);
    text_colors(t, chip_button, {ThemeKey::FONT_COLOR, ThemeKey::FONT_FOCUS_COLOR}, GOLD);
    t.set_color(chip_button, ThemeKey::FONT_HOVER_COLOR, QColor(0xff, 0xd9, 0x8a));
}

// Styles what is not a button in the dark theme, plus the check box and the switch. The check must
// be callable here, as the icon helpers use it directly.
void dark_rest(Theme& t, const IconCheck& loads) {
    t.set_color(LABEL, ThemeKey::FONT_COLOR, IVORY);
    t.set_font_size(LABEL, QStringLiteral("font_size"), 18);

    // Cards and both kinds of panel share one look.
    for (const char* type : {"Card", "PanelContainer", "Panel"})
        t.set_style(QString::fromLatin1(type), ThemeKey::PANEL, UIStyle::panel(RADIUS_LG));

    const QString chip = Variant::CHIP;
    t.set_style(chip, ThemeKey::NORMAL,
                box(at_alpha(GOLD, 0.12), 999, at_alpha(GOLD, 0.35), 1, 12, 12, 4, 4));
    t.set_font(chip, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
    t.set_font_size(chip, QStringLiteral("font_size"), 15);
    t.set_color(chip, ThemeKey::FONT_COLOR, GOLD);

    t.set_font(Variant::TITLE_LABEL, QStringLiteral("font"), UIStyle::font_of(FONT_TITLE));
    t.set_font_size(Variant::TITLE_LABEL, QStringLiteral("font_size"), 32);
    t.set_color(Variant::TITLE_LABEL, ThemeKey::FONT_COLOR, IVORY);
    t.set_font_size(Variant::SUBTLE_LABEL, QStringLiteral("font_size"), 15);
    t.set_color(Variant::SUBTLE_LABEL, ThemeKey::FONT_COLOR, IVORY_DIM);

    const QString edit = QStringLiteral("LineEdit");
    // The two states of the field differ only in the border colour, so gaining focus changes
    // neither its size nor the place of the text.
    t.set_style(edit, ThemeKey::NORMAL, box(QColor(0x0d, 0x21, 0x1a), 12, LINE, 1, 14, 14, 12, 12));
    t.set_style(edit, ThemeKey::FOCUS, box(QColor(0x0d, 0x21, 0x1a), 12, GOLD, 1, 14, 14, 12, 12));
    t.set_color(edit, ThemeKey::FONT_COLOR, IVORY);
    t.set_color(edit, ThemeKey::FONT_PLACEHOLDER_COLOR, IVORY_DIM);
    t.set_color(edit, QStringLiteral("caret_color"), GOLD);
    t.set_color(edit, ThemeKey::SELECTION_COLOR, at_alpha(GOLD, 0.3));

    t.set_color(QStringLiteral("SpinBox"), ThemeKey::FONT_COLOR, IVORY);
    t.set_constant(QStringLiteral("SpinBox"), QStringLiteral("separation"), 4);

    const QString check = QStringLiteral("CheckBox");
    t.set_font(check, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
    text_colors(t, check,
                {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                 ThemeKey::FONT_FOCUS_COLOR},
                IVORY);
    t.set_color(check, ThemeKey::FONT_DISABLED_COLOR, DISABLED);
    t.set_constant(check, ThemeKey::H_SEPARATION, 8);
    // The disabled form uses the same picture as the enabled one, so only the text colour tells
    // them apart.
    for (const char* n : {"unchecked", "unchecked_disabled"})
        set_icon_if_loads(t, loads, check, QString::fromLatin1(n), QStringLiteral("assets/icons/check_off.svg"));
    for (const char* n : {"checked", "checked_disabled"})
        set_icon_if_loads(t, loads, check, QString::fromLatin1(n), QStringLiteral("assets/icons/check_on.svg"));

    const QString toggle = Variant::CHECK_BUTTON;
    t.set_font(toggle, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
    text_colors(t, toggle,
                {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                 ThemeKey::FONT_FOCUS_COLOR, ThemeKey::FONT_HOVER_PRESSED_COLOR},
                IVORY);
    t.set_color(toggle, ThemeKey::FONT_DISABLED_COLOR, DISABLED);
    t.set_constant(toggle, ThemeKey::H_SEPARATION, 10);
    // A switch has no box of its own: all six states get an empty style, which leaves the icon and
    // the text.
    for (const QString& state : BUTTON_STATES) t.set_style(toggle, state, StyleBox::empty());
    switch_icons(t, loads, toggle, QStringLiteral("assets/icons/switch_on.svg"), QStringLiteral("assets/icons/switch_off.svg"));

    const QString bar = QStringLiteral("ScrollBar");
    t.set_style(bar, ThemeKey::SCROLL, box(Qt::transparent, 0, Qt::transparent, 0, 2, 2, 2, 2));
    // The grabber grows clearer with use: ivory at 14% at rest, 25% under the pointer, then gold
    // at 55% while it is dragged.
    t.set_style(bar, ThemeKey::GRABBER, box(at_alpha(IVORY, 0.14), 4));
    t.set_style(bar, QStringLiteral("grabber_highlight"), box(at_alpha(IVORY, 0.25), 4));
    t.set_style(bar, QStringLiteral("grabber_pressed"), box(at_alpha(GOLD, 0.55), 4));

    t.set_style(QStringLiteral("HSeparator"), QStringLiteral("separator"), StyleBox::line(LINE, 1, -8, false));
    t.set_style(QStringLiteral("VSeparator"), QStringLiteral("separator"), StyleBox::line(LINE, 1, -8, true));

    const QString menu = QStringLiteral("PopupMenu");
    // box() takes no shadow, so the menu's is added by hand before the style is stored.
    StyleBox menu_panel = box(PANEL, 12, LINE, 1, 8, 8, 8, 8);
    menu_panel.shadow_color = at_alpha(Qt::black, 0.35);
    menu_panel.shadow_size = 12;
    menu_panel.shadow_offset = QPointF(0, 4);
    t.set_style(menu, ThemeKey::PANEL, menu_panel);
    // The row under the pointer is almost solid gold, so its text has to change from IVORY to INK,
    // which is done just below.
    t.set_style(menu, ThemeKey::HOVER,
                box(at_alpha(GOLD, 0.9), RADIUS - 4, Qt::transparent, 0, 8, 8, 6, 6));
    t.set_color(menu, ThemeKey::FONT_COLOR, IVORY);
    t.set_color(menu, ThemeKey::FONT_HOVER_COLOR, INK);
    t.set_color(menu, ThemeKey::FONT_DISABLED_COLOR, DISABLED);
    t.set_color(menu, QStringLiteral("font_accelerator_color"), IVORY_DIM);
    t.set_constant(menu, QStringLiteral("separation"), 8);

    // Starts from the common panel and widens only the margins, to 28 at the sides and 22 above
    // and below.
    StyleBox dialog = UIStyle::panel(RADIUS_LG);
    dialog.margins = QMarginsF(28, 22, 28, 22);
    t.set_style(QStringLiteral("AcceptDialog"), ThemeKey::PANEL, dialog);
    t.set_color(QStringLiteral("Window"), QStringLiteral("title_color"), GOLD);
    t.set_font_size(QStringLiteral("Window"), QStringLiteral("title_font_size"), 22);
    // The same panel look with margins of 2, so a window's content reaches almost to its border.
    StyleBox border = UIStyle::panel(RADIUS_LG);
    border.margins = QMarginsF(2, 2, 2, 2);
    t.set_style(QStringLiteral("Window"), QStringLiteral("embedded_border"), border);
}

}  // namespace

namespace ThemeBuilder {

// Both halves write into the same theme; the check is made callable here, once, before it is
// handed on.
Theme dark(const IconCheck& loads) {
    Theme t;
    t.default_font = UIStyle::font_of(FONT_BODY);
    t.default_font_size = 18;
    variants(t, true);
    dark_buttons(t);
    dark_rest(t, or_default(loads));
    return t;
}

// Both palettes are open in this function, so a name that exists in both, such as RED or LINE,
// must be written with HallPalette:: or it is ambiguous. Unlike dark(), it sets no default font or
// size.
Theme hall(const IconCheck& loads) {
    using namespace HallPalette;
    Theme t;
    variants(t, false);
    t.set_color(LABEL, ThemeKey::FONT_COLOR, TEXT);
    t.set_font_size(LABEL, QStringLiteral("font_size"), 18);
    t.set_color(Variant::SUBTLE_LABEL, ThemeKey::FONT_COLOR, TEXT_DIM);
    t.set_font_size(Variant::SUBTLE_LABEL, QStringLiteral("font_size"), 15);
    t.set_font(Variant::TITLE_LABEL, QStringLiteral("font"), UIStyle::font_of(FONT_TITLE));
    t.set_font_size(Variant::TITLE_LABEL, QStringLiteral("font_size"), 30);
    t.set_color(Variant::TITLE_LABEL, ThemeKey::FONT_COLOR, TEXT);

    // The fill, radius and margins come from box(); the shadow, which falls 6 downwards, is added
    // before the card is stored.
    StyleBox card = box(CARD, 22, Qt::transparent, 0, 22, 22, 18, 18);
    card.shadow_color = SHADOW;
    card.shadow_size = 18;
    card.shadow_offset = QPointF(0, 6);
    card.anti_aliased = true;
    t.set_style(Variant::CARD, ThemeKey::PANEL, card);

    // One row per button type: the fill of the raised key, its text colour and the outline round
    // the text.
    struct Key {
        QString type;
        QColor fill, text, outline;
    };
    // A transparent outline in a row means that the type gets none.
    const Key keys[] = {
        {BUTTON, QColor(0xee, 0xf2, 0xfa), TEXT, Qt::transparent},
        {Variant::PRIMARY_BUTTON, ORANGE, Qt::white, ORANGE_DARK},
        {Variant::SECONDARY_BUTTON, BLUE, Qt::white, BLUE_DARK},
        {Variant::DANGER_BUTTON, HallPalette::RED, Qt::white, QColor(0xc6, 0x28, 0x28)}};
    for (const Key& k : keys) {
        raised_states(t, k.type, k.fill, 16);
        // The hall buttons show no frame on focus.
        t.set_style(k.type, ThemeKey::FOCUS, StyleBox::empty());
        t.set_font(k.type, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
        text_colors(t, k.type,
                    {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                     "font_hover_pressed_color"},
                    k.text);
        // The disabled text is made from the row's own colour at 55%, so a new row needs no extra
        // entry for it.
        t.set_color(k.type, ThemeKey::FONT_DISABLED_COLOR, at_alpha(k.text, 0.55));
        // Qt::transparent has alpha 0, so the plain button skips both lines, while the three
        // coloured ones get an outline of 4.
        if (k.outline.alpha() > 0) {
            t.set_color(k.type, ThemeKey::FONT_OUTLINE_COLOR, k.outline);
            t.set_constant(k.type, ThemeKey::OUTLINE_SIZE, 4);
        }
    }

    const QString ghost = Variant::GHOST_BUTTON;
    const QColor slate = QColor::fromRgbF(0.17f, 0.21f, 0.33f);
    // Each state is paired with the opacity of its slate fill. Three are invisible at 0, hover
    // shows 5% and pressed 10%; the box is otherwise the same, so nothing moves between them.
    for (const auto& [state, a] : {std::pair{"normal", 0.0}, std::pair{"disabled", 0.0}, std::pair{"focus", 0.0},
                                   std::pair{"hover", 0.05}, std::pair{"pressed", 0.1}})
        t.set_style(ghost, QString::fromLatin1(state), box(at_alpha(slate, a), 14, Qt::transparent, 0, 10, 10, 8, 8));
    text_colors(t, ghost, {ThemeKey::FONT_COLOR, ThemeKey::FONT_FOCUS_COLOR}, TEXT_DIM);
    text_colors(t, ghost, {ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR}, TEXT);
    t.set_constant(ghost, ThemeKey::OUTLINE_SIZE, 0);

    const QString edit = QStringLiteral("LineEdit");
    t.set_style(edit, ThemeKey::NORMAL, box(CARD_SOFT, 14, HallPalette::LINE, 1, 14, 14, 10, 10));
    // The focus box is just an orange frame of 2 without a fill, unlike the dark theme's filled
    // one. Its margins match those of the normal box.
    t.set_style(edit, ThemeKey::FOCUS, box(Qt::transparent, 14, ORANGE, 2, 14, 14, 10, 10));
    t.set_style(edit, ThemeKey::READ_ONLY,
                box(QColor(0xe9, 0xed, 0xf5), 14, HallPalette::LINE, 1, 14, 14, 10, 10));
    t.set_color(edit, ThemeKey::FONT_COLOR, TEXT);
    t.set_color(edit, ThemeKey::FONT_PLACEHOLDER_COLOR, QColor(0xa7, 0xb1, 0xc6));
    t.set_color(edit, QStringLiteral("caret_color"), ORANGE);
    t.set_color(edit, ThemeKey::SELECTION_COLOR, at_alpha(ORANGE, 0.3));
    t.set_color(edit, ThemeKey::FONT_UNEDITABLE_COLOR, TEXT_DIM);

    const QString toggle = Variant::CHECK_BUTTON;
    t.set_font(toggle, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
    text_colors(t, toggle,
                {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                 ThemeKey::FONT_FOCUS_COLOR, ThemeKey::FONT_HOVER_PRESSED_COLOR},
                TEXT);
    // This is the only use of the check in this theme, so it is made callable right here.
    switch_icons(t, or_default(loads), toggle, QStringLiteral("assets/icons/switch_on_hall.svg"),
                 QStringLiteral("assets/icons/switch_off_hall.svg"));
    // The switch and the check box get empty boxes in all six states and no text outline. Only the
    // switch receives icons in this theme.
    for (const QString& type : {toggle, QStringLiteral("CheckBox")}) {
        for (const QString& state : BUTTON_STATES) t.set_style(type, state, StyleBox::empty());
        t.set_constant(type, ThemeKey::OUTLINE_SIZE, 0);
    }
    text_colors(t, QStringLiteral("CheckBox"),
                {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                 ThemeKey::FONT_FOCUS_COLOR},
                TEXT);

    const QString chip = Variant::CHIP;
    t.set_style(chip, ThemeKey::NORMAL,
                box(at_alpha(ORANGE, 0.12), 999, at_alpha(ORANGE, 0.4), 1, 12, 12, 3, 3));
    t.set_font(chip, QStringLiteral("font"), UIStyle::font_of(FONT_BOLD));
    t.set_font_size(chip, QStringLiteral("font_size"), 15);
    t.set_color(chip, ThemeKey::FONT_COLOR, ORANGE_DARK);

    t.set_style(QStringLiteral("HSeparator"), QStringLiteral("separator"), StyleBox::line(HallPalette::LINE, 1, 0, false));
    return t;
}

// Asks the reader whether it knows the format and can tell a size, without asking for the decoded
// picture. A missing file fails at canRead().
bool file_loads(const QString& path) {
    QImageReader reader(path);
    return reader.canRead() && reader.size().isValid();
}

// Gives each style an id made of its type and a running number, so the ids depend on the order in
// the text and not on the old ones. If the first Button style has the id x9, its header becomes
// [style "Button" "Button_01"] and a later style("x9") becomes style("Button_01"). The text is
// read once from top to bottom, so a reference is renamed only when its header stands above it.
QString renumber(const QString& text) {
    // The quoted parts accept a backslash followed by any character, so an escaped quote does not
    // end a name early. The anchors make sure that only a whole header line matches.
    static const QRegularExpression header(
        QStringLiteral(R"re(^\[style\s+"((?:[^"\\]|\\.)*)"\s+"((?:[^"\\]|\\.)*)"\]$)re"));
    static const QRegularExpression reference(QStringLiteral(R"re(style\("((?:[^"\\]|\\.)*)"\))re"));
    std::map<QString, int> counts;
    std::map<QString, QString> renamed;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (const auto m = header.match(line); m.hasMatch()) {
            const QString type = m.captured(1);
            // A type not seen before starts at 0 in the map, so its first number is 1, written 01.
            // From 100 on the number simply grows to three digits.
            const QString id = QStringLiteral("%1_%2").arg(type).arg(++counts[type], 2, 10, QLatin1Char('0'));
            // The captured texts keep their escapes, so the type can be written back as it is and
            // the old id compares equal to the one in a reference.
            renamed[m.captured(2)] = id;
            line = QStringLiteral("[style \"%1\" \"%2\"]").arg(type, id);
            continue;
        }
        if (!line.contains(QLatin1String("style(\""))) continue;
        // One pass over the line's references, so an id that becomes another's old
        // id is not renamed twice.
        QString out;
        // End of the part already copied. Each hit copies the text between there and the old id,
        // then the new id, and moves on to just behind the old one.
        qsizetype from = 0;
        for (auto it = reference.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            const auto found = renamed.find(m.captured(1));
            // An unknown id stays as it is: the position does not move, so the text is copied
            // along with the next piece or the rest of the line.
            if (found == renamed.end()) continue;
            out += QStringView(line).mid(from, m.capturedStart(1) - from);
            out += found->second;
            from = m.capturedEnd(1);
        }
        // A replaced id always follows the opening style(" and so ends beyond 0; a position still
        // at 0 means that nothing was replaced and the line can stay.
        if (from > 0) line = out + line.mid(from);
    }
    return lines.join(QLatin1Char('\n'));
}

bool renumber_file(const QString& path, const char* what) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        qCritical("theme 读不回来: %s", qPrintable(path));
        return true;
    }
    // The whole file is read and closed before the same path is opened for writing.
    const QByteArray bytes = renumber(QString::fromUtf8(in.readAll())).toUtf8();
    in.close();
    QSaveFile out(path);
    // The chain stops at the first failure. A short write counts as one too, and without commit()
    // the QSaveFile drops its temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCritical("%s 写回失败: %s", what, qPrintable(out.errorString()));
        return false;
    }
    return true;
}

// Returns the exit code of the tool. The dark theme goes first, so when the hall theme fails, the
// new dark one is already in place.
int run(const IconCheck& loads) {
    // Each file is written through a temporary one that replaces it only once complete,
    // so a failed save leaves the previous theme as it was.
    const auto save = [](const QString& path, const Theme& theme, const char* what) {
        QSaveFile file(path);
        const QByteArray text = theme.to_text().toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            qCritical("%s 保存失败: %s", what, qPrintable(file.errorString()));
            return false;
        }
        // This replaces the file a second time. If it fails, the theme just saved stays there with
        // its old ids and the run still ends with 1.
        if (!renumber_file(path, what)) return false;
        std::printf("[theme] saved %s\n", qPrintable(path));
        std::fflush(stdout);
        return true;
    };
    // The path is relative to the working folder, and QSaveFile creates no folders, so ui must
    // exist there or the save fails.
    if (!save(QStringLiteral("ui/theme"), dark(loads), "theme")) return 1;
    if (!save(QStringLiteral("ui/hall_theme"), hall(loads), "hall theme")) return 1;
    return 0;
}

}  // namespace ThemeBuilder

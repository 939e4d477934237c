/*
 * Builds the settings card once and then only changes its texts, icon, width and visibility. The
 * constructor stacks the title, the three information rows, the sound row and the two closing
 * buttons, wires the buttons and leaves the overlay hidden. The owner fills it, shows it and
 * answers its signals: binding and sign-out are passed on as requests and change nothing here. The
 * sound switch is the exception, as it flips its own state before reporting it.
 */
#include "scenes/lobby/settings_overlay.h"

#include "scenes/lobby/overlay_card.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "ui/controls/fx.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsSceneMouseEvent>

using Nodes::named;

SettingsOverlay::SettingsOverlay(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("SettingsOverlay"));
    // Drawn over siblings with a lower z value, whatever order they were added in.
    setZValue(40);
    _card = build_overlay_card(this, MouseFilter::STOP);

    auto* box = new BoxContainer(Qt::Vertical);
    box->set_margins(24, 20, 24, 22);
    box->set_spacing(14);
    // Lifts the limit on the width, so that the column can fill the card rather than stop at its
    // content's width. The rows below do the same for the column.
    box->setMaximumWidth(QWIDGETSIZE_MAX);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _card->add(box, 1, Qt::Alignment());
    auto* title = named(new Label(QStringLiteral("设置")), QStringLiteral("Title"));
    title->set_variant(Variant::TITLE_LABEL);
    box->add(title, 0, Qt::AlignLeft);

    _account = add_row(box, QStringLiteral("账号"), "AccountVal");
    _bind = named(new Button(QStringLiteral("设置账号密码")), QStringLiteral("BindBtn"));
    _bind->set_variant(Variant::SECONDARY_BUTTON);
    _bind->set_focusable(false);
    _bind->setMinimumHeight(40);
    Fx::press(_bind);
    // add_row() hands back only the value label, so the row is reached as the label's parent. The
    // static cast is unchecked and holds only as long as add_row() puts the label straight into a
    // BoxContainer.
    static_cast<BoxContainer*>(_account->parentWidget())->add(_bind, 0, Qt::AlignVCenter);
    _server = add_row(box, QStringLiteral("服务器"), "ServerVal");
    _version = add_row(box, QStringLiteral("版本"), "VerVal");

    auto* sound_row = new BoxContainer(Qt::Horizontal);
    sound_row->set_spacing(12);
    sound_row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* sound_caption = new Label(QStringLiteral("音效"));
    sound_caption->set_variant(Variant::SUBTLE_LABEL);
    sound_row->add(sound_caption, 0, Qt::AlignVCenter);
    // Pushes the switch to the right edge, away from its caption.
    sound_row->add_stretch();
    _sfx = named(new Button, QStringLiteral("Sfx"));
    _sfx->set_variant(Variant::GHOST_BUTTON);
    _sfx->set_focusable(false);
    _sfx->setMinimumHeight(40);
    sound_row->add(_sfx, 0, Qt::AlignVCenter);
    sound_row->setMaximumWidth(QWIDGETSIZE_MAX);
    box->add(sound_row);

    auto* buttons = new BoxContainer(Qt::Horizontal);
    buttons->set_spacing(12);
    buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* logout = named(new Button(QStringLiteral("退出登录")), QStringLiteral("SettingsLogout"));
    logout->set_variant(Variant::DANGER_BUTTON);
    auto* close = named(new Button(QStringLiteral("关 闭")), QStringLiteral("Close"));
    close->set_variant(Variant::PRIMARY_BUTTON);
    // Sign-out and close get the same stretch factor and policy, so they share the width of the
    // line; adding them here also fixes their order from left to right.
    for (Button* b : {logout, close}) {
        b->set_focusable(false);
        b->setMinimumHeight(46);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Fx::press(b);
        buttons->add(b, 1);
    }
    buttons->setMaximumWidth(QWIDGETSIZE_MAX);
    box->add(buttons);
    Nodes::keep_width(box->box_layout());

    connect(_bind, &Button::clicked, this, &SettingsOverlay::bind_requested);
    connect(logout, &Button::clicked, this, &SettingsOverlay::logout_requested);
    // Closing only hides the overlay: its texts and the switch keep their state for the next time
    // it is shown.
    connect(close, &Button::clicked, this, [this] { hide(); });
    // The switch flips first, so the signal carries the new state: pressed while on, it shows off
    // and reports false. The report is sent here and not in set_sound(), so a caller that sets the
    // switch gets no signal back.
    connect(_sfx, &Button::clicked, this, [this] {
        set_sound(!_sound_on);
        Q_EMIT sound_toggled(_sound_on);
    });
    // These need _sfx and _card, so they come after the building. They give the switch its first
    // text and icon and the card its landscape width until the owner sets its own.
    set_sound(true);
    set_portrait(false);
    hide();
}

// One line of caption and value, added to the end of the box. The value starts empty and is
// returned for the caller to keep; value_name becomes its object name and must be Latin-1.
Label* SettingsOverlay::add_row(BoxContainer* box, const QString& caption, const char* value_name) {
    auto* row = new BoxContainer(Qt::Horizontal);
    row->set_spacing(12);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* c = new Label(caption);
    c->set_variant(Variant::SUBTLE_LABEL);
    // A common least width lines the values up in one column as long as no caption is wider.
    c->setMinimumWidth(64);
    row->add(c, 0, Qt::AlignVCenter);
    auto* value = named(new Label, QString::fromLatin1(value_name));
    UIStyle::font(value, Palette::FONT_BOLD, 17);
    UIStyle::font_color(value, HallPalette::TEXT);
    row->add(value, 1, Qt::AlignVCenter | Qt::AlignLeft);
    row->setMaximumWidth(QWIDGETSIZE_MAX);
    box->add(row);
    return value;
}

QString SettingsOverlay::short_server(const QString& url) {
    QString s = url;
    // At most one scheme is cut, 6 characters or 5. The tests respect case, and the ending is cut
    // apart from the scheme, so an address with neither comes back unchanged and one that ends in
    // "/ws/" keeps its ending.
    if (s.startsWith(QLatin1String("wss://"))) s.remove(0, 6);
    else if (s.startsWith(QLatin1String("ws://"))) s.remove(0, 5);
    if (s.endsWith(QLatin1String("/ws"))) s.chop(3);
    return s;
}

void SettingsOverlay::fill(bool guest, const QString& account, const QString& server_url, const QString& version) {
    // For a guest the account argument is not read: a fixed text stands in its place, and the
    // button for binding shows only then.
    _account->set_text(guest ? QStringLiteral("游客号") : account);
    _bind->setVisible(guest);
    _server->set_text(short_server(server_url));
    // The label shows the short form, so the tooltip keeps the full address within reach.
    _server->setToolTip(server_url);
    _version->set_text(version.isEmpty() ? DEFAULT_VERSION : version);
}

void SettingsOverlay::set_sound(bool on) {
    _sound_on = on;
    _sfx->set_text(on ? QStringLiteral("开启") : QStringLiteral("关闭"));
    _sfx->set_icon(on ? QStringLiteral(":/assets/icons/switch_on_hall.svg")
                      : QStringLiteral(":/assets/icons/switch_off_hall.svg"));
}

void SettingsOverlay::set_portrait(bool portrait) {
    // Only the least width changes, so the card may still grow wider when its content needs it.
    _card->setMinimumWidth(portrait ? MIN_WIDTH_PORTRAIT : MIN_WIDTH_LANDSCAPE);
}

// Accepting the press ends it here. An ignored press would go on to the items beneath the overlay.
void SettingsOverlay::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

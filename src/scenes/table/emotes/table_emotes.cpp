/*
 * Joins the emote button, the picker, the choice of a target and the effects to the server. A
 * picked emote is sent at once or, if it needs a target, after a click on a seat's avatar. The
 * reply to a request leads to a warning at most; what appears on the table comes from the notice
 * on the event bus, for the player's own emotes too. Panel, catcher and target id together make up
 * the mode, so the open and close methods must keep them in step.
 */
#include "scenes/table/emotes/table_emotes.h"

#include "core/clock.h"
#include "core/emotes.h"
#include "core/event_bus.h"
#include "core/session.h"
#include "core/ret_text.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/table/emotes/emote_catcher.h"
#include "scenes/table/emotes/emote_fx.h"
#include "scenes/table/emotes/emote_panel.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/seat_view.h"
#include "stage/button.h"
#include "stage/nodes.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/overlay/ui.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

using namespace mahjong;

namespace {

void warn(const QString& text) {
    Q_EMIT EventBus::instance().toast(text, QStringLiteral("warn"));
}

StyleBox round_box(const QColor& fill) {
    return UIStyle::flat(fill, 999, Palette::LINE, 1);
}

}  // namespace

// Keyed by the names that Emotes::name_of() returns. A name not listed gives an empty string, and
// hit() then plays no sound.
const QHash<QString, QString> TableEmotes::SFX = {
    {QStringLiteral("egg"), QStringLiteral("emote-splat-wood")},
    {QStringLiteral("flower"), QStringLiteral("emote-chime-glass-2")},
    {QStringLiteral("brick"), QStringLiteral("emote-thud")},
    {QStringLiteral("kiss"), QStringLiteral("emote-chime-pluck")},
    {QStringLiteral("tomato"), QStringLiteral("emote-splat-soft")},
    {QStringLiteral("bomb"), QStringLiteral("emote-explosion")},
    {QStringLiteral("beer"), QStringLiteral("emote-chime-glass")},
    {QStringLiteral("money_bag"), QStringLiteral("emote-chime-coin")},
};

TableEmotes::TableEmotes(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TableEmotes"));
}

TableEmotes::~TableEmotes() = default;

// Worked out from the live state and not stored, so it cannot drift from it. A target id comes
// first, before any panel.
TableEmotes::Mode TableEmotes::mode() const {
    if (_target_id > 0) return Mode::TARGET;
    return _panel ? Mode::PICKER : Mode::IDLE;
}

EmotePanel* TableEmotes::panel() const {
    return _panel;
}

EmoteCatcher* TableEmotes::catcher() const {
    return _catcher;
}

Control* TableEmotes::bubble_of(int seat) const {
    return _bubbles.value(seat);
}

void TableEmotes::setup(TableScene* table) {
    _table = table;
    TableBoard* board = table->board();
    _button = Nodes::named(new Button(QString(), board), QStringLiteral("EmoteButton"));
    _button->set_variant(Variant::GHOST_BUTTON);
    _button->set_focusable(false);
    const QColor rest = Colors::at_alpha(Palette::PANEL, 0.85);
    _button->add_style_override(ThemeKey::NORMAL, round_box(rest));
    _button->add_style_override(ThemeKey::HOVER, round_box(Palette::PANEL_LIGHT));
    _button->add_style_override(ThemeKey::PRESSED, round_box(Colors::darkened(Palette::PANEL_LIGHT, 0.1)));
    _button->add_style_override(ThemeKey::HOVER_PRESSED, round_box(Colors::darkened(Palette::PANEL_LIGHT, 0.1)));
    _button->add_style_override(ThemeKey::FOCUS, StyleBox::empty());
    _button->setMinimumSize(BUTTON_SIDE, BUTTON_SIDE);
    _button->setMaximumSize(BUTTON_SIDE, BUTTON_SIDE);
    _button->resize(BUTTON_SIDE, BUTTON_SIDE);
    const UI* ui = UI::find();
    // Without a UI object the ordinary position is used.
    _button->setPos(ui && ui->is_phone() ? BUTTON_AT_PHONE : BUTTON_AT);
    auto* face = new TextureRect(Emotes::texture(Emotes::DEFAULT_IDS.first()), _button);  // the grin
    face->set_mouse_filter(Control::MouseFilter::IGNORE);
    face->set_fill_parent(true);
    Fx::press(_button);
    // One button serves all modes: it opens the picker when idle and otherwise cancels what is
    // going on.
    connect(_button, &Button::clicked, this, &TableEmotes::press_button);
    connect(&EventBus::instance(), &EventBus::emote, this, &TableEmotes::show);
}

void TableEmotes::press_button() {
    switch (mode()) {
    case Mode::TARGET:
        exit_target_mode();
        break;
    case Mode::PICKER:
        close_panel();
        break;
    case Mode::IDLE:
        open_panel();
    }
}

Control* TableEmotes::layer() const {
    // Looked up by name at each call, so the result can be null and callers check it.
    return _table ? Nodes::find<Control>(_table, QStringLiteral("AnimLayer")) : nullptr;
}

bool TableEmotes::seated(int seat) const {
    const RoomInfo* room = _table ? _table->room_info() : nullptr;
    if (!room) return false;
    // A seat counts as taken when a player entry names it with a user id other than 0.
    for (const PlayerBrief& p : room->players())
        if (p.seat() == seat && p.user_id() != 0) return true;
    return false;
}

void TableEmotes::lay_catcher() {
    // The picker and the target choice share one catcher, so an earlier one goes before the next
    // is laid.
    drop_catcher();
    if (!_table) return;
    _catcher = new EmoteCatcher(_table);
    // Directly beneath the board: its controls still take their presses.
    _catcher->stackBefore(_table->board());
    // Either mode may be active, and both calls do no harm when theirs is not. They remove the
    // catcher during its own signal, which relies on remove() putting off the freeing.
    connect(_catcher, &EmoteCatcher::pressed, this, [this] {
        close_panel();
        exit_target_mode();
    });
}

void TableEmotes::drop_catcher() {
    if (_catcher) _catcher->remove();
    _catcher = nullptr;
}

void TableEmotes::open_panel() {
    close_panel();
    if (!_table) return;
    // Must come after close_panel(), which takes the catcher away along with the panel.
    lay_catcher();
    // The callback reads the session at each call, so a membership gained while the picker is open
    // counts at the next press.
    _panel = new EmotePanel([] { return Session::instance().is_vip(); }, _table);
    connect(_panel, &EmotePanel::picked, this, &TableEmotes::picked);
    connect(_panel, &EmotePanel::locked_pressed, this, [] { warn(VIP_ONLY); });
    // Passes the button's top-left corner in the table's coordinates, so the panel opens up and to
    // the left of it.
    _panel->open_at(_button->mapToItem(_table, QPointF(0, 0)));
}

void TableEmotes::close_panel() {
    if (_panel) {
        _panel->hide();
        UIStyle::drop(_panel);
    }
    // Cleared at once, so mode() stops reporting the picker even if the dropped panel still exists
    // for a moment.
    _panel = nullptr;
    drop_catcher();
}

void TableEmotes::picked(int id) {
    // Closing first matters: it also drops the catcher, and after enter_target_mode() it would
    // take away the one just laid.
    close_panel();
    if (Emotes::is_interactive(id))
        enter_target_mode(id);
    else
        send(id, -1);
}

void TableEmotes::enter_target_mode(int id) {
    // Clears the highlights and id of an earlier choice before the new id is set; the other way
    // round it would reset the new id to 0.
    exit_target_mode();
    if (!_table) return;
    _target_id = id;
    lay_catcher();
    const QMap<int, TableZone>& zones = _table->board()->zones();
    for (auto it = zones.cbegin(); it != zones.cend(); ++it) {
        const int seat = it.key();
        SeatView* view = it->view;
        // Seats without a view, the player's own seat and empty seats cannot be chosen.
        if (!view || seat == _table->my_seat() || !seated(seat)) continue;
        // Removes all handlers of this signal, whoever made them. The connection below outlives
        // the target mode, so without this a seat offered twice would call choose() twice for one
        // click.
        disconnect(view, &SeatView::avatar_clicked, nullptr, nullptr);
        connect(view, &SeatView::avatar_clicked, this, [this, seat] { choose(seat); });
        view->set_targetable(true);
    }
    QPointer<TableEmotes> self(this);
    Clock::instance().after(TARGET_MS, [self, id] {
        // The timer is not cancelled when a choice ends early. Comparing ids keeps one left over
        // from a different emote from ending the present choice, and the guard covers a table that
        // closed meanwhile.
        if (self && self->_target_id == id) self->exit_target_mode();
    });
}

void TableEmotes::exit_target_mode() {
    // With the id at 0, avatar clicks that still reach choose() send nothing.
    _target_id = 0;
    if (_table)
        for (SeatView* view : _table->board()->seat_views())
            if (view) view->set_targetable(false);
    drop_catcher();
}

void TableEmotes::choose(int seat) {
    // Taken before exit_target_mode() sets it to 0.
    const int id = _target_id;
    exit_target_mode();
    if (id > 0 && seat >= 0) send(id, seat);
}

QCoro::Task<> TableEmotes::send(int id, int target) {
    QPointer<TableEmotes> self(this);
    ReqEmote req;
    req.set_emote_id(id);
    req.set_target_seat(target);
    auto asking = Net::instance().request(Cmd::EMOTE_REQ, &req);
    auto resp = message_cast<RespEmote>(co_await std::move(asking));
    // The object may be destroyed while the reply is awaited, so the guard is checked first after
    // resuming. A missing or unreadable reply ends here without a message.
    if (!self || !resp) co_return;
    switch (resp->ret()) {
    case SUCCESS:
        break;  // the relayed notice shows it
    case EMOTE_TOO_FAST:
        warn(TOO_FAST);
        break;
    case EMOTE_VIP_ONLY:
        warn(VIP_ONLY);
        break;
    default:
        warn(RetText::of(resp->ret()));
    }
}

void TableEmotes::show(const NtfEmote& ntf) {
    if (!_table) return;
    const QMap<int, TableZone>& zones = _table->board()->zones();
    const auto from = zones.constFind(ntf.seat());
    // A notice from a seat that is not on the board, or has no view, is passed over.
    if (from == zones.cend() || !from->view) return;
    Control* fx = layer();
    if (!fx) return;
    // The effects are children of the layer, so the avatar's scene position is turned into the
    // layer's coordinates.
    const QPointF start = fx->mapFromScene(from->view->avatar_center_global());
    const int id = ntf.emote_id();
    if (Emotes::is_interactive(id)) {
        const auto to = zones.constFind(ntf.target_seat());
        // Without a usable target seat the prop flies to a fixed point of the board, and no plate
        // is shaken at the end.
        const bool aimed = to != zones.cend() && to->view;
        const QPointF end = aimed ? fx->mapFromScene(to->view->avatar_center_global())
                                  : fx->mapFromItem(_table->board(), NO_TARGET);
        // Seat, layer and this object can all go away during the flight, so the landing holds
        // guarded pointers. A vanished seat becomes null, and hit() then skips the shake.
        QPointer<SeatView> target(aimed ? to->view : nullptr);
        QPointer<TableEmotes> self(this);
        QPointer<Control> on(fx);
        EmoteFx::throw_item(fx, start, end, id, [self, on, target, id](Control* prop) {
            if (!self || !on) return;
            Q_EMIT self->fx_shown(QStringLiteral("hit"));
            EmoteFx::hit(on, prop, id, target.data(), SFX.value(Emotes::name_of(id)));
        });
        Q_EMIT fx_shown(QStringLiteral("fly"));
        return;
    }
    // One bubble per seat: the earlier one is handed over to be removed, and the entry is
    // overwritten, with null if the new emote has no picture.
    Control* old = _bubbles.value(ntf.seat());
    Control* fresh = EmoteFx::bubble(fx, start, id, old);
    _bubbles.insert(ntf.seat(), fresh);
    Q_EMIT fx_shown(QStringLiteral("bubble"));
}

/*
 * Runs the screen that lists one game's rooms at one base and takes the player from there to a
 * table. The constructor reads the session cache, builds the controls, then connects them and
 * starts the first fetch, the timer loop and the automated run. Fetched lists go through render(),
 * which keeps rows by room id, and place_rows(), which lays them in one or two columns. Joining a
 * row and quick joining share one busy flag, and success leads to enter_table(). The requests are
 * coroutines that can outlive the screen, so after an await they check that it still exists and is
 * shown.
 */
#include "scenes/lobby/room_list_scene.h"

#include "core/autopilot.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/money.h"
#include "core/room_brief.h"
#include "core/session.h"
#include "scenes/lobby/create_room_dialog.h"
#include "scenes/lobby/pin_pad.h"
#include "scenes/lobby/room_actions.h"
#include "scenes/lobby/room_list_empty.h"
#include "scenes/lobby/room_pick.h"
#include "scenes/lobby/room_row.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/motion.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/felt_backdrop.h"
#include "ui/controls/fx.h"
#include "ui/input/safe_area.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsGridLayout>
#include <QGraphicsLinearLayout>
#include <QGraphicsScene>
#include <QSet>
#include <QVariantAnimation>

#include <array>

using namespace mahjong;
using Nodes::named;

namespace {

const QString CLICK = QStringLiteral("ui-click");
constexpr qreal BAND = 1100;       // the list's band on wide views
constexpr qreal TWO_COLUMNS = 900;  // the least view width for two columns of rows
constexpr qreal AUTO_NOTE_MIN = 420;
constexpr qreal ROW_SPACING = 12;

// A button has a font colour for each state, so one colour must be written under all five keys to
// hold while the button is hovered, pressed or focused.
const std::array<QString, 5> FONT_KEYS{ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                                       ThemeKey::FONT_FOCUS_COLOR, ThemeKey::FONT_HOVER_PRESSED_COLOR};

void text_color(Button* b, const QColor& c) {
    for (const QString& key : FONT_KEYS) b->add_color_override(key, c);
}

// A round translucent key with a gold ring, an icon in its middle.
void ring_key(Button* b, const QString& icon) {
    b->set_text({});
    b->set_icon(icon);
    b->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 22);
    b->setMinimumSize(44, 44);
    b->setMaximumSize(44, 44);
    b->set_focusable(false);
    for (const QString& state : {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED}) {
        // The black face is denser under the pointer and thinner while pressed: 0.3 and 0.1
        // against 0.2 at rest.
        const double a = state == ThemeKey::HOVER ? 0.3 : state == ThemeKey::PRESSED ? 0.1 : 0.2;
        StyleBox box = UIStyle::flat(Colors::at_alpha(Qt::black, a), 999, Colors::at_alpha(Palette::GOLD, 0.8), 2);
        box.margins = QMarginsF(10, 10, 10, 10);
        b->add_style_override(state, box);
    }
}

// A raised key with a title over a line. The two texts take the key's text colour, so the
// busy spinner, which clears that colour, hides them as it hides a plain key's text.
Button* two_line_key(const QString& name, const QString& title, const QString& sub, const QColor& face,
                     const QColor& ink) {
    auto* b = named(new Button, name);
    UIStyle::raise_button(b, face, Palette::RADIUS_LG);
    text_color(b, ink);
    b->set_focusable(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* col = new BoxContainer(Qt::Vertical, b);
    col->set_mouse_filter(Control::MouseFilter::IGNORE);
    col->set_spacing(2);
    auto* t = named(new Label(title), name + QStringLiteral("Title"));
    UIStyle::font(t, Palette::FONT_TITLE, 24);
    auto* s = named(new Label(sub), name + QStringLiteral("Line"));
    UIStyle::font(s, Palette::FONT_BODY, 13);
    for (Label* l : {t, s}) {
        l->set_mouse_filter(Control::MouseFilter::IGNORE);
        col->add(l, 0, Qt::AlignHCenter);
    }
    const auto follow = [b, col, t, s] {
        const QColor c = b->theme_color(ThemeKey::FONT_COLOR);
        col->setVisible(c.alpha() > 0);
        UIStyle::font_color(t, c);
        UIStyle::font_color(s, Colors::at_alpha(c, 0.8));
    };
    // The column is in no layout, so it is placed by hand at its preferred size. The key's depth
    // comes off the height first: with a height of 76, a text 40 high and a depth of 6, it would
    // start at (76 - 6 - 40) / 2 = 15, and at 20 while pressed.
    const auto centre = [b, col] {
        // The face sinks by the key's depth while pressed; the texts ride on it.
        const QSizeF need = col->effectiveSizeHint(Qt::PreferredSize);
        const qreal sink = b->draw_state() == Button::DrawState::PRESSED ? UIStyle::KEY_DEPTH - 1 : 0;
        col->setGeometry(QRectF(QPointF((b->size().width() - need.width()) / 2,
                                        (b->size().height() - UIStyle::KEY_DEPTH - need.height()) / 2 + sink),
                                need));
    };
    QObject::connect(b, &Control::theme_changed, b, follow);
    QObject::connect(b, &QGraphicsWidget::geometryChanged, b, centre);
    QObject::connect(b, &Button::button_down, b, centre);
    QObject::connect(b, &Button::button_up, b, centre);
    // The colour was set before the signal was connected, so the labels get it from this first
    // call.
    follow();
    return b;
}

Label* pill_label(const QString& name, const QColor& bg, const QColor& fg, int size, const Palette::FontFace& face) {
    auto* l = named(new Label, name);
    StyleBox box = UIStyle::flat(bg, 999);
    box.margins = QMarginsF(14, 3, 14, 3);
    l->add_style_override(ThemeKey::NORMAL, box);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, fg);
    return l;
}

// Shown or not, and given no share of its layout while hidden.
void show_in_layout(QGraphicsWidget* w, bool on) {
    w->setVisible(on);
    w->setMaximumHeight(on ? QWIDGETSIZE_MAX : 0);
}

}  // namespace

// The order is fixed: start() fills the header from the cached values and connects the controls,
// so it needs both read_cache() and build() done.
RoomListScene::RoomListScene(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::dark());
    set_fill_parent(true);
    read_cache();
    build();
    start();
}

RoomListScene::~RoomListScene() = default;

void RoomListScene::read_cache() {
    SessionCache& cache = Session::instance().cache;
    _game_id = cache.game_id(SessionCache::DEFAULT_GAME_ID);
    _game_name = cache.game_name(_game_id);
    _tiers = cache.base_tiers();
    _base = cache.room_list_base();
    // A cached multiplier of 0 or less counts as 1, so entry_micro() is never worked out with a
    // smaller one.
    _round_cap = std::max(1, cache.round_cap_mult());
    // -1 when the cached base is not among the tiers.
    _tier = int(_tiers.indexOf(_base));
    _auto_mode = cache.room_list_auto();
    // The automation mode is taken once; clearing it keeps the next visit from running it again.
    cache.set_room_list_auto(QString());
    cache.set_table_back_scene(PATH);
}

// The backdrop is the first child and so is painted behind siblings of equal z, while the dialog
// is raised over those left at the default.
void RoomListScene::build() {
    new FeltBackdrop(this);
    _margin = named(new BoxContainer(Qt::Vertical, this), QStringLiteral("Margin"));
    Nodes::fill_parent(_margin);
    _margin->set_spacing(12);
    build_header();
    build_list();
    _dialog = new CreateRoomDialog(this);
    _dialog->setZValue(10);
}

void RoomListScene::build_header() {
    auto* top = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Top"));
    top->set_spacing(12);
    top->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _back = named(new Button, QStringLiteral("Back"));
    ring_key(_back, BACK_ICON);
    top->add(_back, 0, Qt::AlignVCenter);

    auto* titles = new BoxContainer(Qt::Vertical);
    titles->set_spacing(4);
    auto* names = new BoxContainer(Qt::Horizontal);
    names->set_spacing(8);
    // The jade face and the empty text last only until fill_header() gives the pill its tier's
    // colour and name.
    _tier_name = pill_label(QStringLiteral("TierName"), Palette::JADE, Qt::white, 20, Palette::FONT_TITLE);
    names->add(_tier_name, 0, Qt::AlignVCenter);
    _base_chip = named(new Label, QStringLiteral("BaseChip"));
    _base_chip->set_variant(Variant::CHIP);
    names->add(_base_chip, 0, Qt::AlignVCenter);
    titles->add(names, 0, Qt::AlignLeft);
    _game_line = named(new Label, QStringLiteral("GameName"));
    UIStyle::font(_game_line, Palette::FONT_BODY, 14);
    UIStyle::font_color(_game_line, Palette::IVORY_DIM);
    titles->add(_game_line, 0, Qt::AlignLeft);
    top->add(titles, 0, Qt::AlignVCenter);
    // The stretch takes the spare width and so pushes the balance to the right edge.
    top->add_stretch();

    _balance = named(new Button, QStringLiteral("Balance"));
    _balance->set_icon(COIN_ICON);
    _balance->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 20);
    _balance->set_focusable(false);
    UIStyle::font(_balance, Palette::FONT_NUM, 16);
    text_color(_balance, Palette::GOLD);
    for (const QString& state : {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED}) {
        StyleBox box = UIStyle::flat(Colors::at_alpha(Qt::black, state == ThemeKey::HOVER ? 0.35 : 0.28), 999,
                                     Palette::LINE, 1);
        box.margins = QMarginsF(12, 6, 16, 6);
        _balance->add_style_override(state, box);
    }
    top->add(_balance, 0, Qt::AlignVCenter);
    _margin->add(top, 0, Qt::Alignment());

    _keys = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Keys"));
    _keys->set_spacing(14);
    _keys->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _quick = two_line_key(QStringLiteral("Quick"), QStringLiteral("快速加入"), QStringLiteral("有空位直接坐，没有就开一桌"),
                          Palette::GOLD, Palette::INK);
    _create = two_line_key(QStringLiteral("Create"), QStringLiteral("创建房间"), QStringLiteral("自选人数 / 局数，可设密码"),
                           Palette::JADE, Palette::IVORY);
    // Equal stretch factors let the two keys share the width evenly.
    _keys->add(_quick, 1);
    _keys->add(_create, 1);
    _margin->add(_keys, 0, Qt::Alignment());

    _hint = named(new Label(QStringLiteral("点房间右边的「加入」坐下，带锁的房要输密码；所有人准备后自动开局")),
                  QStringLiteral("Hint"));
    UIStyle::font(_hint, Palette::FONT_BODY, 13);
    UIStyle::font_color(_hint, Palette::IVORY_DIM);
    _margin->add(_hint, 0, Qt::AlignLeft);
}

void RoomListScene::build_list() {
    _panel = named(new PanelContainer, QStringLiteral("ListPanel"));
    StyleBox panel = UIStyle::flat(Colors::at_alpha(QColor(0x08, 0x1a, 0x13), 0.55), Palette::RADIUS_LG, Palette::LINE, 1);
    panel.margins = QMarginsF(14, 10, 14, 12);
    _panel->add_style_override(ThemeKey::PANEL, panel);
    _panel->set_spacing(8);
    _panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* bar = new BoxContainer(Qt::Horizontal);
    bar->set_spacing(10);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _count = named(new Label, QStringLiteral("Count"));
    UIStyle::font(_count, Palette::FONT_BOLD, 16);
    UIStyle::font_color(_count, Palette::IVORY);
    bar->add(_count, 0, Qt::AlignVCenter);
    bar->add_stretch();
    _auto_note = named(new Label(QStringLiteral("每 5 秒自动刷新")), QStringLiteral("AutoNote"));
    UIStyle::font(_auto_note, Palette::FONT_BODY, 13);
    UIStyle::font_color(_auto_note, Colors::at_alpha(Palette::IVORY_DIM, 0.8));
    bar->add(_auto_note, 0, Qt::AlignVCenter);
    _refresh = named(new Button, QStringLiteral("Refresh"));
    ring_key(_refresh, REFRESH_ICON);
    bar->add(_refresh, 0, Qt::AlignVCenter);
    _panel->add(bar, 0, Qt::Alignment());

    _scroll = named(new ScrollBox, QStringLiteral("Scroll"));
    _scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    BoxContainer* content = _scroll->content();
    // Room on the right for the bar, so it never lies over a row's edge.
    content->set_margins(0, 2, ScrollBox::BAR_WIDTH + 2, 8);
    _grid = named(new Control, QStringLiteral("Rows"));
    _grid->set_mouse_filter(MouseFilter::PASS);
    _grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _grid_layout = new QGraphicsGridLayout;
    _grid_layout->setContentsMargins(0, 0, 0, 0);
    _grid_layout->setSpacing(ROW_SPACING);
    _grid->setLayout(_grid_layout);
    // The rows and the empty area both stay in the scrolled column; set_empty() shows one and
    // squeezes the other to no height.
    content->add(_grid, 0, Qt::Alignment());
    _empty = new RoomListEmpty;
    connect(_empty, &RoomListEmpty::retry, this, [this] { refresh(true); });
    content->add(_empty, 0, Qt::Alignment());
    _panel->add(_scroll, 1, Qt::Alignment());
    _margin->add(_panel, 1, Qt::Alignment());
}

// Needs the values from read_cache() and the labels from build_header(). The entry sum shown here
// is the one quick_join() checks the balance against.
void RoomListScene::fill_header() {
    StyleBox pill = UIStyle::flat(QColor(MatchTier::color_of(_tier)), 999);
    pill.margins = QMarginsF(14, 3, 14, 3);
    _tier_name->add_style_override(ThemeKey::NORMAL, pill);
    _tier_name->set_text(MatchTier::name_of(_tier, _base));
    _base_chip->set_text(QStringLiteral("底注 %1").arg(Money::tier_label(_base)));
    _game_line->set_text(QStringLiteral("%1 · 标准局入场 ≥ %2").arg(_game_name, Money::fmt(entry_micro())));
    refresh_balance();
}

void RoomListScene::start() {
    Fx::fade_in(this);
    SafeArea::apply(_margin);
    Sfx::attach(this);
    fill_header();

    EventBus& bus = EventBus::instance();
    connect(&bus, &EventBus::wallet_changed, this, &RoomListScene::refresh_balance);
    // Opens the table as soon as the session reports a room, even when no request of this screen
    // has been answered yet.
    connect(&bus, &EventBus::room_updated, this, [this] {
        if (is_shown() && Session::instance().in_room()) enter_table();
    });
    connect(_back, &Button::clicked, this, [] {
        Sfx::play(CLICK);
        SceneFade::change(UI::instance().host(), GAME_LOBBY_PATH);
    });
    connect(_quick, &Button::clicked, this, [this] { quick_join(); });
    connect(_create, &Button::clicked, this, [this] {
        Sfx::play(CLICK);
        open_create();
    });
    connect(_refresh, &Button::clicked, this, &RoomListScene::press_refresh);
    connect(_dialog, &CreateRoomDialog::created, this, [this] { enter_table(); });
    for (Button* b : {_back, _quick, _create, _refresh}) Fx::press(b);

    // The mode starts as ROWS, so this also hides the still empty grid until the first answer.
    set_empty(EmptyMode::LOADING);
    apply_layout();
    // Not a manual refresh, yet a failure still gives a toast, because nothing has loaded so far.
    refresh();
    run_timer();
    run_automation(_auto_mode);
}

qint64 RoomListScene::entry_micro() const { return RoomPick::entry_micro(_base, _round_cap); }

// The room ids in the order the rows were last placed, repeated ids already left out.
QStringList RoomListScene::shown_ids() const {
    QStringList out;
    for (const RoomRow* r : _order) out << r->room_id();
    return out;
}

void RoomListScene::refresh_balance() { _balance->set_text(Money::fmt(Session::instance().available_micro)); }

// Waits one interval, then refreshes, until the screen is destroyed or no longer shown. A turn is
// skipped, but the loop goes on, while the screen is invisible or the dialog is open. The refresh
// is not awaited, so a slow answer does not hold up the next tick; refresh() itself refuses to
// overlap.
QCoro::Task<> RoomListScene::run_timer() {
    QPointer<RoomListScene> self(this);
    for (;;) {
        co_await Clock::instance().sleep(qint64(REFRESH_SEC * 1000));
        // The pointer is tested first, because is_shown() is a call on this object, which may be
        // gone after the wait.
        if (!self || !is_shown()) co_return;
        if (isVisible() && !_dialog->is_open()) refresh();
    }
}

void RoomListScene::press_refresh() {
    Sfx::play(CLICK);
    turn_refresh();
    refresh(true);
}

void RoomListScene::turn_refresh() {
    // A press during a turn starts again from 0, so two tweens never drive the same rotation.
    Tween::stop(_turn);
    _refresh->set_pivot(_refresh->rect().center());
    _refresh->setRotation(0);
    _turn = Tween::value(_refresh, 0.0, 360.0, Motion::REFRESH_TURN, [this](const QVariant& v) {
        const qreal deg = v.toReal();
        // A full turn looks the same as none, so the key comes to rest at 0.
        _refresh->setRotation(deg >= 360.0 ? 0.0 : deg);
    });
}

// Fetches and renders the rooms, one request at a time: a call made while another is waiting is
// dropped, not queued. On failure the rows already shown stay. Once a list has loaded, a failed
// tick of the timer is silent, while a failed manual refresh gives a toast.
QCoro::Task<> RoomListScene::refresh(bool manual) {
    if (_refreshing) co_return;
    _refreshing = true;
    QPointer<RoomListScene> self(this);
    auto fetching = RoomActions::fetch_rooms(_game_id, _base);
    const std::optional<QList<RoomInfo>> rooms = co_await std::move(fetching);
    if (!self || !is_shown()) co_return;
    _refreshing = false;
    if (!rooms) {
        if (manual || !_loaded) UI::instance().toast(QStringLiteral("房间列表没拉到，检查一下网络"), QStringLiteral("warn"));
        // The error face is only for a screen that has never loaded. A list that loaded once, even
        // an empty one, is left as it was.
        if (!_loaded) set_empty(EmptyMode::ERROR);
        co_return;
    }
    render(*rooms);
    // Set after render(), which reads it: the rows of the first list appear at once and only later
    // arrivals fade in.
    _loaded = true;
}

// Takes the server's order but keeps the row of a room whose signature is unchanged. Say rows A
// and B are shown and the answer is B, C with B changed: B gets a new row at once, C fades in, A
// is dropped, and the grid ends as B, C.
void RoomListScene::render(const QList<RoomInfo>& rooms) {
    // Rows leave the grid before any is dropped; place_rows() puts the survivors back in order.
    while (_grid_layout->count() > 0) _grid_layout->removeAt(_grid_layout->count() - 1);
    QList<RoomRow*> order;
    QSet<QString> listed;
    for (const RoomInfo& room : rooms) {
        const QString id = QString::fromStdString(room.room_id());
        // A repeated id keeps its first place. A second row for it would overwrite the first one's
        // entry in _rows and leave that row untracked.
        if (listed.contains(id)) continue;
        listed.insert(id);
        const QByteArray sig = RoomPick::signature(room);
        RoomRow* row = _rows.value(id);
        if (!row || _sigs.value(id) != sig) {
            auto* fresh = new RoomRow(room, _game_name, _grid);
            connect(fresh, &RoomRow::join_pressed, this, [this](RoomRow* r) { join_row(r); });
            // Only a room new to a loaded list fades in; fading a replaced row would make it blink
            // at each change of its room.
            if (!row && _loaded) {
                fresh->setOpacity(0);
                Tween::fade(fresh, 1.0, Motion::ROW_FADE_IN);
            }
            if (row) UIStyle::drop(row);
            row = fresh;
        }
        _rows.insert(id, row);
        _sigs.insert(id, sig);
        order << row;
    }
    // erase() returns the next iterator, so the loop steps forward itself only past the rows that
    // stay.
    for (auto it = _rows.begin(); it != _rows.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        UIStyle::drop(it.value());
        _sigs.remove(it.key());
        it = _rows.erase(it);
    }
    // Must be set before place_rows(), which reads it. It is kept because apply_layout() places
    // the same rows again when the columns change.
    _order = order;
    place_rows();
    _count->set_text(RoomPick::count_text(rooms));
    set_empty(rooms.isEmpty() ? EmptyMode::NONE : EmptyMode::ROWS);
}

void RoomListScene::place_rows() {
    while (_grid_layout->count() > 0) _grid_layout->removeAt(_grid_layout->count() - 1);
    // A fresh grid when the columns change: a column left over from two keeps its width.
    if (_grid_layout->columnCount() != _columns) {
        // Qt deletes a widget's old layout when a new one is set, so the old pointer must not be
        // used after this. The rows were taken out above.
        _grid_layout = new QGraphicsGridLayout;
        _grid_layout->setContentsMargins(0, 0, 0, 0);
        _grid_layout->setSpacing(ROW_SPACING);
        _grid->setLayout(_grid_layout);
    }
    for (qsizetype i = 0; i < _order.size(); ++i)
        _grid_layout->addItem(_order[i], int(i / _columns), int(i % _columns));
    for (int c = 0; c < _columns; ++c) _grid_layout->setColumnStretchFactor(c, 1);
    _scroll->refresh();
}

void RoomListScene::set_empty(EmptyMode mode) {
    // An unchanged mode means visibility and heights are already right.
    if (!_empty->set_mode(mode)) return;
    show_in_layout(_grid, mode == EmptyMode::ROWS);
    show_in_layout(_empty, mode != EmptyMode::ROWS);
    _scroll->refresh();
}

// The busy flag is raised before the await and held until the answer, password pad included,
// because other presses are handled while this waits. Without it a second row or the quick key
// could start another join in between.
QCoro::Task<> RoomListScene::join_row(RoomRow* row) {
    if (_busy || !row) co_return;
    Sfx::play(CLICK);
    _busy = true;
    QPointer<RoomListScene> self(this);
    auto joining = RoomActions::join_flow(this, row->room_id(), row->locked(), row->join_button());
    const bool in = co_await std::move(joining);
    if (!self || !is_shown()) co_return;
    _busy = false;
    if (in) {
        enter_table();
        co_return;
    }
    // The room may have changed since it was listed, so a join that failed or was given up is
    // followed by a new fetch.
    refresh();
}

// The room quick_join() opens when it finds no seat: standard players, rounds and timeout, with
// only the game and the base taken from this screen.
QVariantMap RoomListScene::quick_options() const {
    return {{"ruleset", _game_id},
            {"players", MatchTier::STD_PLAYERS},
            {"rounds", MatchTier::STD_ROUNDS},
            {"base", _base},
            {"timeout", MatchTier::STD_TIMEOUT},
            {"punish", false}};
}

// Seats the player without further questions: the balance is checked, a new list fetched, its
// candidates tried in turn, and a room created last. If the first candidate refuses and the second
// answers SUCCESS, no third is tried and no room is created. A failed fetch counts as no
// candidates and goes straight to creating.
QCoro::Task<> RoomListScene::quick_join() {
    if (_busy) co_return;
    Sfx::play(CLICK);
    Session& session = Session::instance();
    // A balance equal to the entry sum is enough; only a smaller one brings the offer.
    if (session.available_micro < entry_micro()) {
        // Nothing is sent; the offer answers for itself.
        (void)UI::instance().offer_deposit(MatchTier::name_of(_tier, _base));
        co_return;
    }
    _busy = true;
    session.cache.set_quick_match_at(Clock::instance().now_ms());
    QPointer<RoomListScene> self(this);
    const QString game = _game_id;
    const qint64 base = _base;
    // The lambda holds copies of the game and the base instead of this, so the request does not
    // reach into the screen.
    auto fetching = UI::instance().track([game, base] { return RoomActions::fetch_rooms(game, base); }, _quick);
    const std::optional<QList<RoomInfo>> rooms = co_await std::move(fetching);
    if (!self || !is_shown()) co_return;
    const QList<RoomInfo> candidates = rooms ? RoomPick::candidates(*rooms, _game_id) : QList<RoomInfo>();
    for (const RoomInfo& room : candidates) {
        // Sent without a password and quietly, so a refusal shows no toast and the loop just moves
        // on to the next room.
        auto joining = RoomActions::join(QString::fromStdString(room.room_id()), {}, true, _quick);
        const int ret = co_await std::move(joining);
        if (!self || !is_shown()) co_return;
        if (ret == SUCCESS) {
            enter_table();
            co_return;
        }
        // Even a quiet join() makes the deposit offer, so the search ends here with no further try
        // and no new room.
        if (ret == WALLET_INSUFFICIENT) {
            _busy = false;
            co_return;
        }
    }
    auto creating = RoomActions::create(quick_options(), {}, {}, _quick);
    const RoomActions::Created made = co_await std::move(creating);
    if (!self || !is_shown()) co_return;
    // After a failure only the busy flag is released, so that the player can press again.
    if (made.ret == SUCCESS) enter_table();
    else _busy = false;
}

// The dialog takes its settings as one variant map, so the counts and tiers are first copied into
// variant lists.
void RoomListScene::open_create() {
    QVariantList counts;
    for (int n : Session::instance().cache.player_counts()) counts << n;
    QVariantList tiers;
    for (qint64 t : _tiers) tiers << t;
    _dialog->open({{"game_id", _game_id},
                   {"counts", counts},
                   {"tiers", tiers},
                   {"base", _base},
                   {"tier", _tier},
                   {"round_cap", _round_cap}});
}

// The answer to a join and the room_updated event can both lead here for the same room, so only
// the first call changes the scene.
void RoomListScene::enter_table() {
    if (!is_shown() || _entering) return;
    // Busy stays set: nothing else starts while the table loads.
    _entering = true;
    _busy = true;
    SceneFade::change(UI::instance().host(), TABLE_PATH);
}

// Closes one layer per call, the password pad before the dialog, and returns true if there was
// one. False means nothing was open and the step back is the caller's. A finished pad does not
// count, even if it can still be found by name.
bool RoomListScene::go_back() {
    if (auto* pad = Nodes::find<PinPad>(this, QStringLiteral("PinPad")); pad && !pad->finished()) {
        pad->cancel();
        return true;
    }
    if (_dialog->is_open()) {
        _dialog->close();
        return true;
    }
    return false;
}

QCoro::Task<> RoomListScene::run_automation(QString mode) {
    QPointer<RoomListScene> self(this);
    // Armed before the mode is looked at, so this happens on an ordinary visit too.
    Autopilot::arm(this, QStringLiteral("roomlist"), AUTO_SHOT_SEC);
    if (mode.isEmpty()) co_return;
    co_await Clock::instance().sleep(qint64(AUTO_DELAY * 1000));
    if (!self || !is_shown()) co_return;
    if (mode == QLatin1String("quick")) {
        quick_join();
        co_return;
    }
    if (mode != QLatin1String("create")) co_return;
    // The steps build on one another: the dialog is opened, preset and given time to settle, and
    // confirm() waits until the shot is done.
    open_create();
    const auto [players, password] = Autopilot::auto_create_room();
    _dialog->preset(players, password);
    co_await Clock::instance().sleep(qint64(DIALOG_SHOT_SEC * 1000));
    if (!self || !is_shown()) co_return;
    auto shooting = Autopilot::shot(this, QStringLiteral("create-dialog"));
    co_await std::move(shooting);
    if (!self || !is_shown()) co_return;
    _dialog->confirm();
}

// Null while the item is in no scene, or when none of the scene's views is a Stage, so callers
// must check.
Stage* RoomListScene::stage() const {
    if (!scene()) return nullptr;
    for (QGraphicsView* v : scene()->views())
        if (auto* s = qobject_cast<Stage*>(v)) return s;
    return nullptr;
}

QVariant RoomListScene::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged) {
        // Without this, a move to another scene would leave the former stage still calling
        // apply_layout() when it is resized.
        if (_stage) disconnect(_stage, nullptr, this, nullptr);
        _stage = stage();
        if (_stage) connect(_stage, &Stage::resized, this, &RoomListScene::apply_layout);
        apply_layout();
    }
    return Screen::itemChange(change, value);
}

// Fits margins, columns and wrap width to the view. On wide views the band is centred: a width of
// 1600 leaves (1600 - 1100) / 2 = 250 on each side, while 1100 would leave 0 and gets the least
// side of 24 instead.
void RoomListScene::apply_layout() {
    // The grid layout is made after the header, the note and the scroll box, so once it exists the
    // other controls used below do too.
    if (!_grid_layout) return;
    const Stage* st = stage();
    const bool portrait = UI::find() ? UI::find()->is_portrait() : st && st->is_portrait();
    // Before the item has a size its width is 0, which would give one column on a wide view, so a
    // usual width is taken instead.
    const qreal width = size().width() > 0 ? size().width() : (portrait ? 480 : 1280);
    // A landscape view 899 wide gets one column and one 900 wide gets two; portrait gets one at
    // any width.
    const int columns = portrait || width < TWO_COLUMNS ? 1 : 2;
    if (portrait) SafeArea::apply(_margin, 16, 14, 16, 16);
    else {
        const int side = int(std::max<qreal>(24, (width - BAND) / 2));
        SafeArea::apply(_margin, side, 16, side, 16);
    }
    const bool note = width >= AUTO_NOTE_MIN;
    _auto_note->setVisible(note);
    _auto_note->setMaximumWidth(note ? QWIDGETSIZE_MAX : 0);
    for (Button* b : {_quick, _create}) b->setMinimumHeight(portrait ? 72 : 76);
    const qreal side = portrait ? 16 : std::max<qreal>(24, (width - BAND) / 2);
    // The hint wraps inside the same sides as the margins: a landscape width of 1280 has 90 on
    // each side and wraps at 1100.
    _hint->set_wrap_width(width - 2 * side);
    // _columns must be updated first, since place_rows() divides by it and compares the grid with
    // it.
    if (columns != _columns) {
        _columns = columns;
        place_rows();
    }
    _scroll->refresh();
}

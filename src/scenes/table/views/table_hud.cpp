/*
 * Lays out and drives the controls over the table on a player's own turn: two buttons, the row of
 * action badges, and a one-line hint with its countdown. plan() finds free places among the
 * board's obstacles and keeps them as _pair and _row. refresh() then shows or hides the buttons
 * according to the turn and those places, and ends in tick(), which handles the countdown and the
 * hint. The hint steers clear of both rectangles, so plan() has to run before refresh() for the
 * buttons to appear and for the hint to avoid them. Offered claims take a separate path through
 * on_offered(), which plays a sound and pulses the last discard.
 */
#include "scenes/table/views/table_hud.h"

#include "core/user_files.h"
#include "net/net.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/layout/table_space.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/ting_panel.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/input/phone_text.h"
#include "ui/overlay/ui.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <algorithm>
#include <cmath>

using namespace mahjong;

namespace {

const QColor CANCEL_GREEN(0x2a, 0x4a, 0x3d);
const QColor URGENT(0xff, 0x8a, 0x80);

// With no UI found this answers false, so the desktop sizes apply.
bool phone() {
    UI* ui = UI::find();
    return ui && ui->is_phone();
}

// Rounds halves up, so on a phone 26 becomes 32.5 and then 33, while 22 becomes 28.
int scaled(int size, bool on_phone) {
    return on_phone ? int(std::lround(size * 1.25)) : size;
}

// Minimum, maximum and current size are all the same, so the button never changes size with its
// text and plan() can measure it while it is still hidden.
Button* op_button(const QString& name, const QString& text, const QColor& bg, const QColor& fg,
                  QSizeF size, int font_size, QGraphicsItem* parent) {
    auto* b = Nodes::named(new Button(text, parent), name);
    UIStyle::font(b, Palette::FONT_BOLD, font_size);
    UIStyle::font_color(b, fg);
    b->add_color_override(ThemeKey::FONT_DISABLED_COLOR, Colors::at_alpha(fg, 0.55));
    UIStyle::raise_button(b, bg, 999, 18, 18, 4, 4);
    b->set_focusable(false);
    b->setMinimumSize(size);
    b->setMaximumSize(size);
    b->resize(size);
    Fx::press(b);
    PhoneText::skip(b);
    b->hide();
    return b;
}

}  // namespace

TableHud::TableHud(QGraphicsItem* board) : Control(board) {
    setObjectName(QStringLiteral("TableHud"));
    set_mouse_filter(MouseFilter::PASS);
    setFlag(ItemHasNoContents);
    resize(1280, 720);
}

// The phone factor is applied to the button sizes once, here; plan() later reads the sizes back
// from the buttons. Until this has run _table is unset, which is why plan(), refresh() and tick()
// return early without it.
void TableHud::setup(TableScene* table) {
    _table = table;
    const bool ph = phone();
    const qreal k = ph ? 1.25 : 1.0;
    _discard = op_button(QStringLiteral("DiscardBtn"), QStringLiteral("出 牌"), Palette::GOLD,
                         Palette::INK, QSizeF(150 * k, OPS_H * k), scaled(26, ph), this);
    _cancel = op_button(QStringLiteral("CancelBtn"), QStringLiteral("取 消"), CANCEL_GREEN,
                        Palette::IVORY, QSizeF(108 * k, OPS_H * k), scaled(22, ph), this);
    connect(_discard, &Button::clicked, this, &TableHud::discard_pressed);
    connect(_cancel, &Button::clicked, this, &TableHud::cancel_pressed);

    _hint = Nodes::named(new Label(QString(), this), QStringLiteral("Hint"));
    UIStyle::font(_hint, Palette::FONT_BOLD, scaled(20, ph));
    StyleBox pill = UIStyle::flat(Colors::at_alpha(Qt::black, 0.5), 999);
    pill.margins = QMarginsF(16, 1, 16, 2);
    _hint->add_style_override(ThemeKey::NORMAL, pill);
    _hint->set_alignment(Qt::AlignCenter);
    _hint->set_mouse_filter(MouseFilter::PASS);
    PhoneText::skip(_hint);
    _hint->hide();

    _matches = UserFiles::setting(MATCHES_KEY, 0).toInt();
    if (ActionBar* bar = table->action_bar())
        connect(bar, &ActionBar::offered, this, &TableHud::on_offered);
}

// A seat outside the auto_play list, including a negative one, counts as not on auto. It reads
// _table unchecked, so callers test that first.
bool TableHud::my_auto() const {
    const TableState& st = _table->state();
    const int me = _table->my_seat();
    return me >= 0 && me < st.auto_play.size() && st.auto_play[me];
}

bool TableHud::my_discard_turn() const {
    if (!_table || _table->replay_mode()) return false;
    const TableState& st = _table->state();
    return !st.ended && st.can(ACTION_DISCARD) && !my_auto();
}

// Excludes the player's own discard turn: badges offered while a discard is allowed belong to
// my_discard_turn(), so the two are never true together.
bool TableHud::my_claim_window() const {
    if (!_table || _table->replay_mode()) return false;
    const TableState& st = _table->state();
    return !st.ended && !st.can(ACTION_DISCARD) && _table->action_bar()->has_badges();
}

// Places the button pair first and the badge row second, because the row must sit above the pair
// and avoid it. The obstacles come by value since the pair is added to them on the way.
TableHud::Layout TableHud::layout(const QStringList& kinds, QSizeF pair_size, qreal base,
                                 QList<QRectF> obstacles, bool phone) {
    Layout out;
    const qreal right = TableLayout::OPS_RIGHT;
    if (!pair_size.isEmpty()) {
        const qreal bottom = TableLayout::lift_top(phone) - 4;
        const auto at = TableSpace::find_slot(pair_size, obstacles, bottom, right, 300, 150);
        // With no free slot the pair still gets a place, at the right end just above the lifted
        // tiles, even if it covers something.
        out.pair = QRectF(at ? *at : QPointF(right - pair_size.width(), bottom - pair_size.height()),
                          pair_size);
        obstacles << out.pair.adjusted(-8, -8, 8, 8);
    }
    // Returning here leaves the factor unassigned by this function; plan() moves the bar only for
    // a factor above 0.
    if (kinds.isEmpty()) return out;
    const qreal bottom = out.pair.isEmpty() ? TableLayout::hand_top(phone) - 4 : out.pair.top() - 8;
    // Tries full size first and shrinks only when nothing fits: a base of 100 would be tried at
    // 100, 90, 80 and 70. The factor goes back with the rectangle so that the bar is drawn at the
    // size that was measured.
    for (qreal factor : {1.0, 0.9, 0.8, 0.7}) {
        const QSizeF size = ActionBar::row_size(kinds, base * factor);
        if (const auto at = TableSpace::find_slot(size, obstacles, bottom, right, 300, 170)) {
            out.row = QRectF(*at, size);
            out.factor = factor;
            return out;
        }
    }
    // Nowhere free: the smallest row at the right end, over whatever lies there.
    const QSizeF size = ActionBar::row_size(kinds, base * 0.7);
    out.row = QRectF(QPointF(right - size.width(), bottom - size.height()), size);
    out.factor = 0.7;
    return out;
}

void TableHud::plan(const QList<AllowedAction>& allowed) {
    if (!_table) return;
    const bool ph = phone();
    // Outside the player's discard turn the size is empty, which makes layout() skip the pair and
    // lets the row sit directly above the hand.
    const QSizeF pair = my_discard_turn()
                            ? QSizeF(_discard->size().width() + OPS_GAP + _cancel->size().width(),
                                     _discard->size().height())
                            : QSizeF();
    const Layout l = layout(ActionBar::kinds_of(allowed), pair, TableLayout::badge_base(ph),
                            _table->board()->obstacles(false), ph);
    _pair = l.pair;
    _row = l.row;
    if (!_pair.isEmpty()) {
        _discard->setPos(_pair.topLeft());
        // Aligned to the pair's right edge; as the pair was measured as both widths plus OPS_GAP,
        // exactly that gap is left between the buttons.
        _cancel->setPos(_pair.right() - _cancel->size().width(), _pair.top());
    }
    if (l.factor > 0) {
        ActionBar* bar = _table->action_bar();
        bar->set_base(TableLayout::badge_base(ph) * l.factor);
        bar->place(_row.right(), _row.bottom());
    }
}

void TableHud::refresh() {
    if (!_table) return;
    const bool turn = my_discard_turn();
    // Sounds only on the change from no turn to turn, so repeated refreshes within one turn stay
    // silent.
    if (turn && !_was_discard_turn) Sfx::play(QStringLiteral("my-turn"));
    _was_discard_turn = turn;
    // Once the badges are gone their rectangle must go too, or the hint would keep avoiding an
    // empty area.
    if (!_table->action_bar()->has_badges()) {
        _row = {};
        stop_pulse();
    }
    if (!turn) _pair = {};
    // The turn alone is not enough: without a pair placed by plan() the buttons would show at a
    // stale position.
    const bool show = turn && !_pair.isEmpty();
    _discard->setVisible(show);
    _cancel->setVisible(show);
    const bool selected = _table->board()->selected_tile() > 0;
    for (Button* b : {_discard, _cancel}) {
        b->set_disabled(!selected);
        b->setOpacity(selected ? 1.0 : 0.6);
    }
    // Forgetting the key makes tick() place the hint afresh even when its text and the state's seq
    // are unchanged, since the areas it must avoid may have changed.
    _hint_key.clear();
    tick();
}

void TableHud::tick() {
    if (!_table) return;
    const TableState& st = _table->state();
    const bool counting = (my_discard_turn() || my_claim_window()) && st.deadline_ms > 0;
    qint64 left_ms = 0;
    if (counting) {
        // Up to a day: a deadline off the wire may lie anywhere.
        constexpr qint64 DAY_MS = 24 * 3600 * 1000;
        // The clamp also keeps the conversion to int below in range: a day is 86,400,000 ms, and a
        // deadline already past gives 0.
        left_ms = std::clamp<qint64>(Net::instance().ms_until(st.deadline_ms), 0, DAY_MS);
        // Rounds up, so 4001 ms reads as 5, 4000 as 4, and 0 is reached only when no time is left.
        const int second = int((left_ms + 999) / 1000);
        if (second != _last_second) {
            // Beats once for each drop to a new second within the last URGENT_SEC. The first
            // reading of a countdown, a deadline moved later and the final 0 are silent.
            if (_last_second >= 0 && second < _last_second && second <= URGENT_SEC && second > 0) {
                Sfx::play(QStringLiteral("tick"));
                _table->board()->center()->beat();
            }
            _last_second = second;
        }
    } else {
        // Marks that no countdown runs, so that the next one's first reading is not taken for a
        // drop from the old value.
        _last_second = -1;
    }

    const HintText h = hint_text();
    if (h.text.isEmpty()) {
        _hint->hide();
        _hint_key.clear();
        return;
    }
    // The counting test matters: without a deadline left_ms stays 0, which would otherwise paint
    // the hint as urgent.
    const QColor color = h.mine && counting && left_ms < URGENT_SEC * 1000 ? URGENT
                         : h.mine                                         ? Palette::IVORY
                                                                          : Palette::IVORY_DIM;
    // Colour is handled apart from the key below, so turning urgent does not set off a new search
    // for a place.
    if (color != _hint_color) {
        _hint_color = color;
        UIStyle::font_color(_hint, color);
    }
    // The seq is part of the key so that each new table state places the hint again, while the
    // ticks in between skip the costly search.
    const QString key = h.text + QLatin1Char('|') + QString::number(st.seq);
    if (key == _hint_key) return;
    _hint_key = key;
    place_hint(h.text);
}

// The first case that applies wins, and an empty text hides the hint. The flag beside the text
// says whether it is the player's own move, which tick() uses to choose the colour.
TableHud::HintText TableHud::hint_text() const {
    const TableState& st = _table->state();
    if (_table->replay_mode() || st.ended || st.round <= 0 || my_auto()) return {};
    if (my_discard_turn()) {
        // With a tile selected the buttons are enabled and the hint gives way.
        if (_table->board()->selected_tile() > 0) return {};
        if (_table->action_bar()->has_badges())
            return {QStringLiteral("%1，或者选一张牌打出").arg(claim_tip(st.allowed, false)), true};
        // The long explanation is for players with fewer than FULL_TIP_MATCHES finished matches;
        // later ones get the short line.
        if (_matches < FULL_TIP_MATCHES)
            return {QStringLiteral("轮到你出牌：点一张牌，再点「出牌」（双击也能直接出）"), true};
        return {QStringLiteral("轮到你出牌"), true};
    }
    if (my_claim_window()) return {claim_tip(st.allowed, true), true};
    const int shown = TableState::shown_turn(st, _table->board()->seat_count());
    if (shown >= 0 && shown != _table->my_seat())
        return {QStringLiteral("等待 %1 出牌…").arg(_table->board()->nick_of(shown)), false};
    return {};
}

// Builds the tip from the allowed actions, in a fixed order whatever order they arrive in. Pong
// and chow with a pass give 点「碰」或「吃」，不要就点「过」.
QString TableHud::claim_tip(const QList<AllowedAction>& allowed, bool with_pass) {
    const auto has = [&](int action) {
        for (const AllowedAction& a : allowed)
            if (a.action() == action) return true;
        return false;
    };
    QStringList words;
    // A win offered together with a discard is on the player's own draw, hence the different word.
    if (has(ACTION_WIN)) words << (has(ACTION_DISCARD) ? QStringLiteral("自摸") : QStringLiteral("胡"));
    if (has(ACTION_KONG)) words << QStringLiteral("杠");
    if (has(ACTION_PONG)) words << QStringLiteral("碰");
    if (has(ACTION_CHOW)) words << QStringLiteral("吃");
    QString tip;
    if (words.size() == 1) {
        const QString& w = words.first();
        // A lone win on a claim reads 点「胡」胡牌, whereas 自摸 is repeated without 牌 after it.
        tip = QStringLiteral("点「%1」%2").arg(w, w == QStringLiteral("自摸") ? w : w + QStringLiteral("牌"));
    } else if (!words.isEmpty()) {
        QStringList quoted;
        for (const QString& w : words) quoted << QStringLiteral("「%1」").arg(w);
        tip = QStringLiteral("点%1").arg(quoted.join(QStringLiteral("或")));
    }
    if (with_pass) tip += QStringLiteral("，不要就点「过」");
    return tip;
}

// Tries three font sizes, 26, 23 and 20 on a phone, and takes the first that fits. The text is set
// beforehand because each size is measured from the label itself.
void TableHud::place_hint(const QString& text) {
    const bool ph = phone();
    QList<QRectF> obstacles = _table->board()->obstacles(true);
    obstacles << reserved_rects();
    // Nor under the waiting-tile chip or list.
    if (TingPanel* ting = _table->ting_panel(); ting && ting->isVisible())
        obstacles << ting->geometry().adjusted(-6, -6, 6, 6);
    _hint->set_text(text);
    for (int size : {20, 17, 14}) {
        UIStyle::font(_hint, Palette::FONT_BOLD, ph ? size + 6 : size);
        const QSizeF s = _hint->effectiveSizeHint(Qt::PreferredSize);
        // Derived from the measured height, so the hint's lower edge stays 4 above the hand at
        // every font size.
        const qreal top = TableLayout::hand_top(ph) - 4 - s.height();
        if (const auto at = TableSpace::find_in_band(s, obstacles, top, 640, 20, 1260)) {
            _hint->resize(s);
            _hint->setPos(*at);
            _hint->show();
            return;
        }
    }
    // The key was already stored by tick(), so the hint stays hidden until the text or seq changes
    // or the key is cleared.
    _hint->hide();
}

// For when something the hint must avoid has moved while the text and state stayed the same.
void TableHud::replace_hint() {
    _hint_key.clear();
    tick();
}

QList<QRectF> TableHud::reserved_rects() const {
    QList<QRectF> out;
    // Empty rectangles are dropped before growing; a default one would otherwise become a 12 by 12
    // obstacle around the origin.
    for (const QRectF& r : {_pair, _row})
        if (!r.isEmpty()) out << r.adjusted(-6, -6, 6, 6);
    return out;
}

// Offers without any of these four kinds make no sound and pulse nothing.
void TableHud::on_offered(const QStringList& kinds) {
    if (!_table || _table->replay_mode()) return;
    bool claim = false;
    for (const char* k : {"hu", "kong", "pong", "chow"}) claim = claim || kinds.contains(QLatin1String(k));
    if (!claim) return;
    Sfx::play(QStringLiteral("claim-prompt"));
    const TableState& st = _table->state();
    // On the player's own turn, or with no last discard, there is no tile being claimed, so only
    // the sound plays.
    if (st.can(ACTION_DISCARD) || st.last_discard_seat < 0) return;
    const auto zone = _table->board()->zones().find(st.last_discard_seat);
    if (zone == _table->board()->zones().end()) return;
    if (TileView* t = zone->river->last_tile_view()) {
        // The earlier tile is released first, so at most one pulses and stop_pulse() can always
        // reach it.
        stop_pulse();
        t->set_pulse(true);
        _pulsing = t;
    }
}

void TableHud::stop_pulse() {
    if (_pulsing) _pulsing->set_pulse(false);
    _pulsing = nullptr;
}

// Saved at once, so the next setup() reads the new count, and hint_text() on this table uses it
// straight away.
void TableHud::match_done() {
    ++_matches;
    UserFiles::set_setting(MATCHES_KEY, _matches);
}

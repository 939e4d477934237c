#include "scenes/table/views/settle_panel.h"

#include "core/avatar_text.h"
#include "core/money.h"
#include "core/pattern_text.h"
#include "scenes/common/seat_colors.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/views/seat_view.h"
#include "stage/backdrop.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/device_pixels.h"
#include "stage/frame_clock.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

using Form = std::function<QString(qint64)>;

constexpr qreal ROW_GAP = 10;
constexpr QSizeF CROWN{16, 16};
constexpr qreal AVATAR = 30;
constexpr qreal MELD_GAP = 12;

QColor sign_color(qint64 v, const QColor& zero) {
    return v > 0 ? Palette::GREEN : v < 0 ? Palette::RED : zero;
}

Label* text(const QString& s, const Palette::FontFace& face, int size, const QColor& color,
            const QString& name) {
    auto* l = Nodes::named(new Label(s), name);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    return l;
}

// A fixed width, with the text cut to it.
void clip_to(Label* l, const QString& full, QSizeF box) {
    l->setMinimumSize(box);
    l->setMaximumWidth(box.width());
    const qreal room = box.width() - 2;
    l->set_text(QFontMetricsF(l->theme_font()).elidedText(full, Qt::ElideRight, room));
}

// Only a colour that differs is set: each override relays the label out.
void recolor(Label* l, const QColor& color) {
    if (l->color_override(ThemeKey::FONT_COLOR) != color) UIStyle::font_color(l, color);
}

// Shows the form at 0, then counts to the target. The count belongs to the label and goes
// with it; a label refilled while it counts starts over.
void roll(Label* l, qint64 target, const Form& form) {
    // Freed at once, not stopped: a stop posts the count's deletion, and freeing an object
    // with posted events searches the whole queue.
    qDeleteAll(l->findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly));
    l->set_text(form(0));
    if (target == 0) return;
    Tween::value(l, 0.0, double(target), Motion::SETTLE_ROLL,
                 [l, form](const QVariant& v) { l->set_text(form(std::llround(v.toDouble()))); });
}

// A whole box of a card: out of sight at once; taken out of the scene, part by part, at the
// frame's end.
void retire(QGraphicsLinearLayout* column, BoxContainer* box) {
    column->removeItem(box);
    box->hide();
    if (FrameClock* clock = FrameClock::instance())
        clock->defer([old = QPointer<BoxContainer>(box)] { delete old.data(); });
    else
        box->deleteLater();
}

// A part left over from a refilled card, out of a box that stays: out of the scene at once,
// as the board's parts go, and freed at the frame's end. Freed while still in the scene, a
// left-over seat row was still drawn after it went.
void drop_part(QGraphicsLinearLayout* box, QGraphicsWidget* part) {
    box->removeItem(part);
    UIStyle::drop(part);
}

// The seat's colours come with set_avatar_seat.
Label* avatar() {
    auto* a = text({}, Palette::FONT_BOLD, 14, Palette::IVORY, QStringLiteral("Avatar"));
    a->set_alignment(Qt::AlignCenter);
    a->setMinimumSize(AVATAR, AVATAR);
    a->setMaximumSize(AVATAR, AVATAR);
    return a;
}

void set_avatar_seat(Label* a, int seat) {
    recolor(a, SeatColors::fg_of(seat));
    StyleBox disc = UIStyle::flat(SeatColors::bg_of(seat), 999);
    disc.margins = {};
    a->add_style_override(ThemeKey::NORMAL, disc);
}

Control* crown() {
    auto* c = Nodes::named(new TextureRect(SeatView::CROWN_PATH), QStringLiteral("Crown"));
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    c->setMinimumSize(CROWN);
    c->setMaximumSize(CROWN);
    return c;
}

QGraphicsWidget* space(QSizeF size) {
    auto* s = new QGraphicsWidget;
    s->setMinimumSize(size);
    s->setMaximumSize(size);
    return s;
}

// The money moved and, under it, the platform's fee; what it shows comes with fill_money.
BoxContainer* money_column() {
    auto* col = Nodes::named(new BoxContainer(Qt::Vertical), QStringLiteral("Money"));
    col->set_spacing(0);
    col->setMinimumWidth(140);
    auto* moved = text({}, Palette::FONT_BOLD, 15, Palette::IVORY_DIM, QStringLiteral("Moved"));
    moved->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    col->add(moved, 0, Qt::AlignRight);
    Nodes::keep_width(col->box_layout());
    return col;
}

// An escaped seat's gain is not its own.
void fill_money(BoxContainer* col, qint64 delta_micro, qint64 rake_micro, bool escaped) {
    QGraphicsLinearLayout* box = col->box_layout();
    auto* moved = static_cast<Label*>(box->itemAt(0));
    moved->set_text(Money::fmt_signed(delta_micro));
    recolor(moved, escaped && delta_micro > 0 ? Palette::IVORY_DIM
                                              : sign_color(delta_micro, Palette::IVORY_DIM));
    // The fee line, when there is one, comes between the money and the strip that keeps the
    // width.
    Label* fee = box->count() > 2 ? static_cast<Label*>(box->itemAt(1)) : nullptr;
    if (rake_micro == 0) {
        if (fee) drop_part(box, fee);
        return;
    }
    if (!fee) {
        fee = text({}, Palette::FONT_BODY, 12, Palette::IVORY_DIM, QStringLiteral("Fee"));
        fee->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
        box->insertItem(1, fee);
        box->setAlignment(fee, Qt::AlignRight);
    }
    fee->set_text(escaped && rake_micro >= delta_micro
                      ? QStringLiteral("逃跑 · 归平台 %1").arg(Money::fmt(rake_micro))
                      : QStringLiteral("平台 %1").arg(Money::fmt(rake_micro)));
}

Button* gold_button(const QString& label, const QString& name) {
    auto* b = Nodes::named(new Button(label), name);
    UIStyle::raise_button(b, Palette::GOLD, 999, 24, 24, 8, 8);
    UIStyle::font(b, Palette::FONT_BOLD, 18);
    for (const QString& key : {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR,
                               ThemeKey::FONT_PRESSED_COLOR, ThemeKey::FONT_FOCUS_COLOR})
        b->add_color_override(key, Palette::INK);
    b->setMinimumSize(SettlePanel::MIN_BUTTON);
    b->set_focusable(false);
    Fx::press(b);
    return b;
}

// Controls keep to their preferred size unless told to take the width they are given.
template <class T>
T* wide(T* w) {
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return w;
}

BoxContainer* seat_line() {
    auto* row = wide(new BoxContainer(Qt::Horizontal));
    row->set_spacing(ROW_GAP);
    return row;
}

}  // namespace

SettlePanel::MatchSeat SettlePanel::MatchSeat::from(const mahjong::SeatSettle& s) {
    return {s.seat(),       s.total(),   s.delta_micro(),
            s.rake_micro(), s.escaped(), s.balance_after_micro()};
}

SettlePanel::MatchSeat SettlePanel::MatchSeat::from(const mahjong::MatchSeatSummary& s) {
    return {s.seat(), s.score(), s.delta_micro(), s.rake_micro(), false, std::nullopt};
}

int SettlePanel::best_index(const mahjong::RoundSettlement& settlement) {
    int best = -1;
    qint64 top = 0;
    for (int i = 0; i < settlement.seats_size(); ++i) {
        if (settlement.seats(i).delta() > top) {
            top = settlement.seats(i).delta();
            best = i;
        }
    }
    return best;
}

QList<SettlePanel::MatchSeat> SettlePanel::ranked(QList<MatchSeat> seats) {
    std::stable_sort(seats.begin(), seats.end(),
                     [](const MatchSeat& a, const MatchSeat& b) { return a.total > b.total; });
    return seats;
}

SettlePanel::SettlePanel(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("SettlePanel"));
    // The backdrop only dims; presses on it reach the panel, which keeps them from the table.
    _backdrop = UIStyle::backdrop(this, DIM);
    _backdrop->set_mouse_filter(MouseFilter::IGNORE);

    _card = Nodes::named(new PanelContainer(this), QStringLiteral("Card"));
    StyleBox box = UIStyle::panel();
    box.bg = Colors::at_alpha(Palette::PANEL, 1.0);
    box.shadow_color = Colors::at_alpha(Qt::black, 0.5);
    box.shadow_size = 24;
    box.shadow_offset = QPointF(0, 4);
    box.margins = QMarginsF(28, 18, 28, 20);
    _card->add_style_override(ThemeKey::PANEL, box);
    _card->set_spacing(10);
    _card->setMinimumWidth(CARD_WIDTH);
    _card->setMaximumWidth(CARD_WIDTH);

    _title = text({}, Palette::FONT_TITLE, 34, Palette::GOLD, QStringLiteral("Title"));
    _title->set_alignment(Qt::AlignCenter);
    _subtitle = text({}, Palette::FONT_BODY, 14, Palette::IVORY_DIM, QStringLiteral("Subtitle"));
    _subtitle->set_alignment(Qt::AlignCenter);

    _buttons = Nodes::named(new BoxContainer(Qt::Horizontal), QStringLiteral("Buttons"));
    _buttons->set_spacing(16);
    _continue = gold_button(QStringLiteral("继续"), QStringLiteral("Continue"));
    _back = gold_button(QStringLiteral("回大厅"), QStringLiteral("BackHall"));
    _buttons->add(_continue);
    _buttons->add(_back);

    _card->add(_title, 0, Qt::AlignHCenter);
    _card->add(_subtitle, 0, Qt::AlignHCenter);
    _card->add(_buttons, 0, Qt::AlignHCenter);

    connect(_continue, &Button::clicked, this, [this] {
        const int card = _cards;
        Q_EMIT continue_pressed();
        if (card == _cards) hide();
    });
    connect(_back, &Button::clicked, this, &SettlePanel::back_hall_pressed);
    set_fill_parent(true);
    // Only a new size moves the card: the rise moves it too.
    connect(_card, &QGraphicsWidget::geometryChanged, this, [this] {
        if (_card->size() != _placed) place_card();
    });
    hide();
    QMetaObject::invokeMethod(this, &SettlePanel::make_round_parts, Qt::QueuedConnection);
}

// A child freed after this control's own part still moves: it must not call back in here.
SettlePanel::~SettlePanel() {
    disconnect(_card, nullptr, this, nullptr);
}

void SettlePanel::new_boxes(bool round_card) {
    auto* column = static_cast<QGraphicsLinearLayout*>(_card->layout());
    for (BoxContainer* box : {_rows, _hands})
        if (box) retire(column, box);
    _seat_rows.clear();
    _hand_rows.clear();
    _rows = wide(Nodes::named(new BoxContainer(Qt::Vertical), QStringLiteral("Rows")));
    _rows->set_spacing(6);
    _hands = wide(Nodes::named(new BoxContainer(Qt::Vertical), QStringLiteral("Hands")));
    _hands->set_spacing(8);
    _round_parts = round_card;
}

// The rows of a round card at a full table, made while nothing waits for them: the first
// round end then refills them as any later one does instead of building its card.
void SettlePanel::make_round_parts() {
    if (_cards > 0) return;  // a card came first and made its own
    new_boxes(true);
    mahjong::SeatHand tiles;
    for (int i = 0; i < AHEAD_TILES; ++i) tiles.add_tiles(0);
    for (int i = 0; i < AHEAD_SEATS; ++i) {
        _seat_rows.push_back(new_seat_row());
        _rows->add(_seat_rows.back().band);
        _hand_rows.push_back(new_hand_row());
        fill_hand_row(_hand_rows.back(), tiles, {}, nullptr, 0);
        _hands->add(_hand_rows.back().row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    join_card();
}

void SettlePanel::prepare(bool round_card) {
    ++_cards;
    // A round card over a round card refills its rows; any other card builds its own.
    if (!round_card || !_round_parts) new_boxes(round_card);
    _hands->setVisible(round_card);
    _continue->setVisible(round_card);
    _continue->set_text(QStringLiteral("继续"));
    _back->setVisible(!round_card);
    // The backdrop takes its snapshot of the table anew, once it is seen again: a replay seek
    // that lands here pays for the table's new state, not for a render of it too. Shown
    // anew, the backdrop takes one by itself.
    if (isVisible()) _backdrop->refresh_soon();
    show();
}

void SettlePanel::show_round(int round_no, const mahjong::RoundSettlement& settlement,
                             bool draw_game, const QList<mahjong::SeatHand>& revealed,
                             const QHash<int, QString>& nicks,
                             const QList<QList<mahjong::Meld>>& melds, int laizi,
                             const QString& escapee) {
    prepare(true);
    if (!escapee.isEmpty()) {
        _title->set_text(QStringLiteral("%1 逃跑 · 判负").arg(escapee));
        _subtitle->set_text(
            QStringLiteral("第 %1 局打不下去了 · 没打完的局每局按封顶算他输，见总成绩")
                .arg(round_no));
    } else if (draw_game) {
        _title->set_text(QStringLiteral("流局"));
        _subtitle->set_text(QStringLiteral("第 %1 局").arg(round_no));
    } else {
        QStringList ids;
        for (const std::string& p : settlement.patterns()) ids << QString::fromStdString(p);
        _title->set_text(PatternText::names(ids));
        _subtitle->set_text(
            QStringLiteral("第 %1 局 · 倍数 ×%2").arg(round_no).arg(settlement.multiplier()));
    }
    const QString unknown = QStringLiteral("?");
    const int best = best_index(settlement);
    const size_t seats = size_t(settlement.seats_size());
    for (size_t i = 0; i < seats; ++i) {
        if (i == _seat_rows.size()) {
            _seat_rows.push_back(new_seat_row());
            _rows->add(_seat_rows.back().band);
        }
        const mahjong::SeatSettle& s = settlement.seats(int(i));
        fill_seat_row(_seat_rows[i], s, int(i) == best, nicks.value(s.seat(), unknown));
    }
    for (; _seat_rows.size() > seats; _seat_rows.pop_back())
        drop_part(_rows->box_layout(), _seat_rows.back().band);

    size_t shown = 0;
    for (const mahjong::SeatHand& hand : revealed) {
        if (hand.tiles_size() == 0) continue;
        if (shown == _hand_rows.size()) {
            _hand_rows.push_back(new_hand_row());
            _hands->add(_hand_rows.back().row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        }
        const int seat = hand.seat();
        fill_hand_row(_hand_rows[shown++], hand, nicks.value(seat, unknown),
                      seat >= 0 && seat < melds.size() ? &melds[seat] : nullptr, laizi);
    }
    for (; _hand_rows.size() > shown; _hand_rows.pop_back())
        drop_part(_hands->box_layout(), _hand_rows.back().row);
    pop_in();
}

void SettlePanel::show_match(const QList<MatchSeat>& seats, const QHash<int, QString>& nicks,
                             const QString& back_text) {
    prepare(false);
    _back->set_text(back_text);
    _title->set_text(QStringLiteral("整场结束"));
    _subtitle->set_text(QStringLiteral("总分排行"));
    const QList<MatchSeat> order = ranked(seats);
    for (int i = 0; i < order.size(); ++i)
        add_match_row(order[i], i == 0, nicks.value(order[i].seat, QStringLiteral("?")));
    pop_in();
}

// Built with the parts that every row has, showing nothing yet: fill_seat_row sets all it
// shows.
SettlePanel::SeatRow SettlePanel::new_seat_row() {
    SeatRow r;
    r.band = wide(Nodes::named(new PanelContainer, QStringLiteral("SeatRow")));
    r.band->set_mouse_filter(MouseFilter::IGNORE);
    r.line = seat_line();
    r.avatar = avatar();
    r.mark = space(CROWN);
    r.nick = text({}, Palette::FONT_BOLD, 15, Palette::IVORY, QStringLiteral("Nick"));
    r.points = text({}, Palette::FONT_NUM, 20, Palette::IVORY_DIM, QStringLiteral("Points"));
    r.points->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    r.points->setMinimumSize(72, 24);
    r.kong = text({}, Palette::FONT_BODY, 13, Palette::IVORY_DIM, QStringLiteral("Kong"));
    r.kong->set_alignment(Qt::AlignCenter);
    r.kong->setMinimumSize(80, 24);
    r.total = wide(text({}, Palette::FONT_BODY, 14, Palette::IVORY, QStringLiteral("Total")));
    r.total->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QGraphicsWidget* part : std::initializer_list<QGraphicsWidget*>{
             r.avatar, r.mark, r.nick, r.points, r.kong})
        r.line->add(part);
    r.line->add(r.total, 1);
    r.band->add(r.line);
    return r;
}

// Only what differs from the row's last card is set: the numbers, and seldom more.
void SettlePanel::fill_seat_row(SeatRow& r, const mahjong::SeatSettle& s, bool best,
                                const QString& nick) {
    if (r.seat != s.seat() || r.nick_text != nick) r.avatar->set_text(AvatarText::of(nick));
    if (r.seat != s.seat()) set_avatar_seat(r.avatar, s.seat());
    r.seat = s.seat();
    if (r.best != best) {
        StyleBox look = best ? UIStyle::flat(Colors::at_alpha(Palette::GOLD, 0.1), 12,
                                             Colors::at_alpha(Palette::GOLD, 0.35), 1)
                             : StyleBox::empty();
        look.margins = QMarginsF(10, 3, 12, 3);
        r.band->add_style_override(ThemeKey::PANEL, look);
        if (best) {
            r.crown = crown();
            r.crown->setParentItem(r.mark);
            r.crown->resize(CROWN);
        } else if (r.crown) {
            UIStyle::drop(r.crown);
            r.crown = nullptr;
        }
        recolor(r.nick, best ? Palette::GOLD : Palette::IVORY);
        r.best = best;
    }
    if (r.nick_text != nick) {
        clip_to(r.nick, nick, {150, 24});
        r.nick_text = nick;
    }
    recolor(r.points, sign_color(s.delta(), Palette::IVORY_DIM));
    roll(r.points, s.delta(), [](qint64 v) { return QString::asprintf("%+lld", (long long)v); });
    r.kong->set_text(s.kong_score() != 0 ? QStringLiteral("杠 %1").arg(s.kong_score()) : QString());
    recolor(r.total, sign_color(s.total(), Palette::IVORY));
    roll(r.total, s.total(), [](qint64 v) { return QStringLiteral("累计 %1").arg(v); });

    const bool money = s.delta_micro() != 0 || s.rake_micro() != 0;
    if (money && !r.money) {
        r.money = money_column();
        r.line->add(r.money);
    } else if (!money && r.money) {
        drop_part(r.line->box_layout(), r.money);
        r.money = nullptr;
    }
    if (money) fill_money(r.money, s.delta_micro(), s.rake_micro(), false);
    // A change inside a box reaches at once only the size hints of the box and of its parent,
    // those further up at later events; the card is measured at once, so its band is told
    // here and the column of rows in pop_in.
    r.line->updateGeometry();
}

void SettlePanel::add_match_row(const MatchSeat& s, bool first, const QString& nick) {
    const bool champion = first && !s.escaped;
    BoxContainer* row = Nodes::named(seat_line(), QStringLiteral("SeatRow"));
    Label* face = avatar();
    face->set_text(AvatarText::of(nick));
    set_avatar_seat(face, s.seat);
    row->add(face);
    if (champion) row->add(crown());
    auto* name = text(nick, Palette::FONT_BOLD, 15, champion ? Palette::GOLD : Palette::IVORY,
                      QStringLiteral("Nick"));
    name->setMinimumSize(120, 24);
    row->add(name);
    if (s.escaped) {
        auto* pill = text(QStringLiteral("逃跑"), Palette::FONT_BOLD, 11, Palette::IVORY,
                          QStringLiteral("EscapePill"));
        StyleBox box = UIStyle::flat(Palette::RED, 999);
        box.margins = QMarginsF(8, 1, 8, 2);
        pill->add_style_override(ThemeKey::NORMAL, box);
        row->add(pill, 0, Qt::AlignVCenter);
    }
    auto* total = wide(text({}, Palette::FONT_NUM, 20, sign_color(s.total, Palette::IVORY),
                            QStringLiteral("Total")));
    total->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    roll(total, s.total, [](qint64 v) { return QString::number(v); });
    row->add(total, 1);
    if (s.delta_micro != 0 || s.rake_micro != 0) {
        BoxContainer* money = money_column();
        fill_money(money, s.delta_micro, s.rake_micro, s.escaped);
        row->add(money);
    }
    if (s.balance_after_micro) {
        auto* balance = Nodes::named(
            new Label(QStringLiteral("余额 %1").arg(Money::fmt(*s.balance_after_micro))),
            QStringLiteral("Balance"));
        balance->set_variant(Variant::SUBTLE_LABEL);
        balance->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
        balance->setMinimumSize(130, 24);
        row->add(balance);
    }
    _rows->add(row);
}

SettlePanel::HandRow SettlePanel::new_hand_row() {
    HandRow h;
    h.row = Nodes::named(new BoxContainer(Qt::Horizontal), QStringLiteral("HandRow"));
    h.row->set_spacing(2);
    h.nick = text({}, Palette::FONT_BODY, 12, Palette::IVORY_DIM, QStringLiteral("HandNick"));
    h.row->add(h.nick, 0, Qt::AlignVCenter);
    return h;
}

// The row's tiles are used again in their order; what is missing is made and what is left
// over goes. A meld stands apart by the spacing before its first tile.
void SettlePanel::fill_hand_row(HandRow& h, const mahjong::SeatHand& hand, const QString& nick,
                                const QList<mahjong::Meld>* melds, int laizi) {
    if (h.nick_text != nick) {
        clip_to(h.nick, nick, {96, 30});
        h.nick_text = nick;
    }
    QList<int> codes(hand.tiles().begin(), hand.tiles().end());
    QList<int> meld_starts;  // indexes in codes
    if (melds) {
        for (const mahjong::Meld& m : *melds) {
            meld_starts << int(codes.size());
            codes.append(QList<int>(m.tiles().begin(), m.tiles().end()));
        }
    }
    QGraphicsLinearLayout* line = h.row->box_layout();
    const qreal spacing = line->spacing();
    bool reshaped = false;
    for (int k = 0; k < codes.size(); ++k) {
        const int at = k + 1;  // past the nickname
        TileView* t = nullptr;
        if (at < line->count()) {
            t = static_cast<TileView*>(line->itemAt(at));
        } else {
            t = new TileView(0, u"river");
            // Pictures only: the card takes the presses.
            t->set_mouse_filter(MouseFilter::IGNORE);
            t->setAcceptedMouseButtons(Qt::NoButton);
            t->setAcceptHoverEvents(false);
            h.row->add(t);
            reshaped = true;
        }
        const int code = codes[k];
        t->set_code(code);
        t->set_face_up(code > 0);
        t->set_is_laizi(laizi > 0 && code == laizi);
        // Melds without tiles still leave their space.
        const qreal after = spacing + (MELD_GAP + spacing) * meld_starts.count(k + 1);
        if (line->itemSpacing(at) != after) {
            line->setItemSpacing(at, after);
            reshaped = true;
        }
    }
    while (line->count() > codes.size() + 1) {
        drop_part(line, static_cast<QGraphicsWidget*>(line->itemAt(line->count() - 1)));
        reshaped = true;
    }
    // As a seat row's; new codes alone leave the row's size as it was.
    if (reshaped) h.row->updateGeometry();
}

bool SettlePanel::showing_round() const {
    return isVisible() && _continue->isVisibleTo(this);
}

void SettlePanel::set_continue_text(const QString& text) {
    _continue->set_text(text);
}

std::array<QAbstractAnimation*, 3> SettlePanel::pop_tweens() const {
    return {_dim_in.data(), _rise.data(), _fade_in.data()};
}

void SettlePanel::dismiss() {
    for (QAbstractAnimation* t : pop_tweens()) Tween::finish(t);
    hide();
}

void SettlePanel::pop_in() {
    // The new rows join the card when they are complete: built outside the scene, every
    // part is added to it once instead of moving the card's layout at each part.
    join_card();
    for (QAbstractAnimation* t : pop_tweens()) Tween::stop(t);
    fit();
    _backdrop->setOpacity(0);
    _card->setOpacity(0);
    _card->setY(_card_y + RISE);
    _dim_in = Tween::fade(_backdrop, 1.0, Motion::SETTLE_DIM);
    // By whole device pixels from the card's place, so that its labels, boxes and tiles keep
    // the pictures they show at rest instead of having them drawn anew at each sub-pixel step.
    // The place is read at every step: a card placed anew meanwhile rises to its new place.
    _rise = Tween::value(_card, RISE, 0.0, Motion::SETTLE_RISE, [this](const QVariant& v) {
        _card->setY(_card_y + DevicePixels::whole_pixels(_card, QPointF(0, v.toReal())).y());
    });
    _fade_in = Tween::fade(_card, 1.0, Motion::SETTLE_FADE);
}

void SettlePanel::join_card() {
    auto* column = static_cast<QGraphicsLinearLayout*>(_card->layout());
    if (_rows->parentLayoutItem() != column) {
        column->insertItem(2, _rows);
        column->insertItem(3, _hands);
    } else {
        for (BoxContainer* box : {_rows, _hands}) {
            box->box_layout()->invalidate();
            box->updateGeometry();
        }
    }
}

void SettlePanel::fit() {
    const qreal h = std::max<qreal>(
        1, _card->effectiveSizeHint(Qt::PreferredSize, QSizeF(CARD_WIDTH, -1)).height());
    _card->resize(CARD_WIDTH, h);
    place_card();
}

void SettlePanel::place_card() {
    const QSizeF s = _card->size();
    _placed = s;
    const qreal room = size().height() - 2 * FIT_MARGIN;
    _card->set_pivot(QPointF(s.width() / 2, s.height() / 2));
    _card->setScale(s.height() > room && room > 0 ? room / s.height() : 1.0);
    _card_y = (size().height() - s.height()) / 2;
    _card->setX((size().width() - s.width()) / 2);
    // A rise under way goes on to the new place; otherwise the card stands there now.
    if (!_rise || _rise->state() != QAbstractAnimation::Running) _card->setY(_card_y);
}

void SettlePanel::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    place_card();
}

void SettlePanel::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
}

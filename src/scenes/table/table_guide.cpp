/*
 * Drives a short walkthrough laid over the table: a dimmed layer with one lit window, a card with
 * text and buttons, and sample badges on the third step. The setup call must come first, since it
 * stores the board, picks the phone or desktop steps, builds the card and shows step one. Each
 * step change sets the texts and then places the card, which also maps the step's board rectangle
 * into the focus that painting and the badges read. A resize repeats only the placing. Both
 * buttons end in the same finish path, which records completion, signals and fades out.
 */
#include "scenes/table/table_guide.h"

#include "core/user_files.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/views/claim_badge.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/fx.h"
#include "ui/input/phone_text.h"
#include "ui/overlay/ui.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QAbstractAnimation>
#include <QGraphicsLinearLayout>
#include <QPainter>

#include <algorithm>

namespace {

const QColor SKIP_BG{0x2a, 0x4a, 0x3d};

// One outline round the focus: how thick, how opaque, how round, and how far outside it.
struct Ring {
    int width;
    double alpha;
    int radius;
    qreal reach;
};
// Each radius is the reach plus 10 (4 gives 14, 8 gives 18, 12 gives 22), so the corners stay
// concentric. Opacity falls with distance, which reads as a glow.
constexpr Ring RINGS[] = {{3, 1.0, 14, 4}, {4, 0.35, 18, 8}, {4, 0.15, 22, 12}};

// Where the demo's badges stand, at a focus 146 high.
constexpr qreal DEMO_HEIGHT = 146;
constexpr qreal DEMO_RIGHT_PAD = 14;
constexpr qreal DEMO_GAP = 22;
// The pass badge waits this long while the pong badge starts at 0, so the left one pops first.
constexpr double POP_DELAY_PASS = 0.08;
constexpr double PONG_FACTOR = 1.15;

// What the automation flags look like: the flag alone, or with a value after "=".
bool has_flag(const QStringList& args, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& a : args) {
        if (a == name) return true;
        // The first argument of the form name=value decides: "--show-guide=1" gives true, while a
        // bare "--show-guide=" gives false at once, even if a later argument would match. A longer
        // name such as "--show-guides" matches neither test.
        if (a.startsWith(prefix)) return a.size() > prefix.size();
    }
    return false;
}

Button* card_button(const QString& text, const QString& name, const QColor& bg, const QColor& ink,
                    int side_margin, int font_size) {
    auto* b = Nodes::named(new Button(text), name);
    UIStyle::raise_button(b, bg, 999, side_margin, side_margin, 6, 6);
    UIStyle::font(b, Palette::FONT_BOLD, font_size);
    for (const QString& key : {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR,
                               ThemeKey::FONT_PRESSED_COLOR, ThemeKey::FONT_FOCUS_COLOR})
        b->add_color_override(key, ink);
    b->set_focusable(false);
    Fx::press(b);
    return b;
}

// The label comes back without a parent; the caller has to add it to a container.
Label* card_text(const Palette::FontFace& face, int size, const QColor& color,
                 const QString& name) {
    auto* l = Nodes::named(new Label, name);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    return l;
}

}  // namespace

QList<TableGuide::Step> TableGuide::steps(bool phone) {
    const qreal tile_h = TableLayout::hand_tile(phone).height();
    const qreal hand_top = TableLayout::hand_top(phone);
    const qreal left = TableLayout::HAND_LEFT, right = TableLayout::HAND_RIGHT;
    const qreal ops = TableLayout::OPS_RIGHT;
    return {
        {QStringLiteral("① 选牌"),
         QStringLiteral("轮到你出牌时，点一张手牌把它选中，\n"
                        "选中的牌会抬起来、带金边。"),
         QRectF(left, hand_top - 0.3 * tile_h, right - left, 1.3 * tile_h)},
        {QStringLiteral("② 出牌"),
         QStringLiteral("再点右边的「出牌」打出去，点「取消」放下。\n"
                        "双击一张牌、或再点一次选中的牌，也能直接出。\n"
                        "倒计时走完系统会自动替你出。"),
         QRectF(ops - 300, TableLayout::lift_top(phone) - 4 - 72, 310, 80)},
        {QStringLiteral("③ 吃 碰 杠 胡"),
         QStringLiteral("别人打的牌你能吃 / 碰 / 杠 / 胡时，\n"
                        "手牌上方会弹出圆形按钮，点它就行；不要就点「过」。"),
         QRectF(ops - 330, hand_top - 150, 340, 146)},
    };
}

bool TableGuide::done() {
    return UserFiles::setting(DONE_KEY, false).toBool();
}

void TableGuide::mark_done() {
    // A settings file that exists but cannot be read is left alone: the guide may come again,
    // the player's other settings do not get lost.
    if (!UserFiles::set_setting(DONE_KEY, true))
        qWarning("[guide] settings.cfg not written, the guide is not marked done");
}

bool TableGuide::should_show(bool shown_before, int round, bool ended, bool done,
                             const QStringList& user_args) {
    if (shown_before || round <= 0 || ended) return false;
    // The flag outranks both the done setting and the automation flags, but not the checks above
    // it: a second showing, no round yet or an ended round still refuse.
    if (has_flag(user_args, SHOW_FLAG)) return true;
    if (done) return false;
    return std::none_of(user_args.begin(), user_args.end(),
                        [](const QString& a) { return a.startsWith(QLatin1String("--auto-")); });
}

TableGuide::TableGuide(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("TableGuide"));
}

QGraphicsItem* TableGuide::board() const {
    // Null only for a watched board that has been destroyed. A board that is a plain graphics item
    // cannot be watched, so its owner must keep it alive as long as the guide may be placed.
    return _board_watched && !_board_alive ? nullptr : _board;
}

void TableGuide::setup(QGraphicsItem* board) {
    _board = board;
    _board_alive = board ? board->toGraphicsObject() : nullptr;
    // Remembered separately because the pointer is null both for a plain item and for an object
    // that has died.
    _board_watched = _board_alive != nullptr;
    set_fill_parent(true);
    set_mouse_filter(MouseFilter::STOP);
    setFocusPolicy(Qt::NoFocus);
    PhoneText::skip(this);
    UI* ui = UI::find();
    // Without a UI instance the desktop layout is used.
    _phone = ui && ui->is_phone();
    _steps = steps(_phone);
    build_card();
    _step = 0;
    show_step();
    setOpacity(0);
    Tween::fade(this, 1.0, Motion::GUIDE_IN);
}

void TableGuide::build_card() {
    _card = Nodes::named(new PanelContainer(this), QStringLiteral("GuideCard"));
    StyleBox box = UIStyle::panel(Palette::RADIUS_LG);
    box.bg = Colors::at_alpha(Palette::PANEL, 0.98);
    box.set_border(Colors::at_alpha(Palette::GOLD, 0.8), 2);
    box.margins = QMarginsF(22, 22, 22, 22);
    box.shadow_color = Colors::at_alpha(Qt::black, 0.5);
    box.shadow_size = 16;
    _card->add_style_override(ThemeKey::PANEL, box);
    _card->set_spacing(12);

    _title = card_text(Palette::FONT_BOLD, _phone ? 34 : 26, Palette::GOLD,
                       QStringLiteral("GuideTitle"));
    _body = card_text(Palette::FONT_BODY, _phone ? 26 : 19, Palette::IVORY,
                      QStringLiteral("GuideBody"));
    const int button_font = _phone ? 26 : 18;
    _skip = card_button(QStringLiteral("跳过"), QStringLiteral("GuideSkip"), SKIP_BG,
                        Palette::IVORY_DIM, 22, button_font);
    _next = card_button(QStringLiteral("下一步"), QStringLiteral("GuideNext"), Palette::GOLD,
                        Palette::INK, 26, button_font);
    auto* row = Nodes::named(new BoxContainer(Qt::Horizontal), QStringLiteral("GuideButtons"));
    row->set_spacing(12);
    row->add(_skip);
    row->add(_next);

    _card->add(_title, 0, Qt::AlignLeft);
    _card->add(_body, 0, Qt::AlignLeft);
    _card->add(row, 0, Qt::AlignRight);
    connect(_next, &Button::clicked, this, &TableGuide::advance);
    connect(_skip, &Button::clicked, this, &TableGuide::skip);
}

void TableGuide::show_step() {
    const Step& s = _steps[_step];
    const bool last = _step == _steps.size() - 1;
    _title->set_text(s.title);
    _body->set_text(s.body);
    _next->set_text(last ? QStringLiteral("知道了") : QStringLiteral("下一步"));
    // Hiding the button changes the row's minimum width, so this and the texts must be set before
    // the card is measured in place().
    _skip->setVisible(!last);
    if (_demo) {
        UIStyle::drop(_demo);
        _demo = nullptr;
    }
    place();
    // Comes after place(), because the badges are positioned from the focus it computes.
    if (_step == 2) show_demo();
}

void TableGuide::place() {
    // A resize can arrive before setup has filled the steps, when there is no card to move yet.
    if (_steps.isEmpty()) return;
    const QRectF in_board = _steps[_step].focus;
    QGraphicsItem* b = board();
    // With the board gone, the board coordinates are used unmapped.
    const QRectF focus = b ? mapRectFromItem(b, in_board) : in_board;
    if (focus != _focus) {
        _focus = focus;
        update();
    }
    // The row takes its minimum again once the skip button has gone or come back.
    _card->layout()->invalidate();
    const QSizeF s = _card->effectiveSizeHint(Qt::MinimumSize);
    _card->resize(s);
    qreal top = _focus.top() - s.height() - CARD_GAP;
    // The card normally sits above the window: a focus top of 600 and a height of 200 give 600 -
    // 200 - 24 = 376. With a focus top of 200 the result is -24, below the margin, so the card is
    // centred vertically instead.
    if (top < CARD_MARGIN) top = (size().height() - s.height()) / 2;
    // Keeps the upper bound from dropping below the lower one, which std::clamp does not allow. A
    // card too wide for the guide therefore starts at the left margin.
    const qreal max_left = std::max(CARD_MARGIN, size().width() - s.width() - CARD_MARGIN);
    const qreal left = std::clamp(_focus.center().x() - s.width() / 2, CARD_MARGIN, max_left);
    _card->setPos(left, top);
}

void TableGuide::show_demo() {
    _demo = Nodes::named(new Control(this), QStringLiteral("GuideDemo"));
    _demo->set_mouse_filter(MouseFilter::IGNORE);
    _demo->setFlag(ItemHasNoContents);
    _demo->set_fill_parent(true);
    // Keeps the badges beneath the card where they overlap; both must be children of the guide for
    // this to work.
    _demo->stackBefore(_card);
    // Carries the board's scale over to the badges: a focus mapped to 73 high gives 0.5, halving
    // sizes and gaps.
    const qreal k = _focus.height() / DEMO_HEIGHT;
    const qreal base = TableLayout::badge_base(_phone) * k;
    qreal x = _focus.right() - DEMO_RIGHT_PAD * k;
    const struct {
        const char* kind;
        qreal factor;
        double delay;
    } badges[] = {{"pass", 1.0, POP_DELAY_PASS}, {"pong", PONG_FACTOR, 0.0}};
    for (const auto& entry : badges) {
        const QString kind = QString::fromLatin1(entry.kind);
        const qreal d = base * entry.factor;
        // Not interactive from the start: the badge reads it once it enters the scene.
        auto* badge = new ClaimBadge;
        badge->set_interactive(false);
        badge->setup(kind, kind, d);
        badge->setObjectName(QStringLiteral("GuideBadge_") + kind);
        badge->setParentItem(_demo);
        const qreal side = badge->side();
        // Here x is the right edge of a slot d wide, and the badge's own square is centred in it.
        // At scale 1 with a base of 100 and a focus right of 1000, pass fills 886 to 986, then x
        // moves to 864 and pong fills 749 to 864.
        badge->setPos(x - d / 2 - side / 2, _focus.center().y() - side / 2);
        badge->pop_in(entry.delay);
        x -= d + DEMO_GAP * k;
    }
}

void TableGuide::advance() {
    if (_finishing || _steps.isEmpty()) return;
    Sfx::play(QStringLiteral("ui-click"));
    if (_step + 1 >= _steps.size()) {
        finish();
        return;
    }
    ++_step;
    show_step();
}

void TableGuide::skip() {
    if (_finishing) return;
    finish();
}

void TableGuide::finish() {
    // Set before anything else so that presses during the fade, or from a handler of the signal,
    // cannot finish the guide twice.
    _finishing = true;
    mark_done();
    // The guide is still used after this, so a directly connected handler must not delete it.
    Q_EMIT finished();
    QAbstractAnimation* out = Tween::fade(this, 0.0, Motion::GUIDE_OUT);
    connect(out, &QAbstractAnimation::finished, this, [this] { UIStyle::drop(this); });
}

void TableGuide::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // The board is centred in the screen again: the window goes with it.
    place();
}

void TableGuide::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // This must cover whatever draw() reads that can change, which is the size and the focus; a
    // new input left out could leave a stale picture.
    const size_t state = qHashMulti(0, size().width(), size().height(), _focus.x(), _focus.y(),
                                    _focus.width(), _focus.height());
    _cache.paint(painter, rect(), state, [this](QPainter* p) { draw(p); });
}

void TableGuide::draw(QPainter* painter) const {
    const qreal w = size().width(), h = size().height();
    const QRectF f = _focus;
    const QColor dim = Colors::at_alpha(Qt::black, DIM);
    // Four pieces rather than one path with a hole: no seam of anti-aliasing at the window.
    painter->fillRect(QRectF(0, 0, w, f.top()), dim);
    painter->fillRect(QRectF(0, f.bottom(), w, h - f.bottom()), dim);
    // The side pieces span only the window's height, because overlapping the translucent top and
    // bottom strips would darken the corners.
    painter->fillRect(QRectF(0, f.top(), f.left(), f.height()), dim);
    painter->fillRect(QRectF(f.right(), f.top(), w - f.right(), f.height()), dim);
    for (const Ring& r : RINGS) {
        StyleBox ring = StyleBox::flat(Qt::transparent, r.radius, {});
        ring.draw_center = false;
        ring.set_border(Colors::at_alpha(Palette::TURN_GLOW, r.alpha), r.width);
        ring.anti_aliased = true;
        ring.paint(painter, f.adjusted(-r.reach, -r.reach, r.reach, r.reach));
    }
}

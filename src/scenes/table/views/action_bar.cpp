/*
 * Turns a list of allowed actions into a row of round badges and reports the player's pick through
 * the chosen signal. set_actions groups the actions into options by kind, builds one badge a kind
 * and lays the row out from its right end. A badge press goes to choose, which emits at once for a
 * single option or opens a chooser with one cell an option. Badges and chooser both read _options,
 * so clear empties it together with them, and lay_out moves an open chooser along with its badge.
 */
#include "scenes/table/views/action_bar.h"

#include "core/clock.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/views/claim_badge.h"
#include "stage/button.h"
#include "stage/paint_cache.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace {

const QString MELD_PRESET = QStringLiteral("meld");
const QString CHOOSER_NAME = QStringLiteral("Chooser");

// The panel under the chooser's cells, painted from its cached picture.
class ChooserPanel : public Control {
public:
    explicit ChooserPanel(QGraphicsItem* parent) : Control(parent) {
        _box = UIStyle::flat(Colors::at_alpha(Palette::PANEL, 0.97), Palette::RADIUS,
                             Colors::at_alpha(Palette::GOLD, 0.8), 2);
        // The same margin that open_chooser leaves around and between the cells, so box and layout
        // must change together.
        _box.margins = QMarginsF(ActionBar::CHOOSER_MARGIN, ActionBar::CHOOSER_MARGIN,
                                 ActionBar::CHOOSER_MARGIN, ActionBar::CHOOSER_MARGIN);
        _box.shadow_color = Colors::at_alpha(Qt::black, 0.45);
        _box.shadow_size = 12;
    }

    // Grown by what the box paints outside its rect, such as the shadow; Qt expects an item to
    // paint within its bounding rect, and a smaller one would leave traces.
    [[nodiscard]] QRectF boundingRect() const override { return rect().marginsAdded(_box.paint_overhang()); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QColor tint = effective_tint();
        // Size and tint are what can change the picture after construction, as _box is fixed by
        // then. Anything new that alters the look has to enter this hash, or the cached picture
        // stays stale.
        const size_t state = qHashMulti(0, size().width(), size().height(), quint64(tint.rgba64()));
        _cache.paint(painter, boundingRect(), state, [this, &tint](QPainter* p) { _box.paint(p, rect(), tint); });
    }

    [[nodiscard]] const StyleBox& box() const { return _box; }

private:
    StyleBox _box;
    PaintCache _cache;
};

// Both looks share corner radius, border width and margins, so a cell does not shift when it
// lights up.
StyleBox cell_box(bool lit) {
    StyleBox box = lit ? UIStyle::flat(Colors::at_alpha(Palette::GOLD, 0.22), 10, Palette::GOLD, 1)
                       : UIStyle::flat(Colors::at_alpha(Qt::white, 0.06), 10, Colors::at_alpha(Palette::GOLD, 0.35), 1);
    const qreal m = ActionBar::CELL_MARGIN;
    box.margins = QMarginsF(m, m, m, m);
    return box;
}

// A pass with nothing to decline needs no row. set_actions and kinds_of both ask here, so what
// they show and announce agrees; an empty list gives false.
bool is_lone_pass(const QList<mahjong::AllowedAction>& allowed) {
    return allowed.size() == 1 && allowed.first().action() == mahjong::ACTION_PASS;
}

// Inverse of action_of. An action without a badge yields an empty string, which options_of skips
// and which matches no entry of ORDER.
QString kind_of(mahjong::ActionType action) {
    switch (action) {
        case mahjong::ACTION_CHOW: return QStringLiteral("chow");
        case mahjong::ACTION_PONG: return QStringLiteral("pong");
        case mahjong::ACTION_KONG: return QStringLiteral("kong");
        case mahjong::ACTION_WIN: return QStringLiteral("hu");
        case mahjong::ACTION_PASS: return QStringLiteral("pass");
        default: return {};
    }
}

QList<int> four_of(int code) { return {code, code, code, code}; }

}  // namespace

// ItemHasNoContents tells Qt that the bar itself paints nothing; its badges and chooser are still
// drawn as children.
ActionBar::ActionBar(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("ActionBar"));
    set_mouse_filter(MouseFilter::PASS);
    setFlag(ItemHasNoContents);
    resize(1280, 720);
}

// A kind that is not in the table gives ACTION_NONE.
int ActionBar::action_of(const QString& kind) {
    static const QHash<QString, int> actions{
        {QStringLiteral("chow"), mahjong::ACTION_CHOW}, {QStringLiteral("pong"), mahjong::ACTION_PONG},
        {QStringLiteral("kong"), mahjong::ACTION_KONG}, {QStringLiteral("hu"), mahjong::ACTION_WIN},
        {QStringLiteral("pass"), mahjong::ACTION_PASS}};
    return actions.value(kind, mahjong::ACTION_NONE);
}

// Entries of one kind gather in one list: two chow entries become two options under "chow", and
// that count later decides whether a press needs the chooser.
QHash<QString, QList<ActionBar::Option>> ActionBar::options_of(const QList<mahjong::AllowedAction>& allowed,
                                                               bool my_turn, int claim_tile) {
    QHash<QString, QList<Option>> out;
    for (const mahjong::AllowedAction& entry : allowed) {
        const QString kind = kind_of(entry.action());
        if (kind.isEmpty()) continue;
        const QList<int> tiles(entry.tiles().begin(), entry.tiles().end());
        // Falls back to 0 when the entry carries no tiles.
        const int first = tiles.value(0, 0);
        QList<Option>& options = out[kind];
        switch (entry.action()) {
            case mahjong::ACTION_CHOW: {
                // The entry's first two tiles are what gets sent, while the picture adds the
                // claimed tile and sorts the three. Tiles 3 and 5 with claim tile 4 send {3, 5},
                // show 3 4 5 and frame the 4; the option's own tile stays 0.
                Option o;
                o.tiles = tiles.mid(0, 2);
                o.show = o.tiles;
                if (claim_tile > 0) o.show.append(claim_tile);
                std::sort(o.show.begin(), o.show.end());
                o.claim = claim_tile;
                options.append(o);
                break;
            }
            case mahjong::ACTION_KONG:
                // On the player's own turn each listed tile is a kong of its own: {7, 12} makes
                // two options. Otherwise the list stands for one kong, so {7, 7, 7} on another's
                // turn makes a single option with tile 7.
                if (my_turn && tiles.size() > 1) {
                    for (int t : tiles) options.append(Option{t, {}, four_of(t), 0});
                } else {
                    options.append(Option{first, {}, four_of(first), 0});
                }
                break;
            case mahjong::ACTION_PASS:
                // A blank option still counts as one, so the pass badge is built and its press
                // sends tile 0 and no tiles.
                options.append(Option{});
                break;
            default:  // pong and win
                options.append(Option{first, {}, {}, 0});
                break;
        }
    }
    return out;
}

// Tells the row without building it, so that its space can be worked out with row_size. The break
// lists a kind once, however many entries it has.
QStringList ActionBar::kinds_of(const QList<mahjong::AllowedAction>& allowed) {
    if (is_lone_pass(allowed)) return {};
    QStringList kinds;
    for (const QString& kind : ORDER)
        for (const mahjong::AllowedAction& entry : allowed)
            if (kind_of(entry.action()) == kind) {
                kinds << kind;
                break;
            }
    return kinds;
}

// Up to two badges stand 30% of the largest diameter apart, three or more 15%.
qreal ActionBar::gap_of(int n, qreal largest) { return largest * (n <= 2 ? 0.3 : 0.15); }

// Width is the diameters plus the gaps, height the largest diameter. With base 100, pong and pass
// take 115 + 100 + 0.3 * 115 = 249.5 by 115; no kinds give 0 by 0.
QSizeF ActionBar::row_size(const QStringList& kinds, qreal base) {
    qreal sum = 0, largest = 0;
    for (const QString& kind : kinds) {
        const qreal d = base * SIZE.value(kind, 1.0);
        sum += d;
        largest = std::max(largest, d);
    }
    const int n = int(kinds.size());
    return {sum + gap_of(n, largest) * std::max(n - 1, 0), largest};
}

ClaimBadge* ActionBar::badge(const QString& kind) const {
    for (ClaimBadge* b : _badges)
        if (b->kind() == kind) return b;
    return nullptr;
}

QList<Button*> ActionBar::chooser_cells() const {
    QList<Button*> cells;
    if (!_chooser) return cells;
    for (QGraphicsItem* child : _chooser->childItems())
        if (auto* b = qgraphicsitem_cast<Button*>(child)) cells << b;
    return cells;
}

void ActionBar::set_actions(const QList<mahjong::AllowedAction>& allowed, bool my_turn, int claim_tile) {
    // The signature covers what the row is built from: turn, claim tile, rounded base and the
    // serialized entries, each with its length in front so that neighbours cannot run together. A
    // set_base change takes effect here, on the next call, if it alters the rounded value; 106.0
    // to 106.3 rebuilds nothing.
    QByteArray signature = QByteArray::number(int(my_turn)) + ',' + QByteArray::number(claim_tile) + ',' +
                           QByteArray::number(qint64(std::lround(_base)));
    for (const mahjong::AllowedAction& entry : allowed) {
        const std::string bytes = entry.SerializeAsString();
        signature += ',' + QByteArray::number(qsizetype(bytes.size())) + ':' +
                     QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    // Keeps the standing badges and an open chooser through repeated renders, without a second
    // pop-in.
    if (signature == _signature && has_badges()) return;
    clear();
    // Stored after clear, which wipes it.
    _signature = signature;
    if (is_lone_pass(allowed)) return;

    _options = options_of(allowed, my_turn, claim_tile);
    QStringList kinds;
    for (const QString& kind : ORDER) {
        if (_options.value(kind).isEmpty()) continue;
        // A win on the player's own turn changes the badge's look alone; its kind stays "hu",
        // which choose and action_of look up.
        const bool zimo = kind == QLatin1String("hu") && my_turn;
        auto* b = new ClaimBadge(this);
        b->setup(kind, zimo ? QStringLiteral("zimo") : kind, _base * SIZE.value(kind));
        b->setObjectName(QStringLiteral("Badge_") + kind);
        connect(b, &ClaimBadge::pressed, this, [this, kind] { choose(kind); });
        _badges << b;
        kinds << kind;
    }
    lay_out();
    // Runs after lay_out, so that the badges appear in their final places, starting at 0, 0.05,
    // 0.10 seconds and so on from the left.
    for (int i = 0; i < _badges.size(); ++i) _badges.at(i)->pop_in(STAGGER * i);
    if (!kinds.isEmpty()) Q_EMIT offered(kinds);
}

// With _options emptied too, a press that still reaches choose finds no option and emits nothing.
void ActionBar::clear() {
    close_chooser();
    for (ClaimBadge* b : std::as_const(_badges)) UIStyle::drop(b);
    _badges.clear();
    _options.clear();
    _signature.clear();
}

void ActionBar::place(qreal right, qreal bottom) {
    // Moves below a hundredth of a unit are ignored, so placing the bar again at the same spot
    // costs no layout.
    if (std::abs(right - _right_x) < 0.01 && std::abs(bottom - _bottom_y) < 0.01) return;
    _right_x = right;
    _bottom_y = bottom;
    lay_out();
}

// Walks from the last badge to the first, with centres on one line half the largest diameter above
// the bottom. At right 1220 and bottom 564, a pong of 115 and a pass of 100 are centred at y
// 506.5, the pass at x 1170 and the pong at 1028.
void ActionBar::lay_out() {
    if (_badges.isEmpty()) return;
    qreal big = 0;
    for (const ClaimBadge* b : std::as_const(_badges)) big = std::max(big, b->diameter());
    const qreal gap = gap_of(int(_badges.size()), big);
    const qreal cy = _bottom_y - big / 2;
    qreal x = _right_x;
    for (auto it = _badges.crbegin(); it != _badges.crend(); ++it) {
        ClaimBadge* b = *it;
        const qreal d = b->diameter();
        const QPointF centre(x - d / 2, cy);
        // The item's side can differ from the circle's diameter, so it is positioned by its centre
        // while the spacing counts circles.
        b->setPos(centre - QPointF(b->side() / 2, b->side() / 2));
        x -= d + gap;
    }
    place_chooser();
}

void ActionBar::choose(const QString& kind) {
    // A local copy: the slot on chosen may clear the bar, and the emitted tiles must outlive that.
    const QList<Option> options = _options.value(kind);
    if (options.isEmpty()) return;
    if (options.size() == 1) {
        close_chooser();
        const Option& o = options.first();
        Q_EMIT chosen(action_of(kind), o.tile, o.tiles);
        return;
    }
    // A second press on the same badge closes its chooser. This has to be tested before
    // close_chooser, which forgets the kind.
    if (_chooser && _chooser_kind == kind) {
        close_chooser();
        return;
    }
    close_chooser();
    open_chooser(kind);
}

// Builds one cell without a parent; open_chooser adopts and places it. The option is captured by
// value in the click handler, so it does not depend on _options staying as it is.
Button* ActionBar::make_cell(const QString& kind, const Option& option) {
    auto* cell = new Button;
    cell->set_focusable(false);
    for (const QString& state : {ThemeKey::NORMAL, ThemeKey::DISABLED, ThemeKey::FOCUS})
        cell->add_style_override(state, cell_box(false));
    for (const QString& state : {ThemeKey::HOVER, ThemeKey::PRESSED, ThemeKey::HOVER_PRESSED})
        cell->add_style_override(state, cell_box(true));
    Fx::press(cell);

    const QSize tile = TileView::preset(MELD_PRESET).size;
    const int n = int(option.show.size());
    bool framed = false;
    for (int i = 0; i < n; ++i) {
        const int code = option.show.at(i);
        auto* t = new TileView(code, MELD_PRESET, cell);
        // Lets the click reach the cell under the tile.
        t->set_mouse_filter(MouseFilter::IGNORE);
        t->setPos(CELL_MARGIN + i * (tile.width() + TILE_GAP), CELL_MARGIN);
        // Frames the first match alone, even if the claimed code appears twice in the picture.
        if (!framed && option.claim > 0 && code == option.claim) {
            t->set_highlight(true);
            framed = true;
        }
    }
    // Three tiles of width w need 3w + 2 * 2 + 2 * 6 = 3w + 16.
    const QSizeF min(n * tile.width() + std::max(n - 1, 0) * TILE_GAP + 2 * CELL_MARGIN,
                     tile.height() + 2 * CELL_MARGIN);
    cell->setMinimumSize(min);
    cell->resize(min);

    QPointer<ActionBar> self(this);
    connect(cell, &Button::clicked, this, [this, self, kind, option] {
        Q_EMIT chosen(action_of(kind), option.tile, option.tiles);
        // The cell that was pressed is still handling its click: the chooser goes once the frame is over.
        QPointer<Control> shown(_chooser);
        // By the time this runs, the bar may be gone or another chooser open; both are checked, so
        // a newer chooser stays up.
        Clock::instance().defer([self, shown] {
            if (self && shown && self->_chooser == shown) self->close_chooser();
        });
    });
    return cell;
}

// x starts at one margin and gains a cell and a margin each turn, so it ends as the full width:
// two cells 100 wide give 10 + 110 + 110 = 230.
void ActionBar::open_chooser(const QString& kind) {
    auto* panel = new ChooserPanel(this);
    panel->setObjectName(CHOOSER_NAME);
    qreal x = CHOOSER_MARGIN, h = 0;
    for (const Option& option : _options.value(kind)) {
        Button* cell = make_cell(kind, option);
        cell->setParentItem(panel);
        cell->setPos(x, CHOOSER_MARGIN);
        x += cell->size().width() + CHOOSER_MARGIN;
        h = std::max(h, cell->size().height());
    }
    const QSizeF size(x, h + 2 * CHOOSER_MARGIN);
    panel->setMinimumSize(size);
    panel->resize(size);
    // Set before place_chooser, which reads both to find the panel and its badge.
    _chooser = panel;
    _chooser_kind = kind;
    place_chooser();

    // Pivot at the middle, so the panel grows from its centre and its placed position holds at
    // full scale.
    panel->set_pivot(QPointF(size.width() / 2, size.height() / 2));
    panel->setScale(CHOOSER_FROM);
    panel->setOpacity(0);
    Tween::property(panel, "scale", 1.0, Motion::CHOOSER_GROW);
    Tween::fade(panel, 1.0, Motion::CHOOSER_FADE);
}

void ActionBar::close_chooser() {
    if (_chooser) UIStyle::drop(_chooser);
    // Forgotten at once, so chooser() reports none from here on, whatever drop does with the item.
    _chooser = nullptr;
    _chooser_kind.clear();
}

void ActionBar::place_chooser() {
    if (!_chooser) return;
    const ClaimBadge* anchor = badge(_chooser_kind);
    if (!anchor) return;
    const QSizeF size = _chooser->minimumSize();
    _chooser->resize(size);
    const QPointF centre = anchor->pos() + QPointF(anchor->side() / 2, anchor->side() / 2);
    // Centred over the badge, then held within the row's limits. A panel 300 wide over a badge at
    // x 1170 would start at 1020, but with the right end at 1220 it is held to 1220 + 40 - 300 =
    // 960. The inner max keeps the upper bound from falling below the lower, which std::clamp
    // forbids; a panel too wide for the space starts at the left edge.
    const qreal x = std::clamp(centre.x() - size.width() / 2, CHOOSER_EDGE,
                               std::max(CHOOSER_EDGE, _right_x + CHOOSER_OVERHANG - size.width()));
    const qreal y = centre.y() - anchor->diameter() / 2 - CHOOSER_LIFT - size.height();
    _chooser->setPos(x, y);
}

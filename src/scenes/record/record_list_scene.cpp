/*
 * Shows the player's match history as a scrolling list under a card of totals, loaded page by
 * page. The constructor builds the tree and then starts it, which asks for the first page;
 * scrolling near the end asks for the next one from the cursor that the last page left. Each item
 * becomes a RecordCard, and a press on it stores the match's key in the session cache and changes
 * to the replay scene. Replies arrive in coroutines that may outlive the scene, so they check for
 * it after each wait. A change of orientation replaces the cards in place without a new request.
 */
#include "scenes/record/record_list_scene.h"

#include "core/autopilot.h"
#include "core/clock.h"
#include "core/match_text.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/record/record_card.h"
#include "scenes/record/record_empty.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/input/safe_area.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsScene>
#include <QtDebug>

using namespace mahjong;
using Nodes::named;

namespace {

void soft_shadow(Label* l) {
    l->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(HallPalette::TEXT, 0.3));
    l->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    l->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 2);
}

// One figure over its caption, for the row in build_stats.
BoxContainer* stat_cell(const QString& value, const QString& key) {
    auto* cell = named(new BoxContainer(Qt::Vertical), QStringLiteral("Stat"));
    cell->set_spacing(2);
    auto* number = named(new Label(value), QStringLiteral("StatValue"));
    UIStyle::font(number, Palette::FONT_NUM, 30);
    UIStyle::font_color(number, HallPalette::ORANGE_DARK);
    number->set_alignment(Qt::AlignCenter);
    cell->add(number, 0, Qt::AlignHCenter);
    auto* name = named(new Label(key), QStringLiteral("StatKey"));
    name->set_variant(Variant::SUBTLE_LABEL);
    name->set_alignment(Qt::AlignCenter);
    cell->add(name, 0, Qt::AlignHCenter);
    Nodes::keep_width(cell->box_layout());
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cell->setMaximumWidth(QWIDGETSIZE_MAX);
    // Equal thirds, whatever their texts ask for.
    cell->setPreferredWidth(1);
    return cell;
}

}  // namespace

// build must come before start, which connects and styles the widgets that build creates.
RecordListScene::RecordListScene(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::hall());
    set_fill_parent(true);
    build();
    start();
}

RecordListScene::~RecordListScene() = default;

// The backdrop is created first, so siblings of the same z value stack above it. The head keeps
// its height and _box takes the rest, in which the list scrolls below the totals.
void RecordListScene::build() {
    new HallBackdrop(this);
    _margin = named(new BoxContainer(Qt::Vertical, this), QStringLiteral("Margin"));
    Nodes::fill_parent(_margin);
    _margin->set_spacing(14);

    auto* head = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Head"));
    head->set_spacing(14);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _back = named(new Button(QStringLiteral("←")), QStringLiteral("Back"));
    head->add(_back, 0, Qt::AlignVCenter);
    _title = named(new Label(QStringLiteral("我的战绩")), QStringLiteral("Title"));
    UIStyle::font(_title, Palette::FONT_TITLE, 28);
    UIStyle::font_color(_title, Qt::white);
    soft_shadow(_title);
    head->add(_title, 0, Qt::AlignVCenter);
    head->add_stretch();
    _margin->add(head, 0, Qt::Alignment());

    _box = named(new BoxContainer(Qt::Vertical), QStringLiteral("Box"));
    _box->set_spacing(14);
    _box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _margin->add(_box, 1, Qt::Alignment());

    _box->add(build_stats(), 0, Qt::Alignment());
    _scroll = named(new ScrollBox, QStringLiteral("RecordScroll"));
    _scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _list = _scroll->content();
    _list->setObjectName(QStringLiteral("RecordListBox"));
    _list->set_spacing(10);
    _list->set_margins(0, 4, 12, 12);
    _box->add(_scroll, 1, Qt::Alignment());
}

// Reads the session's totals once; the card doesn't follow later changes of them. Each cell has
// the same stretch, which together with the equal preferred widths from stat_cell gives the equal
// thirds.
PanelContainer* RecordListScene::build_stats() {
    const Session& s = Session::instance();
    auto* card = named(new PanelContainer, QStringLiteral("StatsCard"));
    card->set_variant(Variant::CARD);
    auto* row = new BoxContainer(Qt::Horizontal);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->setMaximumWidth(QWIDGETSIZE_MAX);
    row->add(stat_cell(QString::number(s.total_matches), QStringLiteral("总场数")), 1);
    row->add(stat_cell(QString::number(s.total_wins), QStringLiteral("胜场")), 1);
    row->add(stat_cell(MatchText::win_rate(s.total_matches, s.total_wins), QStringLiteral("胜率")), 1);
    card->add(row, 1);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    card->setMaximumWidth(QWIDGETSIZE_MAX);
    return card;
}

void RecordListScene::start() {
    Fx::fade_in(this);
    SafeArea::apply(_margin);
    Fx::press(_back);
    UIStyle::hall_back_button(_back);
    _back->set_focusable(false);
    connect(_back, &Button::clicked, this, [] { SceneFade::change(UI::instance().host(), HALL_PATH); });
    connect(_scroll, &ScrollBox::scrolled, this, &RecordListScene::on_scrolled);
    // Must be set before the first page is asked for, as add_card builds its cards for this
    // orientation. If the answer changes once the scene is on a stage, on_resized rebuilds them.
    _built_portrait = portrait();
    load_page(0, QString());
}

// Asks for the matches before the given position and appends them; 0 with an empty key means the
// first page. The key is taken by value because the coroutine outlives the call, and _cursor_ref,
// which on_scrolled passes in, changes while the reply is worked through.
QCoro::Task<> RecordListScene::load_page(qint64 before_ms, QString before_ref) {
    // One request at a time, and none past the last page. The first page isn't held back by _more,
    // so it can be asked for again after a failure.
    if (_loading || (before_ms > 0 && !_more)) co_return;
    // The scene can be deleted while the reply is awaited. The pointer then turns null, and it has
    // to be tested before any member is touched.
    QPointer<RecordListScene> self(this);
    _loading = true;
    Net& net = Net::instance();
    MessagePtr msg = net.new_message(Cmd::MATCH_LIST_REQ);
    auto* req = static_cast<ReqMatchList*>(msg.get());
    req->set_limit(PAGE_LIMIT);
    req->set_before_finished_at_ms(before_ms);
    req->set_before_ref_key(before_ref.toStdString());
    auto asking = net.request(Cmd::MATCH_LIST_REQ, msg.get());
    auto resp = message_cast<RespMatchList>(co_await std::move(asking));
    if (!self || !is_shown()) co_return;
    _loading = false;
    const bool first = before_ms == 0 && before_ref.isEmpty();
    // A null reply and a reply with an error code both end here. A failed later page leaves cards,
    // cursor and _more alone, so the next scroll near the end asks for the same page again.
    if (!resp || resp->ret() != SUCCESS) {
        if (first && _list->box_layout()->count() == 0) {
            show_empty(resp ? QStringLiteral("战绩拉取失败：%1").arg(RetText::of(resp->ret()))
                            : QStringLiteral("战绩拉取失败，稍后再试"),
                       QStringLiteral("检查一下网络，返回再进一次"));
            Autopilot::arm(this, QStringLiteral("record-list"), 0.6);
        }
        co_return;
    }
    // A full page counts as a sign of more, so the request after it may come back with no items. A
    // shorter page ends the paging.
    _more = resp->items_size() >= PAGE_LIMIT;
    if (first) {
        // Clears a failure block left by an earlier try. This has to come before show_empty and
        // add_card, which fill the same list.
        UIStyle::clear_children(_list);
        if (resp->items_size() == 0)
            show_empty(QStringLiteral("还没有打完的对局"), QStringLiteral("打完一整场，战绩和回放就会出现在这里"));
    }
    for (const MatchSummary& item : resp->items()) {
        // The cursor moves along with each card and ends on the last item of the page, which is
        // where the next request continues.
        add_card(item);
        _cursor_ms = item.finished_at_ms();
        _cursor_ref = QString::fromStdString(item.ref_key());
    }
    if (!_more && !cards().isEmpty() && resp->items_size() > 0) add_end_line();
    qInfo().noquote() << QStringLiteral("[record] list before=%1 got=%2").arg(before_ms).arg(resp->items_size());
    if (!first) co_return;
    Autopilot::arm(this, QStringLiteral("record-list"), 1.2);
    if (resp->items_size() > 0) auto_replay();
}

// Opens the first match by itself when the --auto-replay switch is given. The flag is set before
// the wait, so a second call during the sleep returns at once.
QCoro::Task<> RecordListScene::auto_replay() {
    if (_auto_started || !Autopilot::has(QStringLiteral("--auto-replay"))) co_return;
    _auto_started = true;
    QPointer<RecordListScene> self(this);
    co_await Clock::instance().sleep(qint64(AUTO_REPLAY_SEC * 1000));
    if (!self || !is_shown()) co_return;
    // The cards are looked up after the sleep, since a change of orientation meanwhile would have
    // replaced them.
    const QList<RecordCard*> all = cards();
    if (!all.isEmpty()) open_replay(QString::fromStdString(all.first()->summary().ref_key()));
}

// The scene change takes just a host and a path, so the key travels through the session cache and
// has to be stored first.
void RecordListScene::open_replay(const QString& ref_key) {
    Session::instance().cache.set_replay_ref(ref_key);
    SceneFade::change(UI::instance().host(), REPLAY_PATH);
}

void RecordListScene::add_card(const MatchSummary& summary) {
    const Session& s = Session::instance();
    auto* card = new RecordCard(summary, s.user_id, s.cache.game_names(), _built_portrait);
    connect(card, &RecordCard::chosen, this, &RecordListScene::open_replay);
    _list->add(card, 0, Qt::Alignment());
}

void RecordListScene::show_empty(const QString& title, const QString& sub) {
    _list->add(new RecordEmpty(title, sub), 0, Qt::Alignment());
}

void RecordListScene::add_end_line() {
    auto* line = named(new Label(END_TEXT), QStringLiteral("EndLine"));
    UIStyle::font(line, Palette::FONT_BODY, 13);
    UIStyle::font_color(line, Colors::at_alpha(Qt::white, 0.8));
    line->set_alignment(Qt::AlignCenter);
    line->setMinimumHeight(40);
    line->setMaximumHeight(40);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _list->add(line, 0, Qt::Alignment());
}

void RecordListScene::on_scrolled(qreal y) {
    // The box also reports its position when its content is laid out anew; only a movement
    // asks for more.
    if (y == _last_scroll) return;
    _last_scroll = y;
    // Several movements near the end can get here while a page is on its way; load_page turns them
    // down through _loading.
    if (y >= _scroll->max_scroll() - PAGE_EDGE) load_page(_cursor_ms, _cursor_ref);
}

// Rebuilds the cards when the orientation flips and does nothing for a plain change of size. Each
// new card takes the summary of the old one, so the paging state stays as it is.
void RecordListScene::on_resized() {
    const bool now = portrait();
    if (now == _built_portrait) return;
    _built_portrait = now;
    auto* layout = _list->box_layout();
    const Session& s = Session::instance();
    for (int i = 0; i < layout->count(); ++i) {
        auto* old = dynamic_cast<RecordCard*>(layout->itemAt(i));
        if (!old) continue;
        auto* card = new RecordCard(old->summary(), s.user_id, s.cache.game_names(), now);
        // The connection belonged to the old card, so the new one needs its own.
        connect(card, &RecordCard::chosen, this, &RecordListScene::open_replay);
        // Removing and inserting at the same index keeps count and order, so the loop can go on by
        // index. removeAt doesn't delete the item, so the old card is dropped separately, after
        // its summary has been copied.
        layout->removeAt(i);
        layout->insertItem(i, card);
        UIStyle::drop(old);
    }
}

// Collects the cards in list order from the layout, passing over the empty block and the end line.
// Layout items aren't QObjects, hence dynamic_cast instead of qobject_cast.
QList<RecordCard*> RecordListScene::cards() const {
    QList<RecordCard*> out;
    auto* layout = _list->box_layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto* c = dynamic_cast<RecordCard*>(layout->itemAt(i))) out << c;
    return out;
}

RecordEmpty* RecordListScene::empty_block() const {
    auto* layout = _list->box_layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto* e = dynamic_cast<RecordEmpty*>(layout->itemAt(i))) return e;
    return nullptr;
}

Label* RecordListScene::end_line() const {
    // Found by the object name that add_end_line sets, so the two strings must stay the same.
    return Nodes::find<Label>(_list, QStringLiteral("EndLine"));
}

// The UI decides when there is one, else the stage that shows the scene. With neither, as can
// happen before the scene is added, the answer is landscape.
bool RecordListScene::portrait() const {
    if (UI* ui = UI::find()) return ui->is_portrait();
    const Stage* st = stage();
    return st && st->is_portrait();
}

// The first view of the graphics scene that is a Stage; null outside a scene or when no view is
// one.
Stage* RecordListScene::stage() const {
    if (!scene()) return nullptr;
    for (QGraphicsView* v : scene()->views())
        if (auto* s = qobject_cast<Stage*>(v)) return s;
    return nullptr;
}

// Follows the scene from stage to stage. ItemSceneHasChanged comes after the move, so stage()
// already sees the new graphics scene, or none when the item was taken out.
QVariant RecordListScene::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged) {
        // Without this the scene would go on reacting to the size of a stage it has left.
        if (_stage) disconnect(_stage, nullptr, this, nullptr);
        _stage = stage();
        if (_stage) connect(_stage, &Stage::resized, this, &RecordListScene::on_resized);
        // The orientation may differ from the one the cards were built for, and no resize signal
        // has to follow the move.
        on_resized();
    }
    return Screen::itemChange(change, value);
}

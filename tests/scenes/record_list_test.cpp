// The records screen against an in-process dev server: the pages asked for by scrolling, the end
// line and the empty and failed blocks, what a card shows of a match, the rebuild on turning the
// window, the ways out, and pictures of each.
#include "core/match_text.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "devserver/record_store.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/common/seat_colors.h"
#include "scenes/record/record_card.h"
#include "scenes/record/record_empty.h"
#include "scenes/record/record_list_scene.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "stage/theme_keys.h"
#include "ui/screens/screen_registry.h"
#include "ui/theme/hall_palette.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace mahjong;

namespace {

// Runs the records screen in a SceneRig signed in to a server whose record store a case fills
// before the screen opens, and whose log shows which requests came in. The order is fixed: sign_in
// makes the rig and the user id that the other helpers use, and open then adds matches, shows the
// scene and waits for its first page. Failures are arranged on the server ahead of the request
// that is to meet them. The cases for a single card need none of this and build a RecordCard from
// the output of summary_of.
constexpr qint64 T0 = 1'760'000'000'000;
const char* ME = "rec_user";

void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

struct Seat {
    quint64 user;
    std::string nick;
    int seat;
    qint64 total;
    // The amounts default to 0, so cases about names, titles or order can leave them out.
    qint64 delta_micro = 0;
    qint64 rake_micro = 0;
};

// Builds a finished match with fixed finish time, 4 rounds and a base of 500'000 micro; card_info
// and its tags rely on these values. Seats are added in the order given, which lets card_players
// hand them over unsorted.
MatchSummary summary_of(const std::vector<Seat>& seats, const std::string& ruleset = "wenshan_fanji",
                        bool dismissed = false) {
    MatchSummary s;
    s.set_ref_key("m-test");
    s.set_finished_at_ms(T0);
    s.set_ruleset(ruleset);
    s.set_rounds(4);
    s.set_base_micro(500'000);
    s.set_dismissed(dismissed);
    for (const Seat& x : seats) {
        MatchSeatSummary* e = s.add_seats();
        e->set_user_id(x.user);
        e->set_nickname(x.nick);
        e->set_seat(x.seat);
        e->set_score(x.total);
        e->set_delta_micro(x.delta_micro);
        e->set_rake_micro(x.rake_micro);
    }
    return s;
}

template <class T = QGraphicsWidget>
T* part(QGraphicsItem* root, const QString& name) {
    return Nodes::find<T>(root, name);
}

// Collects the matches depth first, a parent before its children. Items that aren't widgets, or
// have another name, are still searched below, so nesting doesn't hide a part.
QList<QGraphicsWidget*> parts(QGraphicsItem* root, const QString& name) {
    QList<QGraphicsWidget*> out;
    for (QGraphicsItem* child : root->childItems()) {
        if (auto* w = qobject_cast<QGraphicsWidget*>(child->toGraphicsObject()); w && w->objectName() == name)
            out << w;
        out += parts(child, name);
    }
    return out;
}

QColor text_color(Label* l) {
    return l->theme_color(ThemeKey::FONT_COLOR);
}

}  // namespace

class RecordListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    quint64 _uid = 0;
    SceneRig& rig() { return *_rig; }

    // Must come first in a case that uses the rig. It returns false when the sign-in fails or
    // leaves the user id at 0, and the caller's QVERIFY then stops the case.
    bool sign_in(const QStringList& args = {}, QSize window = Stage::BASE_LANDSCAPE) {
        _rig = std::make_unique<SceneRig>(args, window);
        // Blank screens stand at the hall and replay paths, so a case can see where the list leads
        // without building those scenes.
        ScreenRegistry::add(RecordListScene::HALL_PATH, [] { return new Screen; });
        ScreenRegistry::add(RecordListScene::REPLAY_PATH, [] { return new Screen; });
        if (!rig().sign_in(ME)) return false;
        _uid = rig().session().user_id;
        return _uid != 0;
    }
    // n finished matches of the player, newest last; two share each finish time, so the key
    // orders them.
    void add_matches(int n) {
        for (int i = 0; i < n; ++i) {
            RecordStore::Match m;
            m.room.set_room_id(QString::number(500100 + i).toStdString());
            m.room.mutable_options()->set_ruleset("wenshan_fanji");
            m.room.mutable_options()->set_rounds(4);
            m.room.mutable_options()->set_player_count(2);
            m.room.mutable_options()->set_base_micro(100'000);
            const std::vector<std::pair<quint64, int>> who{{_uid, 0}, {999, 1}};
            for (const auto& [user, seat] : who) {
                PlayerBrief* p = m.room.add_players();
                p->set_user_id(user);
                p->set_nickname(user == _uid ? "我自己" : "对手");
                p->set_seat(seat);
                SeatSettle st;
                st.set_seat(seat);
                // The player's total rises with i from -2, so the first matches are lost, the
                // third is even and later ones are won. The opponent gets the opposite number.
                st.set_total(seat == 0 ? i - 2 : 2 - i);
                m.seats.push_back(st);
            }
            // Integer division pairs the times: matches 0 and 1 finish at T0, 2 and 3 a minute
            // later, and so on.
            m.finished_at_ms = T0 + (i / 2) * 60'000;
            (void)rig().server->records().add(std::move(m));
        }
    }
    // Returns null if the screen isn't the list or its first page doesn't settle, so callers check
    // the result before using it. It expects exactly one list request in the rig's life, hence one
    // call per sign_in. With 0 it adds nothing and shows what the store already holds.
    RecordListScene* open(int matches) {
        add_matches(matches);
        rig().show(RecordListScene::PATH);
        auto* list = rig().current<RecordListScene>();
        // The request count is checked along with loading(), because a list that hasn't sent
        // anything yet could also report that it isn't loading.
        if (!list || !rig().pump([&] { return rig().frames_in("MatchListReq") == 1 && !list->loading(); })) return nullptr;
        rig().settle(3);
        return list;
    }
    // Reads the requests back from the server's log, oldest first, as JSON. "in" picks the frames
    // the server received.
    [[nodiscard]] QList<QJsonObject> list_requests() const {
        QList<QJsonObject> out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("MatchListReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object();
        return out;
    }
    // Scrolls to the end until nothing more comes.
    void scroll_to_end(RecordListScene* list, int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            // max_scroll is read anew in each round, since a page that arrived in the round before
            // has made the content longer. Rounds left over after the last page show that a
            // finished list asks for nothing more.
            list->scroll()->set_scroll(list->scroll()->max_scroll());
            rig().pump([&] { return !list->loading(); });
            rig().settle(3);
        }
    }
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 5, false)); }

private Q_SLOTS:
    void cleanup() { _rig.reset(); }

    // Pages of 20 asked for by scrolling to the end, each after the last card shown; a short
    // page ends the list, and only a page that brought cards gets the end line.
    void pages_by_history_data() {
        QTest::addColumn<int>("matches");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("end_line");
        QTest::newRow("none") << 0 << 1 << false;
        QTest::newRow("19") << 19 << 1 << true;
        // A full page can't tell whether more follows, so a second request goes out and comes back
        // with no cards; that is why 20 matches cost two requests and get no end line, while 19
        // end the list at once.
        QTest::newRow("exactly 20") << 20 << 2 << false;
        QTest::newRow("25") << 25 << 2 << true;
    }
    void pages_by_history() {
        QFETCH(int, matches);
        QFETCH(int, requests);
        QFETCH(bool, end_line);
        QVERIFY(sign_in());
        RecordListScene* list = open(matches);
        QVERIFY(list);
        scroll_to_end(list);
        QCOMPARE(rig().frames_in("MatchListReq"), requests);
        QCOMPARE(list->cards().size(), matches);
        QCOMPARE(list->end_line() != nullptr, end_line);
        QCOMPARE(list->empty_block() != nullptr, matches == 0);
        if (matches == 0) {
            QCOMPARE(list->empty_block()->title(), QStringLiteral("还没有打完的对局"));
            QCOMPARE(list->empty_block()->sub(), QStringLiteral("打完一整场，战绩和回放就会出现在这里"));
        }
        if (end_line) {
            // Right under the last card.
            auto* box = list->scroll()->content()->box_layout();
            // itemAt returns the layout-item base of the widget, so the label is cast to that base
            // for the comparison.
            QCOMPARE(box->itemAt(box->count() - 1), static_cast<QGraphicsLayoutItem*>(list->end_line()));
            QCOMPARE(list->end_line()->text(), RecordListScene::END_TEXT);
        }
        const QList<QJsonObject> reqs = list_requests();
        QCOMPARE(reqs.first().value("limit").toInt(), 20);
        // The first request carries no cursor; both cursor fields appear only once there is a last
        // card to continue from.
        QVERIFY(!reqs.first().contains("before_finished_at_ms"));
        QVERIFY(!reqs.first().contains("before_ref_key"));
        if (reqs.size() > 1) {
            // Card 19 is the last of the first page. With 25 matches the newest stands alone at
            // its time, nine pairs follow, and the twentieth card is one half of the pair made
            // from matches 4 and 5. The finish time alone couldn't separate the two halves, so the
            // request needs the key as well.
            const MatchSummary& last = list->cards().at(19)->summary();
            QCOMPARE(reqs[1].value("before_finished_at_ms").toVariant().toLongLong(), last.finished_at_ms());
            QCOMPARE(reqs[1].value("before_ref_key").toString(), QString::fromStdString(last.ref_key()));
        }
        // Newest first, as the server sends them, without repeats.
        QSet<QString> keys;
        for (RecordCard* c : list->cards()) keys << QString::fromStdString(c->summary().ref_key());
        // A match shown twice would collapse in the set and leave it smaller than the number of
        // matches.
        QCOMPARE(keys.size(), matches);
    }

    // Scrolling while the next page is on its way asks for nothing more, however long the
    // answer takes; once it has failed, the next scroll asks again.
    void one_page_at_a_time() {
        QVERIFY(sign_in());
        RecordListScene* list = open(25);
        QVERIFY(list);
        // Set after open has received the first page, so the reply held back is the one for the
        // second.
        rig().server->withhold_next(Cmd::MATCH_LIST_RESP);
        ScrollBox* scroll = list->scroll();
        scroll->set_scroll(scroll->max_scroll());
        // Checked without running any frames: the scroll itself has to start the request, or the
        // loop below could send a second one.
        QVERIFY(list->loading());
        for (int i = 0; i < 5; ++i) {
            // Moves away by 10 to 14 and back, because setting the scroll to where it already
            // stands would be no change and would not test the guard.
            scroll->set_scroll(scroll->max_scroll() - 10 - i);
            scroll->set_scroll(scroll->max_scroll());
            rig().settle(2);
        }
        QCOMPARE(rig().frames_in("MatchListReq"), 2);
        // No reply comes, so loading ends only when the request gives up; the pump's limit has to
        // be longer than that wait.
        QVERIFY(rig().pump([&] { return !list->loading(); }, 15000));
        QCOMPARE(list->cards().size(), 20);
        // The failure by itself sends nothing: the count stays at 2 until a scroll near the end
        // makes it 3.
        QCOMPARE(rig().frames_in("MatchListReq"), 2);
        // A scroll far from the end asks for nothing; one near it asks again.
        scroll->set_scroll(0);
        rig().settle(2);
        QCOMPARE(rig().frames_in("MatchListReq"), 2);
        scroll->set_scroll(scroll->max_scroll());
        QVERIFY(rig().pump([&] { return rig().frames_in("MatchListReq") == 3 && !list->loading(); }));
        QCOMPARE(list->cards().size(), 25);
    }

    // A first page that fails shows the failed block; a later page that fails changes nothing
    // and the next scroll asks again.
    void failed_pages_data() {
        QTest::addColumn<bool>("withhold");
        QTest::addColumn<QString>("title");
        QTest::newRow("no reply") << true << QStringLiteral("战绩拉取失败，稍后再试");
        // A refusal shows the reason that belongs to its return code, while a missing reply has no
        // code and gets the general text.
        QTest::newRow("refused") << false
                                 << QStringLiteral("战绩拉取失败：%1").arg(RetText::of(MATCH_NOT_PARTICIPANT));
    }
    void failed_pages() {
        QFETCH(bool, withhold);
        QFETCH(QString, title);
        QVERIFY(sign_in());
        // Does by hand what open does, because the failure has to be in place before the scene
        // sends its first request. The store holds 25 matches, so the block that appears can't
        // come from an empty history.
        add_matches(25);
        if (withhold) rig().server->withhold_next(Cmd::MATCH_LIST_RESP);
        else rig().server->script_ret(Cmd::MATCH_LIST_RESP, MATCH_NOT_PARTICIPANT);
        rig().show(RecordListScene::PATH);
        auto* list = rig().current<RecordListScene>();
        QVERIFY(list);
        QVERIFY(rig().pump([&] { return list->empty_block() != nullptr; }, 12000));
        QCOMPARE(list->empty_block()->title(), title);
        QCOMPARE(list->empty_block()->sub(), QStringLiteral("检查一下网络，返回再进一次"));
        QVERIFY(list->cards().isEmpty());
        QCOMPARE(rig().frames_in("MatchListReq"), 1);
        // The two rows would write to the same picture, so only one of them takes it.
        if (withhold) shoot(QStringLiteral("record_list_failed_1280x720"));
        // Nothing is retried by itself.
        rig().run(3);
        QCOMPARE(rig().frames_in("MatchListReq"), 1);
    }
    void failed_later_page() {
        QVERIFY(sign_in());
        RecordListScene* list = open(25);
        QVERIFY(list);
        // Scripted after open, so the first page arrives normally and the error meets the second.
        rig().server->script_ret(Cmd::MATCH_LIST_RESP, SYSTEM_ERROR);
        list->scroll()->set_scroll(list->scroll()->max_scroll());
        QVERIFY(rig().pump([&] { return !list->loading(); }));
        rig().settle(3);
        QCOMPARE(list->cards().size(), 20);
        QVERIFY(!list->empty_block());
        // After a failure the list isn't known to be over, so neither the end line nor a block may
        // appear beside the 20 cards that stay.
        QVERIFY(!list->end_line());
        QCOMPARE(rig().frames_in("MatchListReq"), 2);
        // The scroll already stands at the end, so it goes 5 back to make a real change; that is
        // still near enough to the end to ask again.
        list->scroll()->set_scroll(list->scroll()->max_scroll() - 5);
        QVERIFY(rig().pump([&] { return rig().frames_in("MatchListReq") == 3 && !list->loading(); }));
        rig().settle(3);
        QCOMPARE(list->cards().size(), 25);
        // The repeated request brings the remaining 5 cards, a short page, and with it the end
        // line.
        QVERIFY(list->end_line());
    }

    // What one card shows of the player's result.
    void card_result_data() {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<qint64>("rake");
        QTest::addColumn<bool>("seated");
        QTest::addColumn<QString>("score_text");
        QTest::addColumn<QString>("money_text");
        QTest::addColumn<QColor>("color");
        // The money shown is the gain less the fee: 6'000'000 - 300'000 = 5'700'000. The score
        // isn't touched by the fee.
        QTest::newRow("won") << qint64(12) << qint64(6'000'000) << qint64(300'000) << true << "+12 分"
                             << Money::fmt_signed(5'700'000) << HallPalette::GREEN;
        QTest::newRow("lost") << qint64(-7) << qint64(-3'500'000) << qint64(0) << true << "-7 分"
                              << Money::fmt_signed(-3'500'000) << HallPalette::RED;
        QTest::newRow("even") << qint64(0) << qint64(0) << qint64(0) << true << "0 分" << Money::fmt_signed(0)
                              << HallPalette::TEXT_DIM;
        // A fee larger than the gain is a loss of money beside a score above 0.
        QTest::newRow("fee over gain") << qint64(1) << qint64(100'000) << qint64(200'000) << true << "+1 分"
                                       << Money::fmt_signed(-100'000) << HallPalette::GREEN;
        // The match has a score and a gain, but they belong to user 7; a viewer who had no seat
        // sees zeros in the dim colour.
        QTest::newRow("not among the seats") << qint64(12) << qint64(6'000'000) << qint64(0) << false << "0 分"
                                             << "0.00 U" << HallPalette::TEXT_DIM;
    }
    void card_result() {
        QFETCH(qint64, score);
        QFETCH(qint64, delta);
        QFETCH(qint64, rake);
        QFETCH(bool, seated);
        QFETCH(QString, score_text);
        QFETCH(QString, money_text);
        QFETCH(QColor, color);
        const quint64 me = 42;
        // The opponent's numbers are the negatives of the first seat's, so a card that read the
        // wrong seat would show the wrong sign in the rows that aren't even.
        const MatchSummary s =
            summary_of({{seated ? me : 7, "甲", 0, score, delta, rake}, {8, "乙", 1, -score, -delta, 0}});
        RecordCard card(s, me, {}, false);
        auto* score_label = part<Label>(&card, "Score");
        auto* money = part<Label>(&card, "Money");
        QCOMPARE(score_label->text(), score_text);
        QCOMPARE(money->text(), money_text);
        QCOMPARE(text_color(score_label), color);
        const qint64 own = seated ? score : 0;
        // The strip follows the score, not the money, and falls back to the colour for 0 when the
        // viewer had no seat.
        QCOMPARE(part<ColorRect>(&card, "Strip")->color(), QColor::fromRgba(MatchText::sign_color(own)));
        QCOMPARE(parts(&card, "OwnAvatar").size(), seated ? 1 : 0);
        // The money label takes its colour from the net amount and the score label from the score.
        // In the "fee over gain" row these are 100'000 - 200'000 = -100'000 and +1, so the two
        // colours are decided apart.
        const qint64 moved = seated ? delta - rake : 0;
        QCOMPARE(text_color(money), RecordCard::result_color(moved));
    }

    // The players row in seat order whatever the order received, in the seats' colours, with
    // "?" for a nameless player and long names cut to the cell.
    void card_players() {
        // The seats arrive as 2, 0, 1, and the viewer is user 2 in seat 1. Cell i below must
        // therefore be seat i, not the i-th seat received.
        const MatchSummary s = summary_of({{3, "丙丙丙丙丙丙丙丙丙丙", 2, 0}, {1, "", 0, 0}, {2, "乙", 1, 0}});
        RecordCard card(s, 2, {}, false);
        const QList<QGraphicsWidget*> cells = parts(&card, "Player");
        QCOMPARE(cells.size(), 3);
        QStringList nicks;
        for (QGraphicsWidget* c : cells) nicks << part<Label>(c, "Nick")->text();
        QCOMPARE(nicks.at(0), QStringLiteral("?"));
        QCOMPARE(nicks.at(1), QStringLiteral("乙"));
        // U+2026 is the ellipsis that marks a cut name.
        QVERIFY(nicks.at(2).endsWith(QChar(0x2026)));
        for (int seat = 0; seat < 3; ++seat) {
            // The viewer's own avatar has another object name, so seat 1 has to be looked up under
            // it.
            auto* avatar = part<PanelContainer>(cells[seat], seat == 1 ? "OwnAvatar" : "Avatar");
            QVERIFY(avatar);
            QCOMPARE(avatar->theme_style(ThemeKey::PANEL).bg, SeatColors::bg_of(seat));
        }
        QCOMPARE(part<PanelContainer>(cells[1], "OwnAvatar")->theme_style(ThemeKey::PANEL).border_color,
                 HallPalette::ORANGE);
    }

    // The title by the game list's names, else the known fallback, else the id; the tags.
    void card_info_data() {
        QTest::addColumn<QString>("ruleset");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QString>("title");
        // Uses the same id as the fallback row, so it also shows that a name from the game list
        // wins over the built-in one.
        QTest::newRow("from the game list") << "wenshan_fanji" << true << false << "游戏列表里的名字";
        QTest::newRow("fallback") << "wenshan_fanji" << false << true << "文山翻小鸡";
        QTest::newRow("unknown id") << "house_rules" << false << false << "house_rules";
    }
    void card_info() {
        QFETCH(QString, ruleset);
        QFETCH(bool, named);
        QFETCH(bool, dismissed);
        QFETCH(QString, title);
        QMap<QString, QString> names;
        if (named) names.insert(ruleset, QStringLiteral("游戏列表里的名字"));
        RecordCard card(summary_of({{1, "甲", 0, 3}}, ruleset.toStdString(), dismissed), 1, names, false);
        QCOMPARE(part<Label>(&card, "Ruleset")->text(), title);
        QCOMPARE(part<Label>(&card, "Time")->text(), MatchText::local_time(T0));
        QStringList tags;
        for (QGraphicsWidget* t : parts(&card, "Tag")) tags << static_cast<Label*>(t)->text();
        // The dismissed tag has its own object name and is collected after the others, which puts
        // it last as in want.
        for (QGraphicsWidget* t : parts(&card, "Dismissed")) tags << static_cast<Label*>(t)->text();
        // 500'000 and 4 are the base and the rounds that summary_of sets.
        QStringList want{QStringLiteral("底注 %1").arg(Money::tier_label(500'000)), QStringLiteral("4 局")};
        if (dismissed) want << QStringLiteral("中途解散");
        QCOMPARE(tags, want);
    }

    // The stats card shows the totals as the hall loaded them.
    void stats_card() {
        QVERIFY(sign_in());
        // Set between sign_in, which creates the session, and open, which builds the card. The
        // store stays empty, so 12 and 7 can't have been counted from the matches on the list.
        rig().session().total_matches = 12;
        rig().session().total_wins = 7;
        RecordListScene* list = open(0);
        QVERIFY(list);
        QStringList values;
        for (QGraphicsWidget* v : parts(rig().find("StatsCard"), "StatValue")) values << static_cast<Label*>(v)->text();
        QCOMPARE(values, (QStringList{"12", "7", MatchText::win_rate(12, 7)}));
        for (const char* name : {"Margin", "Title", "Back", "Box"}) QVERIFY2(rig().find(name), name);
        shoot(QStringLiteral("record_list_empty_1280x720"));
    }

    // Turning the window rebuilds only the cards, in place and in order.
    void rebuilt_on_turning() {
        QVERIFY(sign_in());
        RecordListScene* list = open(19);
        QVERIFY(list);
        QStringList before;
        for (RecordCard* c : list->cards()) {
            QVERIFY(!c->portrait());
            before << QString::fromStdString(c->summary().ref_key());
        }
        // The weak pointers tell a rebuilt widget from a kept one: the first card must be
        // destroyed by the turn, while the end line must still be the same object.
        QPointer<Label> end = list->end_line();
        QPointer<RecordCard> first = list->cards().first();
        // Taller than wide, which switches the list to its portrait cards.
        rig().stage().resize(480, 854);
        rig().settle(5);
        QVERIFY(!first);
        QStringList after;
        for (RecordCard* c : list->cards()) {
            QVERIFY(c->portrait());
            QVERIFY(c->minimumHeight() >= RecordCard::MIN_HEIGHT_PORTRAIT);
            after << QString::fromStdString(c->summary().ref_key());
        }
        QCOMPARE(after, before);
        QVERIFY(end && end == list->end_line());
        // Still the one request from opening: the new cards are made from summaries the list
        // already has.
        QCOMPARE(rig().frames_in("MatchListReq"), 1);
        shoot(QStringLiteral("record_list_480x854"));
    }

    // A card opens its match's replay; the back button leads to the hall.
    void ways_out_data() {
        QTest::addColumn<bool>("card");
        QTest::newRow("card") << true;
        QTest::newRow("back") << false;
    }
    void ways_out() {
        QFETCH(bool, card);
        QVERIFY(sign_in());
        RecordListScene* list = open(3);
        QVERIFY(list);
        // Takes the second card, so opening the newest match regardless of the click would fail.
        // The key is copied before the click, as the list is left afterwards.
        const QString ref = QString::fromStdString(list->cards().at(1)->summary().ref_key());
        click(rig(), card ? static_cast<QGraphicsWidget*>(list->cards().at(1)) : rig().find("Back"));
        const QString path = card ? RecordListScene::REPLAY_PATH : RecordListScene::HALL_PATH;
        QVERIFY(rig().pump([&] { return rig().host().current_path() == path; }));
        // The card hands its match over through the session's cache; going back must leave that
        // entry empty.
        QCOMPARE(rig().session().cache.replay_ref(), card ? ref : QString());
    }

    // The automatic replay opens the newest match once the first page is in, after its wait.
    void automatic_replay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("matches");
        QTest::addColumn<bool>("opens");
        QTest::newRow("on") << QStringList{"--auto-replay"} << 3 << true;
        // The option is on, but without a match there is nothing to open and the list stays.
        QTest::newRow("no matches") << QStringList{"--auto-replay"} << 0 << false;
        QTest::newRow("off") << QStringList{} << 3 << false;
    }
    void automatic_replay() {
        QFETCH(QStringList, args);
        QFETCH(int, matches);
        QFETCH(bool, opens);
        QVERIFY(sign_in(args));
        RecordListScene* list = open(matches);
        QVERIFY(list);
        // Stops 0.3 s short of the wait to show that the list is still there; the next run goes
        // 0.3 s past it.
        rig().run(RecordListScene::AUTO_REPLAY_SEC - 0.3);
        QCOMPARE(rig().host().current_path(), RecordListScene::PATH);
        rig().run(0.6);
        if (opens) QVERIFY(rig().pump([&] { return rig().host().current_path() == RecordListScene::REPLAY_PATH; }));
        else rig().run(3);
        QCOMPARE(rig().host().current_path(), opens ? RecordListScene::REPLAY_PATH : RecordListScene::PATH);
        if (opens) {
            const RecordStore::Stored* newest = nullptr;
            // Asks the store for a page of one from the start, which is the newest match. The rows
            // that open have 3 matches, so newest is set before it is used.
            for (const auto* s : rig().server->records().page(_uid, 0, "", 1)) newest = s;
            QCOMPARE(rig().session().cache.replay_ref(), QString::fromStdString(newest->summary.ref_key()));
        }
    }

    // A list of every kind of card, for the picture.
    void picture() {
        QVERIFY(sign_in());
        // Their totals for the player are -2, -1, 0 and 1, which gives the picture lost, even and
        // won cards.
        add_matches(4);
        RecordStore::Match m;
        m.room.set_room_id("600001");
        m.room.mutable_options()->set_ruleset("wenshan_fanji");
        m.room.mutable_options()->set_rounds(8);
        m.room.mutable_options()->set_base_micro(1'000'000);
        const char* nicks[] = {"我自己", "一个名字很长很长的玩家", "", "东风"};
        // Seats are added out of order and nicks is indexed by seat, so the player is always seat
        // 0, the long name seat 1 and the empty one seat 2.
        for (int seat : {2, 0, 3, 1}) {
            PlayerBrief* p = m.room.add_players();
            p->set_user_id(seat == 0 ? _uid : 900 + seat);
            p->set_nickname(nicks[seat]);
            p->set_seat(seat);
            SeatSettle st;
            st.set_seat(seat);
            st.set_total(seat == 0 ? 24 : -8);
            // Consistent with the score and the base: 24 times 1'000'000 for the player, and three
            // losses of 8 that add up to the same 24.
            st.set_delta_micro(seat == 0 ? 24'000'000 : -8'000'000);
            st.set_rake_micro(seat == 0 ? 1'200'000 : 0);
            m.seats.push_back(st);
        }
        m.dismissed = true;
        // An hour after T0, while the four matches above end within a minute of it, so this card
        // comes first.
        m.finished_at_ms = T0 + 3'600'000;
        (void)rig().server->records().add(std::move(m));
        rig().session().total_matches = 5;
        rig().session().total_wins = 2;
        // The store is already filled, so open is asked to add nothing; 5 cards are the four
        // matches and the one built here.
        RecordListScene* list = open(0);
        QVERIFY(list);
        QCOMPARE(list->cards().size(), 5);
        shoot(QStringLiteral("record_list_1280x720"));
    }
};

QTEST_MAIN(RecordListTest)
#include "record_list_test.moc"

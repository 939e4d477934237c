#pragma once
// A live table screen against the in-process dev server: the session holds a room of a few
// seats with mine first, the table's events are pushed as the server's notices, and the
// server's answers to the table's requests are held back or chosen by a Desk.
#include "core/session.h"
#include "core/user_files.h"
#include "devserver/dev_server.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_guide.h"
#include "scenes/table/table_scene.h"
#include "stage/button.h"
#include "stage/label.h"
#include "support/recording_sound.h"
#include "support/table_events.h"
#include "ui/screens/screen_registry.h"

#include <QTest>

#include <functional>
#include <memory>

namespace live_table {

using namespace mahjong;
using namespace table_events;
using Events = QList<TableEvent>;
using Conn = DevServer::Conn;

constexpr int ME = 0;

// My hand holds two copies of 22 and of 41, and I have just drawn 16.
Events opening() {
    return {round_start(1, 1, 0, 60),
            deal(2, 0, {11, 12, 13, 15, 22, 22, 25, 31, 32, 33, 41, 41, 45}),
            deal(3, 1, {14, 14, 17, 18, 19, 23, 26, 27, 29, 34, 36, 38, 44}),
            laizi(4, 24, 25),
            draw(5, 0, 16, 59),
            turn(6, 0, true)};
}

// The other seat discards 14 and I may pong it or pass.
Events claim_window(qint64 seq) {
    TableEvent t = turn(seq + 1, 0);
    auto* pong = t.mutable_turn()->add_allowed();
    pong->set_action(ACTION_PONG);
    pong->add_tiles(22);
    t.mutable_turn()->add_allowed()->set_action(ACTION_PASS);
    return {discard(seq, 1, 22), t};
}

RoomInfo room_of(int seats, quint64 me, RoomState state = RS_PLAYING) {
    RoomInfo room;
    room.set_room_id("550123");
    room.set_state(state);
    room.mutable_options()->set_player_count(seats);
    room.mutable_options()->set_rounds(4);
    room.mutable_options()->set_action_timeout_sec(15);
    for (int s = 0; s < seats; ++s) {
        PlayerBrief* p = room.add_players();
        p->set_seat(s);
        p->set_user_id(s == ME ? me : 9000 + s);
        p->set_nickname(QStringLiteral("玩家%1").arg(s).toStdString());
    }
    return room;
}

// The server's side of one kind of request: each is recorded and answered with `ret`, or kept
// unanswered while `hold` is on until release().
template <class Req, class Resp>
struct Desk {
    DevServer* server = nullptr;
    int req_id = 0;
    QList<Req> got;
    QList<Conn*> held;
    bool hold = false;
    RetCode ret = SUCCESS;
    std::function<void(Resp&)> fill;

    Desk(DevServer* s, int id) : server(s), req_id(id) {
        server->handle(id, [this](Conn& c, const google::protobuf::Message& m) {
            got << static_cast<const Req&>(m);
            if (hold)
                held << &c;
            else
                answer(c);
        });
    }
    void answer(Conn& c) {
        Resp r;
        r.set_ret(ret);
        if (fill) fill(r);
        server->respond(c, req_id, r);
    }
    void release() {
        hold = false;
        for (Conn* c : std::exchange(held, {})) answer(*c);
    }
};

using ActionDesk = Desk<ReqTableAction, RespTableAction>;


class LiveTable {
public:
    std::unique_ptr<RecordingSound> sound;
    std::unique_ptr<SceneRig> rig;
    TableScene* table = nullptr;

    ~LiveTable() { close(); }
    void close() {
        table = nullptr;
        rig.reset();
        sound.reset();
    }

    bool wait(const std::function<bool()>& done, int max_ms = 10000) {
        return rig->pump_paced(done, max_ms);
    }
    void push(int id, const google::protobuf::Message& msg) {
        rig->server->push_to_user(rig->session().user_id, id, msg);
    }
    void push_room(const RoomInfo& room) {
        NtfRoomUpdate ntf;
        *ntf.mutable_room() = room;
        push(Cmd::ROOM_UPDATE_NTF, ntf);
    }
    bool feed(const Events& events) {
        NtfTableEvent ntf;
        for (const TableEvent& ev : events) *ntf.add_events() = ev;
        push(Cmd::TABLE_EVENT_NTF, ntf);
        const qint64 last = events.last().seq();
        return wait([&] { return table->state().max_seq >= last; });
    }
    // A live table of `seats` seats, mine first, in a room the session holds; before_show runs
    // once signed in, before the table opens; args are the program's user arguments.
    bool open(const char* account, int seats = 2, RoomState state = RS_PLAYING,
              const std::function<void()>& before_show = {}, const QStringList& args = {}) {
        sound = std::make_unique<RecordingSound>();
        rig = std::make_unique<SceneRig>(args);
        for (const QString& path : {TableScene::HALL_PATH, SessionCache::DEFAULT_BACK_SCENE,
                                    QStringLiteral("scenes/lobby/room_list")})
            ScreenRegistry::add(path, [] { return new Screen; });
        if (!rig->sign_in(account)) return false;
        // The first-time guide would take every tap; its own tests bring it back.
        UserFiles::set_setting(TableGuide::DONE_KEY, true);
        if (before_show) before_show();
        push_room(room_of(seats, rig->session().user_id, state));
        if (!wait([&] { return rig->session().in_room(); })) return false;
        rig->show(TableScene::PATH);
        table = rig->current<TableScene>();
        return table && wait([&] { return table->intake()->phase() == TableIntake::Phase::IDLE; });
    }
    [[nodiscard]] QList<TileView*> hand() const { return table->board()->hand_tiles(); }
    [[nodiscard]] TileView* nth(int code, int n = 0) const {
        for (TileView* t : hand())
            if (t->code() == code && n-- == 0) return t;
        return nullptr;
    }
    [[nodiscard]] TileView* selected() const {
        for (TileView* t : hand())
            if (t->selected()) return t;
        return nullptr;
    }
    // The texts of every visible label and button under the node.
    static QStringList texts(QGraphicsItem* node) {
        QStringList out;
        const std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* n) {
            if (auto* w = n->isWidget() ? static_cast<QGraphicsWidget*>(n) : nullptr) {
                if (auto* l = qobject_cast<Label*>(w); l && l->isVisible()) out << l->text();
                if (auto* b = qobject_cast<Button*>(w); b && b->isVisible()) out << b->text();
            }
            for (QGraphicsItem* c : n->childItems()) walk(c);
        };
        walk(node);
        return out;
    }
    static Button* button(QGraphicsItem* node, const QString& text) {
        Button* found = nullptr;
        const std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* n) {
            if (n->isWidget())
                if (auto* b = qobject_cast<Button*>(static_cast<QGraphicsWidget*>(n));
                    b && b->isVisible() && b->text() == text)
                    found = b;
            for (QGraphicsItem* c : n->childItems()) walk(c);
        };
        walk(node);
        return found;
    }
    void click(QGraphicsItem* item) {
        const QPointF at = item->mapToScene(item->boundingRect().center());
        QTest::mouseClick(rig->stage().viewport(), Qt::LeftButton, {},
                          rig->stage().mapFromScene(at));
        rig->settle(2);
    }
};

}  // namespace live_table

// Frames from the server through the connection's dispatch into the session and a table, as
// the program takes them: the session signs in (again after a sign-out), resumes after a
// drop, and a table opens with its room's match, pages its sync, holds the notices that come
// meanwhile and reads its views after every batch.
//
// An input is a run of frames, each a 2-byte big-endian header and the frame's bytes: the
// header's low 15 bits are the length, its top bit drops the line once the frame is read.
#include "core/app_config.h"
#include "core/event_bus.h"
#include "core/room_brief.h"
#include "core/session.h"
#include "core/table_state.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/net.h"
#include "quiet_logs.h"
#include "support/fake_ws.h"
#include "support/manual_clock.h"
#include "table_views.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

using namespace mahjong;

namespace {

constexpr double FRAME_DT = 1.0 / 60.0;
constexpr qint64 FRAME_MS = 16;
constexpr unsigned DROP_BIT = 0x8000;
constexpr unsigned LENGTH_MASK = 0x7fff;
constexpr qint64 WALL_MS = 1'767'225'600'000;

class FrameRun {
public:
    FrameRun() {
        _net = std::make_unique<Net>(_network.factory());
        _net->set_wall_clock([] { return WALL_MS; });
        _bus = std::make_unique<EventBus>();
        _session = std::make_unique<Session>(*_net, *_bus);
        _session->set_random_factor([] { return 1.0; });
        QObject::connect(_bus.get(), &EventBus::room_updated,
                         [this](const RoomInfo* room) { on_room(room); });
        QObject::connect(_bus.get(), &EventBus::table_events,
                         [this](const google::protobuf::RepeatedPtrField<TableEvent>& events) {
                             QList<TableEvent> batch(events.begin(), events.end());
                             if (_syncing)
                                 _held.append(std::move(batch));
                             else
                                 take(batch);
                         });
        QObject::connect(_bus.get(), &EventBus::resumed, [this](const QString& room_id) {
            if (_open && !room_id.isEmpty()) sync_from(_table.max_seq);
        });
    }

    ~FrameRun() {
        // What is still waiting resumes as the connection goes, and finds the run over.
        _closing = true;
        _session.reset();
        _net.reset();
        _bus.reset();
        _clock.end_frame();
    }

    void deliver(const QByteArray& frame, bool drop) {
        line_up();
        FakeWire& wire = _network.last();
        wire.receive(frame);
        tick();
        if (drop) {
            wire.ready = WsClient::Ready::Closed;
            tick();
        }
        (void)_session->is_vip();
    }

private:
    // Connected and signed in, or on the way: the session's own retry when it has one, else
    // a new line and a sign-in, as the player would.
    void line_up() {
        if (_net->state() == Net::DISCONNECTED && _session->next_retry_ms > 0)
            _clock.advance(std::max<qint64>(0, _session->next_retry_ms - _clock.now_ms()));
        if (_net->state() == Net::DISCONNECTED) _net->connect_to(QStringLiteral("ws://fuzz/ws"));
        if (_net->state() == Net::CONNECTING) {
            _network.last().ready = WsClient::Ready::Open;
            tick();
        }
        if (_net->state() == Net::CONNECTED && _session->token.isEmpty() && !_signing_in) sign_in();
    }

    QCoro::Task<> sign_in() {
        _signing_in = true;
        auto signing_in = _session->login(QStringLiteral("fuzzer"), QStringLiteral("secret1"));
        (void)co_await std::move(signing_in);
        if (!_closing) _signing_in = false;
    }

    void tick() {
        _net->update(FRAME_DT);
        _clock.advance(FRAME_MS);
        _clock.end_frame();
    }

    void on_room(const RoomInfo* record) {
        if (record) {
            (void)RoomBrief::title_of(*record);
            (void)RoomBrief::status_of(*record);
        }
        // A finished or dismissed room comes with its record, but the session holds none.
        const RoomInfo* room = _session->room();
        if (!room) {
            _open = false;
            return;
        }
        const bool playing = room->state() == RS_PLAYING || room->state() == RS_SETTLING;
        if (_open || !playing) return;
        _open = true;
        _table.reset(room->options().player_count());
        sync_from(0);
    }

    void take(const QList<TableEvent>& events) {
        if (!_open) return;
        const int me = _session->my_seat;
        (void)_table.apply_batch(events, me);
        read_table_views(_table, me);
    }

    QCoro::Task<> sync_from(qint64 since) {
        if (_syncing) {
            _sync_again = true;
            co_return;
        }
        _syncing = true;
        for (;;) {
            ReqTableSync req;
            req.set_since_seq(since);
            auto asking = _net->request(Cmd::TABLE_SYNC_REQ, &req);
            auto resp = message_cast<RespTableSync>(co_await std::move(asking));
            if (_closing) co_return;
            bool more = false;
            if (resp && resp->ret() == SUCCESS) {
                take(QList<TableEvent>(resp->events().begin(), resp->events().end()));
                more = _table.sync_wants_more(since, resp->latest_seq());
            }
            const bool again = std::exchange(_sync_again, false);
            if (!more && !again) break;
            since = _table.max_seq;
        }
        _syncing = false;
        for (const QList<TableEvent>& batch : std::exchange(_held, {})) take(batch);
    }

    ManualClock _clock;
    FakeNetwork _network;
    std::unique_ptr<Net> _net;
    std::unique_ptr<EventBus> _bus;
    std::unique_ptr<Session> _session;
    TableState _table;
    bool _open = false;
    bool _syncing = false;
    bool _sync_again = false;
    bool _signing_in = false;
    bool _closing = false;
    QList<QList<TableEvent>> _held;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    quiet_logs();
    AppConfig::set_args_for_tests(QStringList{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FrameRun run;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const unsigned header = unsigned(data[at]) << 8 | data[at + 1];
        at += 2;
        const std::size_t length = std::min<std::size_t>(header & LENGTH_MASK, size - at);
        run.deliver(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)),
                    header & DROP_BIT);
        at += length;
    }
    return 0;
}

// Wire goldens: what the client writes and what it accepts from the server.
#include "mahjong.pb.h"
#include "net/codec.h"

#include <QTest>

namespace {

// Pins the byte format in both directions: messages are encoded and compared with bytes written
// out by hand, and such bytes are decoded and the fields read back. A frame is a two-byte
// big-endian id followed by the protobuf body, with no length of its own. Most cases are data rows
// fed to a short test function. Codec::from_bytes() reports success as 0 and failure as a negative
// number, which the decoding tests rely on.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace

class CodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("want");

        // 08 is field 1 as a varint, 12 is field 2 with a length. The three tiles share one tag
        // and the length 3, as packed repeated numbers do, and 0B is tile 11.
        mahjong::Meld pong;
        pong.set_type(mahjong::MELD_PONG);
        for (int i = 0; i < 3; ++i) pong.add_tiles(11);
        QTest::newRow("pong meld") << Codec::to_bytes(pong) << hex("08 02 12 03 0B 0B 0B");

        // A false bool equals the proto3 default and is left out, so "not ready" and "never set"
        // look the same on the wire.
        mahjong::ReqReady not_ready;
        not_ready.set_ready(false);
        QTest::newRow("ready false is empty") << Codec::to_bytes(not_ready) << QByteArray();

        mahjong::ReqCreateRoom create;
        // Touching the sub-message is enough to make it present, so it is written with length 0.
        // Without this line the body would be empty.
        create.mutable_options();
        QTest::newRow("empty options still sent") << Codec::to_bytes(create) << hex("0A 00");

        mahjong::ReqEmote emote;
        // An int32 is sign-extended to 64 bits before it is written, and 64 bits at seven a byte
        // take ten bytes.
        emote.set_target_seat(-1);
        QTest::newRow("negative int32 takes ten bytes")
            << Codec::to_bytes(emote) << hex("10 FF FF FF FF FF FF FF FF FF 01");

        mahjong::ReqTableAction chow;
        chow.set_action(mahjong::ACTION_CHOW);
        chow.add_tiles(12);
        chow.add_tiles(13);
        // 300 is 2 * 128 + 44. The low seven bits go first with the continuation bit set, 44 + 128
        // = AC, then 02.
        chow.set_expect_seq(300);
        QTest::newRow("packed tiles, fields by tag")
            << Codec::to_bytes(chow) << hex("08 02 1A 02 0C 0D 20 AC 02");

        mahjong::ReqLogin login;
        login.set_account("\xe6\x9d\xb1");  // UTF-8 as is
        QTest::newRow("text as utf-8") << Codec::to_bytes(login) << hex("0A 03 E6 9D B1");

        // 9004 is 0x232C, high byte first.
        QTest::newRow("frame header big-endian")
            << Codec::encode(9004, hex("08 01")) << hex("23 2C 08 01");
        QTest::newRow("ping frame") << Codec::encode(1, {}) << hex("00 01");
        QTest::newRow("ready frame is the header alone")
            << Codec::encode(2007, Codec::to_bytes(not_ready)) << hex("07 D7");
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, want);
        // Compared as spaced hex text, so that a failure prints readable bytes.
        QCOMPARE(bytes.toHex(' '), want.toHex(' '));
    }

    void decode_frames_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray();
        QTest::newRow("one byte") << hex("03") << false << 0 << QByteArray();
        QTest::newRow("header only") << hex("03 EA") << true << 1002 << QByteArray();
        // The top bit of both bytes is set: reading them as signed chars would give a negative id
        // instead of 65535.
        QTest::newRow("high id") << hex("FF FF 01") << true << 65535 << hex("01");
        QTest::newRow("with body") << hex("13 8C 08 05") << true << 5004 << hex("08 05");
    }
    void decode_frames() {
        QFETCH(QByteArray, frame);
        QFETCH(bool, ok);
        QFETCH(int, id);
        QFETCH(QByteArray, body);
        auto f = Codec::decode(frame);
        QCOMPARE(f.has_value(), ok);
        // The rows that must fail end here, so their id and body columns are only fillers.
        if (!f) return;
        QCOMPARE(f->id, id);
        QCOMPARE(f->body, body);
    }

    // A server that answers plain success may send no body at all, so empty input has to decode,
    // with SUCCESS as the enum's zero value.
    void empty_body_reads_defaults() {
        mahjong::RespLogin resp;
        QCOMPARE(Codec::from_bytes(resp, {}), 0);
        QCOMPARE(int(resp.ret()), int(mahjong::SUCCESS));
        QVERIFY(resp.token().empty());
    }

    void negative_int64_and_unknown_enum_number() {
        mahjong::RespLogin resp;
        // E7 07 is 103 + 7 * 128 = 999, a number the test keeps as an int because the enum need
        // not name it. The ten bytes after tag 20 are -1 in 64 bits.
        QCOMPARE(Codec::from_bytes(resp, hex("08 E7 07 20 FF FF FF FF FF FF FF FF FF 01")), 0);
        QCOMPARE(resp.server_time_ms(), qint64(-1));
        QCOMPARE(int(resp.ret()), 999);
    }

    void unknown_field_is_skipped_and_not_written_back() {
        mahjong::NtfEmote ntf;
        // tag 9 varint, tag 10 length-delimited, tag 11 fixed32, tag 12 fixed64, then seat 2.
        const QByteArray body =
            hex("48 07 52 02 AA BB 5D 01 02 03 04 61 01 02 03 04 05 06 07 08 08 02 10 05");
        QCOMPARE(Codec::from_bytes(ntf, body), 0);
        QCOMPARE(ntf.seat(), 2);
        QCOMPARE(ntf.emote_id(), 5);
        // Protobuf can keep unknown fields and write them out again; here only the two known
        // fields come back.
        QCOMPARE(Codec::to_bytes(ntf).toHex(' '), hex("08 02 10 05").toHex(' '));
    }

    // Groups (wire types 3 and 4) and the undefined wire types 6 and 7 fail anywhere.
    void malformed_bodies_fail_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        const QString login = QStringLiteral("RespLogin");
        // Field 3 announces five bytes and one follows.
        QTest::newRow("length past the end") << login << hex("1A 05 61");
        QTest::newRow("varint cut off") << login << hex("10 FF");
        // 0B opens a group for field 1 and 0C closes it. The pair is well formed, and protobuf's
        // own parser can skip it as an unknown field, so this row shows that the codec is
        // stricter.
        QTest::newRow("start and end group") << login << hex("0B 0C");
        QTest::newRow("start group left open") << login << hex("0B");
        QTest::newRow("end group alone") << login << hex("0C");
        // The fields before the group are valid, so failure must not depend on the group coming
        // first.
        QTest::newRow("group after good fields") << login << hex("08 05 12 01 61 7B 7C");
        QTest::newRow("wire type 6") << login << hex("0E 00");
        QTest::newRow("wire type 7") << login << hex("0F 00");
        QTest::newRow("known field sent as a group")
            << QStringLiteral("TableEvent") << hex("5B 5C");
        // 5A 02 is field 11 with two bytes, and those two bytes are the group. A check of the top
        // level alone would see only a sound length-delimited field.
        QTest::newRow("group in a sub-message")
            << QStringLiteral("TableEvent") << hex("08 07 5A 02 0B 0C");
        // The outer field holds two entries of field 5, a good one and then the one with the
        // group, so the search must go on past the first.
        QTest::newRow("group two levels down")
            << QStringLiteral("NtfRoomUpdate") << hex("0A 08 2A 02 08 01 2A 02 0B 0C");
    }
    void malformed_bodies_fail() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        const auto* desc =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
                "mahjong." + kind.toStdString());
        // The name is built from a string in the row, so a misspelt or renamed type would
        // otherwise pass a null descriptor on.
        QVERIFY(desc);
        // The prototype belongs to the factory, but New() hands its object to the caller, hence
        // the unique_ptr.
        std::unique_ptr<google::protobuf::Message> msg(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(desc)->New());
        QVERIFY(Codec::from_bytes(*msg, body) < 0);
    }

    // Field 11 (deal) comes first, then field 13 (draw) with length 0. Setting the second member
    // of a oneof clears the first, even when the second is empty.
    void later_oneof_member_wins() {
        mahjong::TableEvent ev;
        QCOMPARE(Codec::from_bytes(ev, hex("08 07 5A 02 08 01 6A 00")), 0);
        QVERIFY(ev.has_draw());
        QVERIFY(!ev.has_deal());
        QCOMPARE(ev.payload_case(), mahjong::TableEvent::kDraw);
        QCOMPARE(ev.seq(), qint64(7));
    }

    void empty_member_is_still_present() {
        mahjong::TableEvent ev;
        // 82 01 is the two-byte tag 130 = 16 * 8 + 2, so field 16 with a length, here 0. Presence
        // comes from the tag, not from any content.
        QCOMPARE(Codec::from_bytes(ev, hex("82 01 00")), 0);
        QVERIFY(ev.has_turn());
        QCOMPARE(ev.turn().seat(), 0);
    }
};

QTEST_APPLESS_MAIN(CodecTest)
#include "codec_test.moc"

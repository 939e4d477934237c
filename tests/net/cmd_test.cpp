// The command table: every id's constant, name, kind, body and pair.
#include "net/cmd.h"

#include <QTest>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace {

// Checks the command table in Cmd against a second copy written out by hand, so that a changed id,
// name, body or pairing shows up as a mismatch between the two. The main test walks kRows in order
// and asks each Cmd lookup about the same id, then builds the message to see that the body name
// leads to a real protobuf type. The other tests take totals over the whole table, probe ids in
// its gaps and make messages by name. Nothing is shared between tests but the constant rows, so
// they can run in any order.
struct Row {
    // Taken from Cmd, while id beside it is a literal; comparing the two catches a constant that
    // was renumbered.
    int constant;
    int id;
    const char* name;
    // Decides what resp_of() must give: the pair for a Req, 0 for a Resp or a Ntf.
    Cmd::Kind kind;
    // The protobuf message name without its package, as Descriptor::name() gives it.
    const char* body;
    // The id at the other end of the exchange: 1002 for 1001 and 1001 for 1002. A notification has
    // no other end and holds 0.
    int pair;
};

// clang-format off
const Row kRows[] = {
        {Cmd::PING_REQ, 1, "PingReq", Cmd::Kind::Req, "ReqPing", 2},
        {Cmd::PING_RESP, 2, "PingResp", Cmd::Kind::Resp, "RespPing", 1},
        {Cmd::LOGIN_REQ, 1001, "LoginReq", Cmd::Kind::Req, "ReqLogin", 1002},
        {Cmd::LOGIN_RESP, 1002, "LoginResp", Cmd::Kind::Resp, "RespLogin", 1001},
        {Cmd::KICK_NTF, 1004, "KickNtf", Cmd::Kind::Ntf, "NtfKick", 0},
        {Cmd::REGISTER_REQ, 1005, "RegisterReq", Cmd::Kind::Req, "ReqRegister", 1006},
        {Cmd::REGISTER_RESP, 1006, "RegisterResp", Cmd::Kind::Resp, "RespRegister", 1005},
        {Cmd::LOGOUT_REQ, 1007, "LogoutReq", Cmd::Kind::Req, "ReqLogout", 1008},
        {Cmd::LOGOUT_RESP, 1008, "LogoutResp", Cmd::Kind::Resp, "RespLogout", 1007},
        {Cmd::USER_INFO_REQ, 1011, "UserInfoReq", Cmd::Kind::Req, "ReqUserInfo", 1012},
        {Cmd::USER_INFO_RESP, 1012, "UserInfoResp", Cmd::Kind::Resp, "RespUserInfo", 1011},
        {Cmd::BIND_ACCOUNT_REQ, 1013, "BindAccountReq", Cmd::Kind::Req, "ReqBindAccount", 1014},
        {Cmd::BIND_ACCOUNT_RESP, 1014, "BindAccountResp", Cmd::Kind::Resp, "RespBindAccount", 1013},
        {Cmd::CREATE_ROOM_REQ, 2001, "CreateRoomReq", Cmd::Kind::Req, "ReqCreateRoom", 2002},
        {Cmd::CREATE_ROOM_RESP, 2002, "CreateRoomResp", Cmd::Kind::Resp, "RespCreateRoom", 2001},
        {Cmd::JOIN_ROOM_REQ, 2003, "JoinRoomReq", Cmd::Kind::Req, "ReqJoinRoom", 2004},
        {Cmd::JOIN_ROOM_RESP, 2004, "JoinRoomResp", Cmd::Kind::Resp, "RespJoinRoom", 2003},
        {Cmd::LEAVE_ROOM_REQ, 2005, "LeaveRoomReq", Cmd::Kind::Req, "ReqLeaveRoom", 2006},
        {Cmd::LEAVE_ROOM_RESP, 2006, "LeaveRoomResp", Cmd::Kind::Resp, "RespLeaveRoom", 2005},
        {Cmd::READY_REQ, 2007, "ReadyReq", Cmd::Kind::Req, "ReqReady", 2008},
        {Cmd::READY_RESP, 2008, "ReadyResp", Cmd::Kind::Resp, "RespReady", 2007},
        {Cmd::ROOM_UPDATE_NTF, 2010, "RoomUpdateNtf", Cmd::Kind::Ntf, "NtfRoomUpdate", 0},
        {Cmd::DISMISS_VOTE_REQ, 2011, "DismissVoteReq", Cmd::Kind::Req, "ReqDismissVote", 2012},
        {Cmd::DISMISS_VOTE_RESP, 2012, "DismissVoteResp", Cmd::Kind::Resp, "RespDismissVote", 2011},
        {Cmd::DISMISS_PROGRESS_NTF, 2014, "DismissProgressNtf", Cmd::Kind::Ntf, "NtfDismissProgress", 0},
        {Cmd::GAME_LIST_REQ, 2021, "GameListReq", Cmd::Kind::Req, "ReqGameList", 2022},
        {Cmd::GAME_LIST_RESP, 2022, "GameListResp", Cmd::Kind::Resp, "RespGameList", 2021},
        {Cmd::ROOM_LIST_REQ, 2023, "RoomListReq", Cmd::Kind::Req, "ReqRoomList", 2024},
        {Cmd::ROOM_LIST_RESP, 2024, "RoomListResp", Cmd::Kind::Resp, "RespRoomList", 2023},
        {Cmd::TABLE_ACTION_REQ, 3001, "TableActionReq", Cmd::Kind::Req, "ReqTableAction", 3002},
        {Cmd::TABLE_ACTION_RESP, 3002, "TableActionResp", Cmd::Kind::Resp, "RespTableAction", 3001},
        {Cmd::TABLE_EVENT_NTF, 3004, "TableEventNtf", Cmd::Kind::Ntf, "NtfTableEvent", 0},
        {Cmd::TABLE_SYNC_REQ, 3005, "TableSyncReq", Cmd::Kind::Req, "ReqTableSync", 3006},
        {Cmd::TABLE_SYNC_RESP, 3006, "TableSyncResp", Cmd::Kind::Resp, "RespTableSync", 3005},
        {Cmd::AUTO_PLAY_REQ, 3007, "AutoPlayReq", Cmd::Kind::Req, "ReqAutoPlay", 3008},
        {Cmd::AUTO_PLAY_RESP, 3008, "AutoPlayResp", Cmd::Kind::Resp, "RespAutoPlay", 3007},
        {Cmd::ROUND_SETTLE_NTF, 4002, "RoundSettleNtf", Cmd::Kind::Ntf, "NtfRoundSettle", 0},
        {Cmd::MATCH_SETTLE_NTF, 4004, "MatchSettleNtf", Cmd::Kind::Ntf, "NtfMatchSettle", 0},
        {Cmd::REPLAY_REQ, 4005, "ReplayReq", Cmd::Kind::Req, "ReqReplay", 4006},
        {Cmd::REPLAY_RESP, 4006, "ReplayResp", Cmd::Kind::Resp, "RespReplay", 4005},
        {Cmd::EMOTE_REQ, 5001, "EmoteReq", Cmd::Kind::Req, "ReqEmote", 5002},
        {Cmd::EMOTE_RESP, 5002, "EmoteResp", Cmd::Kind::Resp, "RespEmote", 5001},
        {Cmd::EMOTE_NTF, 5004, "EmoteNtf", Cmd::Kind::Ntf, "NtfEmote", 0},
        {Cmd::WALLET_REQ, 6001, "WalletReq", Cmd::Kind::Req, "ReqWallet", 6002},
        {Cmd::WALLET_RESP, 6002, "WalletResp", Cmd::Kind::Resp, "RespWallet", 6001},
        {Cmd::DEPOSIT_ADDRESS_REQ, 6003, "DepositAddressReq", Cmd::Kind::Req, "ReqDepositAddress", 6004},
        {Cmd::DEPOSIT_ADDRESS_RESP, 6004, "DepositAddressResp", Cmd::Kind::Resp, "RespDepositAddress", 6003},
        {Cmd::WALLET_CHANGED_NTF, 6006, "WalletChangedNtf", Cmd::Kind::Ntf, "NtfWalletChanged", 0},
        {Cmd::WITHDRAW_REQ, 6007, "WithdrawReq", Cmd::Kind::Req, "ReqWithdraw", 6008},
        {Cmd::WITHDRAW_RESP, 6008, "WithdrawResp", Cmd::Kind::Resp, "RespWithdraw", 6007},
        {Cmd::WITHDRAW_LIST_REQ, 6009, "WithdrawListReq", Cmd::Kind::Req, "ReqWithdrawList", 6010},
        {Cmd::WITHDRAW_LIST_RESP, 6010, "WithdrawListResp", Cmd::Kind::Resp, "RespWithdrawList", 6009},
        {Cmd::LEDGER_REQ, 6011, "LedgerReq", Cmd::Kind::Req, "ReqLedger", 6012},
        {Cmd::LEDGER_RESP, 6012, "LedgerResp", Cmd::Kind::Resp, "RespLedger", 6011},
        {Cmd::BUY_VIP_REQ, 6013, "BuyVipReq", Cmd::Kind::Req, "ReqBuyVip", 6014},
        {Cmd::BUY_VIP_RESP, 6014, "BuyVipResp", Cmd::Kind::Resp, "RespBuyVip", 6013},
        {Cmd::WALLET_CONFIG_REQ, 6015, "WalletConfigReq", Cmd::Kind::Req, "ReqWalletConfig", 6016},
        {Cmd::WALLET_CONFIG_RESP, 6016, "WalletConfigResp", Cmd::Kind::Resp, "RespWalletConfig", 6015},
        {Cmd::MATCH_LIST_REQ, 7001, "MatchListReq", Cmd::Kind::Req, "ReqMatchList", 7002},
        {Cmd::MATCH_LIST_RESP, 7002, "MatchListResp", Cmd::Kind::Resp, "RespMatchList", 7001},
        {Cmd::MATCH_REPLAY_REQ, 7003, "MatchReplayReq", Cmd::Kind::Req, "ReqMatchReplay", 7004},
        {Cmd::MATCH_REPLAY_RESP, 7004, "MatchReplayResp", Cmd::Kind::Resp, "RespMatchReplay", 7003},
        {Cmd::GMLIST_REQ, 9001, "GMListReq", Cmd::Kind::Req, "ReqGMList", 9002},
        {Cmd::GMLIST_RESP, 9002, "GMListResp", Cmd::Kind::Resp, "RespGMList", 9001},
        {Cmd::GM_REQ, 9003, "GMReq", Cmd::Kind::Req, "ReqGM", 9004},
        {Cmd::GM_RESP, 9004, "GMResp", Cmd::Kind::Resp, "RespGM", 9003},
};
// clang-format on

}  // namespace

// A failed QCOMPARE or QVERIFY returns from its test function, so the first bad row ends the walk
// and later rows go unreported.
class CmdTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_id_matches_the_table() {
        // The loop below visits kRows alone, so an entry added to Cmd without a row here would go
        // unseen but for this count.
        QCOMPARE(int(Cmd::entries().size()), int(std::size(kRows)));
        // The literal stops both tables from losing the same entry unnoticed. It is 29 requests,
        // 29 responses and 8 notifications, so a new command changes this number and the counts in
        // bases_and_counts().
        QCOMPARE(int(std::size(kRows)), 66);
        int last = 0;
        for (const Row& r : kRows) {
            QCOMPARE(r.constant, r.id);
            // Strictly greater, so a duplicated id fails here as well as one out of order.
            // Starting from 0 also requires the first id to be positive.
            QVERIFY(r.id > last);  // ascending, as the constants are declared
            last = r.id;
            const Cmd::Entry* e = Cmd::entry(r.id);
            // Has to come before the uses of e below, which would otherwise follow a null pointer.
            QVERIFY(e);
            QCOMPARE(Cmd::name_of(r.id), QString::fromLatin1(r.name));
            QVERIFY(e->kind == r.kind);
            QCOMPARE(Cmd::body_class(r.id), QString::fromLatin1(r.body));
            QCOMPARE(e->pair, r.pair);
            // One-way, unlike pair: 1001 gives 1002, but 1002 gives 0 although its entry has 1001
            // as pair.
            QCOMPARE(Cmd::resp_of(r.id), r.kind == Cmd::Kind::Req ? r.pair : 0);
            auto msg = Cmd::new_message(r.id);
            // The body name is the failure text, since a null message has no name to print.
            QVERIFY2(msg, r.body);
            QCOMPARE(QString::fromStdString(msg->GetDescriptor()->name()), QString::fromLatin1(r.body));
            // A new message has no field set and so takes no bytes on the wire; prefilled fields
            // would show up here.
            QCOMPARE(msg->ByteSizeLong(), size_t(0));
        }
    }

    // Totals taken from Cmd's side, without kRows, so an entry moved from one kind to another
    // fails even if its row was edited to match.
    void bases_and_counts() {
        QSet<QByteArray> bases;
        int req = 0, resp = 0, ntf = 0;
        for (const auto& [id, e] : Cmd::entries()) {
            // Built from pointer and length, so the base needs no terminating zero, and the set
            // holds its own copy of the bytes.
            bases.insert(QByteArray(e.base.data(), qsizetype(e.base.size())));
            (e.kind == Cmd::Kind::Req ? req : e.kind == Cmd::Kind::Resp ? resp : ntf)++;
            // The lowest and highest ids of kRows; a command numbered above 9004 needs this bound
            // raised.
            QVERIFY(id >= 1 && id <= 9004);
        }
        // Fewer than the 66 entries because the two ends of an exchange share a base. 29 exchanges
        // and 8 notifications would make 37, but EmoteNtf shares its base with EmoteReq and
        // EmoteResp, which leaves 36.
        QCOMPARE(bases.size(), 36);
        QCOMPARE(req, 29);
        QCOMPARE(resp, 29);
        QCOMPARE(ntf, 8);
    }

    void ids_the_table_lacks_data() {
        QTest::addColumn<int>("id");
        // Mostly gaps right beside real ids, where a lookup that took the nearest entry would go
        // wrong: 1003 lies between LoginResp and KickNtf, 9005 just past the last row. 65535 is
        // the largest id a two-byte frame header can carry.
        for (int id : {0, 3, 1003, 2009, 4001, 5003, 9005, 65535}) QTest::addRow("%d", id) << id;
    }
    // Every lookup has its own answer for a missing id: null, 0, an empty string, or a name with
    // the number in it, so that a log line can still tell which id came.
    void ids_the_table_lacks() {
        QFETCH(int, id);
        QVERIFY(!Cmd::entry(id));
        QCOMPARE(Cmd::resp_of(id), 0);
        QVERIFY(Cmd::body_class(id).isEmpty());
        QVERIFY(!Cmd::new_message(id));
        QCOMPARE(Cmd::name_of(id), QStringLiteral("Unknown(%1)").arg(id));
    }

    // Literals on the right instead of constants, so the numbers are pinned apart from the names.
    // The three emote ids are close together, hence the check that 5002 and 5004 do not swap
    // names.
    void pairs_of_the_unsent_requests() {
        QCOMPARE(Cmd::resp_of(Cmd::REPLAY_REQ), 4006);
        QCOMPARE(Cmd::resp_of(Cmd::GMLIST_REQ), 9002);
        QCOMPARE(Cmd::name_of(3), QStringLiteral("Unknown(3)"));
        QCOMPARE(Cmd::name_of(5004), QStringLiteral("EmoteNtf"));
        QCOMPARE(Cmd::name_of(5002), QStringLiteral("EmoteResp"));
    }

    // Lookup takes the short name and supplies the package: "RoomInfo" gives mahjong.RoomInfo. An
    // unknown or empty name gives null, so a caller has to check before use.
    void messages_by_name() {
        auto room = Cmd::new_message_named("RoomInfo");
        QVERIFY(room);
        QCOMPARE(QString::fromStdString(room->GetDescriptor()->full_name()), QStringLiteral("mahjong.RoomInfo"));
        QVERIFY(!Cmd::new_message_named("NoSuchMessage"));
        QVERIFY(!Cmd::new_message_named(""));
    }
};

// Runs without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(CmdTest)
#include "cmd_test.moc"

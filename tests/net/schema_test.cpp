// The generated schema against the message and enum tables of the protocol.
#include "mahjong.pb.h"

#include <QTest>

#include <google/protobuf/descriptor.h>

#include <string>
#include <vector>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

namespace {

struct Field {
    int tag;
    const char* name;
    const char* type;  // a scalar type, or the name of a message or enum
    bool repeated;
};

struct Message {
    const char* name;
    std::vector<Field> fields;
};

struct EnumValue {
    const char* name;
    int number;
};

struct Enum {
    const char* name;
    std::vector<EnumValue> values;
};

// clang-format off
const std::vector<Message> kMessages = {
    {"ReqPing", {}},
    {"RespPing", {{1, "server_time_ms", "int64", false}}},
    {"NtfKick", {{1, "reason", "int32", false}, {2, "text", "string", false}}},
    {"Tile", {{1, "code", "int32", false}}},
    {"Meld", {{1, "type", "MeldType", false}, {2, "tiles", "int32", true}, {3, "from_seat", "int32", false}, {4, "laizi_count", "int32", false}}},
    {"RoomOptions", {{1, "ruleset", "string", false}, {2, "player_count", "int32", false}, {3, "rounds", "int32", false}, {4, "base_score", "int32", false}, {5, "punish_discarder", "bool", false}, {6, "action_timeout_sec", "int32", false}, {7, "base_micro", "int64", false}}},
    {"PlayerBrief", {{1, "user_id", "uint64", false}, {2, "nickname", "string", false}, {3, "avatar", "string", false}, {4, "seat", "int32", false}, {5, "online", "bool", false}, {6, "ready", "bool", false}, {7, "score", "int64", false}, {8, "vip", "bool", false}, {9, "escaped", "bool", false}}},
    {"ReqLogin", {{1, "account", "string", false}, {2, "password", "string", false}, {3, "device_id", "string", false}, {4, "client_version", "string", false}, {5, "platform", "string", false}, {6, "token", "string", false}}},
    {"RespLogin", {{1, "ret", "RetCode", false}, {2, "user_id", "uint64", false}, {3, "token", "string", false}, {4, "server_time_ms", "int64", false}, {5, "current_room_id", "string", false}}},
    {"ReqRegister", {{1, "account", "string", false}, {2, "password", "string", false}, {3, "nickname", "string", false}, {4, "device_id", "string", false}, {5, "client_version", "string", false}, {6, "platform", "string", false}}},
    {"RespRegister", {{1, "ret", "RetCode", false}, {2, "user_id", "uint64", false}, {3, "token", "string", false}, {4, "server_time_ms", "int64", false}}},
    {"ReqLogout", {}},
    {"RespLogout", {{1, "ret", "RetCode", false}}},
    {"ReqUserInfo", {}},
    {"RespUserInfo", {{1, "ret", "RetCode", false}, {2, "user_id", "uint64", false}, {3, "nickname", "string", false}, {4, "avatar", "string", false}, {5, "coins", "int64", false}, {6, "room_cards", "int64", false}, {7, "total_matches", "int32", false}, {8, "total_wins", "int32", false}, {9, "vip_until_ms", "int64", false}, {10, "available_micro", "int64", false}, {11, "frozen_micro", "int64", false}, {12, "account", "string", false}}},
    {"ReqBindAccount", {{1, "old_password", "string", false}, {2, "new_account", "string", false}, {3, "new_password", "string", false}}},
    {"RespBindAccount", {{1, "ret", "RetCode", false}}},
    {"GameInfo", {{1, "game_id", "string", false}, {2, "name", "string", false}, {3, "desc", "string", false}, {4, "icon", "string", false}, {5, "player_counts", "int32", true}, {6, "enabled", "bool", false}, {7, "online", "int32", false}, {8, "sort", "int32", false}}},
    {"ReqGameList", {}},
    {"RespGameList", {{1, "ret", "RetCode", false}, {2, "games", "GameInfo", true}, {3, "banners", "string", true}}},
    {"ReqRoomList", {{1, "game_id", "string", false}, {2, "base_micro", "int64", false}}},
    {"RespRoomList", {{1, "ret", "RetCode", false}, {2, "rooms", "RoomInfo", true}}},
    {"ReqCreateRoom", {{1, "options", "RoomOptions", false}, {2, "title", "string", false}, {3, "password", "string", false}}},
    {"RespCreateRoom", {{1, "ret", "RetCode", false}, {2, "room_id", "string", false}, {3, "room", "RoomInfo", false}}},
    {"ReqJoinRoom", {{1, "room_id", "string", false}, {2, "password", "string", false}}},
    {"RespJoinRoom", {{1, "ret", "RetCode", false}, {2, "room", "RoomInfo", false}}},
    {"ReqLeaveRoom", {}},
    {"RespLeaveRoom", {{1, "ret", "RetCode", false}, {2, "escaped", "bool", false}}},
    {"ReqReady", {{1, "ready", "bool", false}}},
    {"RespReady", {{1, "ret", "RetCode", false}}},
    {"RoomInfo", {{1, "room_id", "string", false}, {2, "owner_id", "uint64", false}, {3, "options", "RoomOptions", false}, {4, "state", "RoomState", false}, {5, "players", "PlayerBrief", true}, {6, "current_round", "int32", false}, {7, "created_at_ms", "int64", false}, {8, "title", "string", false}, {9, "locked", "bool", false}}},
    {"NtfRoomUpdate", {{1, "room", "RoomInfo", false}}},
    {"ReqDismissVote", {{1, "agree", "bool", false}}},
    {"RespDismissVote", {{1, "ret", "RetCode", false}}},
    {"NtfDismissProgress", {{1, "initiator", "uint64", false}, {2, "agreed", "uint64", true}, {3, "rejected", "uint64", true}, {4, "deadline_ms", "int64", false}, {5, "dismissed", "bool", false}}},
    {"ReqTableAction", {{1, "action", "ActionType", false}, {2, "tile", "int32", false}, {3, "tiles", "int32", true}, {4, "expect_seq", "int64", false}}},
    {"RespTableAction", {{1, "ret", "RetCode", false}}},
    {"TableEvent", {{1, "seq", "int64", false}, {2, "ts_ms", "int64", false}, {10, "round_start", "RoundStartEvent", false}, {11, "deal", "DealEvent", false}, {12, "laizi", "LaiziEvent", false}, {13, "draw", "DrawEvent", false}, {14, "discard", "DiscardEvent", false}, {15, "meld", "MeldEvent", false}, {16, "turn", "TurnEvent", false}, {17, "win", "WinEvent", false}, {18, "round_end", "RoundEndEvent", false}, {19, "player_state", "PlayerStateEvent", false}}},
    {"RoundStartEvent", {{1, "round", "int32", false}, {2, "dealer_seat", "int32", false}, {3, "wall_commit", "string", false}, {4, "wall_count", "int32", false}}},
    {"DealEvent", {{1, "seat", "int32", false}, {2, "tiles", "int32", true}}},
    {"LaiziEvent", {{1, "flipped", "int32", false}, {2, "laizi", "int32", false}}},
    {"DrawEvent", {{1, "seat", "int32", false}, {2, "tile", "int32", false}, {3, "from_tail", "bool", false}, {4, "wall_left", "int32", false}}},
    {"DiscardEvent", {{1, "seat", "int32", false}, {2, "tile", "int32", false}, {3, "is_auto", "bool", false}}},
    {"MeldEvent", {{1, "seat", "int32", false}, {2, "meld", "Meld", false}, {3, "tile", "int32", false}}},
    {"TurnEvent", {{1, "seat", "int32", false}, {2, "allowed", "AllowedAction", true}, {3, "deadline_ms", "int64", false}, {4, "ting", "TingHint", true}}},
    {"TingHint", {{1, "discard", "int32", false}, {2, "waits", "int32", true}}},
    {"AllowedAction", {{1, "action", "ActionType", false}, {2, "tiles", "int32", true}}},
    {"WinEvent", {{1, "winner_seats", "int32", true}, {2, "loser_seat", "int32", false}, {3, "tile", "int32", false}, {4, "self_drawn", "bool", false}}},
    {"RoundEndEvent", {{1, "draw_game", "bool", false}, {2, "wall_seed", "string", false}, {3, "hands", "SeatHand", true}, {4, "settlement", "RoundSettlement", false}}},
    {"SeatHand", {{1, "seat", "int32", false}, {2, "tiles", "int32", true}, {3, "melds", "Meld", true}}},
    {"PlayerStateEvent", {{1, "seat", "int32", false}, {2, "online", "bool", false}, {3, "auto_play", "bool", false}}},
    {"RoundSettlement", {{1, "seats", "SeatSettle", true}, {2, "patterns", "string", true}, {3, "multiplier", "int64", false}}},
    {"SeatSettle", {{1, "seat", "int32", false}, {2, "delta", "int64", false}, {3, "kong_score", "int64", false}, {4, "total", "int64", false}, {5, "delta_micro", "int64", false}, {6, "rake_micro", "int64", false}, {7, "balance_after_micro", "int64", false}, {8, "escaped", "bool", false}}},
    {"NtfTableEvent", {{1, "events", "TableEvent", true}}},
    {"ReqTableSync", {{1, "since_seq", "int64", false}}},
    {"RespTableSync", {{1, "ret", "RetCode", false}, {2, "events", "TableEvent", true}, {3, "latest_seq", "int64", false}}},
    {"ReqAutoPlay", {{1, "enable", "bool", false}}},
    {"RespAutoPlay", {{1, "ret", "RetCode", false}}},
    {"NtfRoundSettle", {{1, "round", "int32", false}, {2, "settlement", "RoundSettlement", false}}},
    {"NtfMatchSettle", {{1, "room_id", "string", false}, {2, "seats", "SeatSettle", true}, {3, "finished_at_ms", "int64", false}}},
    {"ReqReplay", {{1, "room_id", "string", false}, {2, "round", "int32", false}}},
    {"RespReplay", {{1, "ret", "RetCode", false}, {2, "events", "TableEvent", true}}},
    {"ReqEmote", {{1, "emote_id", "int32", false}, {2, "target_seat", "int32", false}}},
    {"RespEmote", {{1, "ret", "RetCode", false}}},
    {"NtfEmote", {{1, "seat", "int32", false}, {2, "emote_id", "int32", false}, {3, "target_seat", "int32", false}}},
    {"ReqWallet", {}},
    {"RespWallet", {{1, "ret", "RetCode", false}, {2, "available_micro", "int64", false}, {3, "frozen_micro", "int64", false}}},
    {"ReqDepositAddress", {}},
    {"RespDepositAddress", {{1, "ret", "RetCode", false}, {2, "address", "string", false}, {3, "qr_png", "bytes", false}, {4, "min_deposit_micro", "int64", false}}},
    {"NtfWalletChanged", {{1, "available_micro", "int64", false}, {2, "frozen_micro", "int64", false}, {3, "kind", "int32", false}, {4, "delta_micro", "int64", false}}},
    {"ReqWithdraw", {{1, "to_address", "string", false}, {2, "amount_micro", "int64", false}}},
    {"RespWithdraw", {{1, "ret", "RetCode", false}, {2, "id", "uint64", false}}},
    {"WithdrawInfo", {{1, "id", "uint64", false}, {2, "to_address", "string", false}, {3, "amount_micro", "int64", false}, {4, "fee_micro", "int64", false}, {5, "status", "int32", false}, {6, "txid", "string", false}, {7, "created_at_ms", "int64", false}, {8, "note", "string", false}}},
    {"ReqWithdrawList", {{1, "limit", "int32", false}, {2, "before_id", "uint64", false}}},
    {"RespWithdrawList", {{1, "ret", "RetCode", false}, {2, "items", "WithdrawInfo", true}}},
    {"ReqLedger", {{1, "limit", "int32", false}, {2, "before_id", "uint64", false}}},
    {"RespLedger", {{1, "ret", "RetCode", false}, {2, "items", "LedgerEntry", true}}},
    {"LedgerEntry", {{1, "id", "uint64", false}, {2, "kind", "int32", false}, {3, "delta_available_micro", "int64", false}, {4, "delta_frozen_micro", "int64", false}, {5, "available_after_micro", "int64", false}, {6, "created_at_ms", "int64", false}, {7, "ref_key", "string", false}}},
    {"ReqBuyVip", {{1, "days", "int32", false}, {2, "expect_until_ms", "int64", false}}},
    {"RespBuyVip", {{1, "ret", "RetCode", false}, {2, "vip_until_ms", "int64", false}}},
    {"ReqWalletConfig", {}},
    {"RespWalletConfig", {{1, "ret", "RetCode", false}, {2, "min_withdraw_micro", "int64", false}, {3, "withdraw_fee_micro", "int64", false}, {4, "min_deposit_micro", "int64", false}, {5, "vip_tiers", "VipTier", true}, {6, "base_tiers_micro", "int64", true}, {7, "round_cap_mult", "int32", false}, {8, "rake_bps", "int32", false}, {9, "rake_vip_bps", "int32", false}}},
    {"VipTier", {{1, "days", "int32", false}, {2, "price_micro", "int64", false}}},
    {"MatchSeatSummary", {{1, "user_id", "uint64", false}, {2, "nickname", "string", false}, {3, "seat", "int32", false}, {4, "score", "int64", false}, {5, "delta_micro", "int64", false}, {6, "rake_micro", "int64", false}}},
    {"MatchSummary", {{1, "ref_key", "string", false}, {2, "room_id", "string", false}, {3, "finished_at_ms", "int64", false}, {4, "ruleset", "string", false}, {5, "rounds", "int32", false}, {6, "base_micro", "int64", false}, {7, "seats", "MatchSeatSummary", true}, {8, "dismissed", "bool", false}}},
    {"ReqMatchList", {{1, "limit", "int32", false}, {2, "before_finished_at_ms", "int64", false}, {3, "before_ref_key", "string", false}}},
    {"RespMatchList", {{1, "ret", "RetCode", false}, {2, "items", "MatchSummary", true}}},
    {"ReqMatchReplay", {{1, "ref_key", "string", false}}},
    {"RespMatchReplay", {{1, "ret", "RetCode", false}, {2, "summary", "MatchSummary", false}, {3, "events", "TableEvent", true}}},
    {"ReqGMList", {}},
    {"RespGMList", {{1, "ret", "RetCode", false}, {2, "cmds", "GMCmd", true}}},
    {"GMCmd", {{1, "cmd", "string", false}, {2, "desc", "string", false}, {3, "fields", "GMField", true}, {4, "sub_cmds", "GMCmd", true}}},
    {"GMField", {{1, "name", "string", false}, {2, "type", "string", false}, {3, "desc", "string", false}}},
    {"ReqGM", {{1, "cmds", "string", true}, {2, "params", "string", true}}},
    {"RespGM", {{1, "ret", "RetCode", false}, {2, "output", "string", false}}},
};

const std::vector<Enum> kEnums = {
    {"ProtoId", {{"None", 0}, {"PingReq", 1}, {"PingResp", 2}, {"LoginReq", 1001}, {"LoginResp", 1002}, {"KickNtf", 1004}, {"RegisterReq", 1005}, {"RegisterResp", 1006}, {"LogoutReq", 1007}, {"LogoutResp", 1008}, {"UserInfoReq", 1011}, {"UserInfoResp", 1012}, {"BindAccountReq", 1013}, {"BindAccountResp", 1014}, {"CreateRoomReq", 2001}, {"CreateRoomResp", 2002}, {"JoinRoomReq", 2003}, {"JoinRoomResp", 2004}, {"LeaveRoomReq", 2005}, {"LeaveRoomResp", 2006}, {"ReadyReq", 2007}, {"ReadyResp", 2008}, {"RoomUpdateNtf", 2010}, {"DismissVoteReq", 2011}, {"DismissVoteResp", 2012}, {"DismissProgressNtf", 2014}, {"GameListReq", 2021}, {"GameListResp", 2022}, {"RoomListReq", 2023}, {"RoomListResp", 2024}, {"TableActionReq", 3001}, {"TableActionResp", 3002}, {"TableEventNtf", 3004}, {"TableSyncReq", 3005}, {"TableSyncResp", 3006}, {"AutoPlayReq", 3007}, {"AutoPlayResp", 3008}, {"RoundSettleNtf", 4002}, {"MatchSettleNtf", 4004}, {"ReplayReq", 4005}, {"ReplayResp", 4006}, {"EmoteReq", 5001}, {"EmoteResp", 5002}, {"EmoteNtf", 5004}, {"WalletReq", 6001}, {"WalletResp", 6002}, {"DepositAddressReq", 6003}, {"DepositAddressResp", 6004}, {"WalletChangedNtf", 6006}, {"WithdrawReq", 6007}, {"WithdrawResp", 6008}, {"WithdrawListReq", 6009}, {"WithdrawListResp", 6010}, {"LedgerReq", 6011}, {"LedgerResp", 6012}, {"BuyVipReq", 6013}, {"BuyVipResp", 6014}, {"WalletConfigReq", 6015}, {"WalletConfigResp", 6016}, {"MatchListReq", 7001}, {"MatchListResp", 7002}, {"MatchReplayReq", 7003}, {"MatchReplayResp", 7004}, {"GMListReq", 9001}, {"GMListResp", 9002}, {"GMReq", 9003}, {"GMResp", 9004}}},
    {"RetCode", {{"SUCCESS", 0}, {"SYSTEM_ERROR", 501}, {"INVALID_REQUEST_FORMAT", 511}, {"RATE_LIMITED", 512}, {"AUTH_FAILED", 1001}, {"AUTH_TOKEN_EXPIRED", 1002}, {"AUTH_BANNED", 1003}, {"AUTH_VERSION_TOO_OLD", 1004}, {"ILLEGAL_OPERATE", 1101}, {"PARAM_ERROR", 1102}, {"NO_CONFIG", 1103}, {"ACCOUNT_TAKEN", 1201}, {"ACCOUNT_INVALID", 1202}, {"PASSWORD_INVALID", 1203}, {"LOGIN_FAILED", 1204}, {"LOGIN_TOO_MANY", 1205}, {"NICKNAME_INVALID", 1206}, {"ROOM_NOT_FOUND", 2001}, {"ROOM_FULL", 2002}, {"ROOM_ALREADY_IN", 2003}, {"ROOM_NOT_IN", 2004}, {"ROOM_PLAYING", 2005}, {"ROOM_OPTION_INVALID", 2006}, {"ROOM_PASSWORD_WRONG", 2007}, {"ROOM_TITLE_INVALID", 2008}, {"ROOM_PASSWORD_INVALID", 2009}, {"TABLE_NOT_YOUR_TURN", 3001}, {"TABLE_ACTION_INVALID", 3002}, {"TABLE_TILE_NOT_IN_HAND", 3003}, {"TABLE_ACTION_TIMEOUT", 3004}, {"WALLET_INSUFFICIENT", 4001}, {"WALLET_FROZEN", 4002}, {"EMOTE_TOO_FAST", 5001}, {"EMOTE_VIP_ONLY", 5002}, {"EMOTE_INVALID", 5003}, {"WALLET_ADDRESS_INVALID", 6001}, {"WALLET_WITHDRAW_MIN", 6002}, {"WALLET_WITHDRAW_PENDING", 6003}, {"WALLET_NOT_CONFIGURED", 6004}, {"WALLET_BASE_TIER_INVALID", 6005}, {"MATCH_NOT_FOUND", 7001}, {"MATCH_NOT_PARTICIPANT", 7002}}},
    {"MeldType", {{"MELD_NONE", 0}, {"MELD_CHOW", 1}, {"MELD_PONG", 2}, {"MELD_KONG_OPEN", 3}, {"MELD_KONG_ADD", 4}, {"MELD_KONG_CLOSED", 5}}},
    {"ActionType", {{"ACTION_NONE", 0}, {"ACTION_DISCARD", 1}, {"ACTION_CHOW", 2}, {"ACTION_PONG", 3}, {"ACTION_KONG", 4}, {"ACTION_WIN", 5}, {"ACTION_PASS", 6}}},
    {"RoomState", {{"RS_WAITING", 0}, {"RS_PLAYING", 1}, {"RS_SETTLING", 2}, {"RS_FINISHED", 3}, {"RS_DISMISSED", 4}}},
};
// clang-format on

const google::protobuf::FileDescriptor* schema() { return mahjong::ReqPing::descriptor()->file(); }

std::string type_of(const FieldDescriptor* f) {
    if (f->type() == FieldDescriptor::TYPE_MESSAGE) return f->message_type()->name();
    if (f->type() == FieldDescriptor::TYPE_ENUM) return f->enum_type()->name();
    return f->type_name();
}

}  // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_message_matches_the_table() {
        QCOMPARE(schema()->message_type_count(), int(kMessages.size()));
        QCOMPARE(int(kMessages.size()), 95);
        for (const auto& m : kMessages) {
            const Descriptor* d = schema()->FindMessageTypeByName(m.name);
            QVERIFY2(d, m.name);
            QVERIFY2(d->field_count() == int(m.fields.size()), m.name);
            for (const auto& want : m.fields) {
                const FieldDescriptor* f = d->FindFieldByNumber(want.tag);
                const QByteArray where = QByteArray(m.name) + "." + want.name;
                QVERIFY2(f, where.constData());
                QCOMPARE(f->name(), std::string(want.name));
                QCOMPARE(type_of(f), std::string(want.type));
                QVERIFY2(f->is_repeated() == want.repeated, where.constData());
                if (f->is_repeated() && f->is_packable()) QVERIFY2(f->is_packed(), where.constData());
            }
        }
    }

    void every_enum_matches_the_table() {
        QCOMPARE(schema()->enum_type_count(), int(kEnums.size()));
        for (const auto& e : kEnums) {
            const auto* d = schema()->FindEnumTypeByName(e.name);
            QVERIFY2(d, e.name);
            QCOMPARE(d->value_count(), int(e.values.size()));
            for (const auto& v : e.values) {
                const auto* value = d->FindValueByName(v.name);
                QVERIFY2(value, v.name);
                QCOMPARE(value->number(), v.number);
            }
        }
    }

    void only_table_event_has_a_oneof_holding_its_ten_members() {
        for (int i = 0; i < schema()->message_type_count(); ++i) {
            const Descriptor* d = schema()->message_type(i);
            QCOMPARE(d->real_oneof_decl_count(), d->name() == "TableEvent" ? 1 : 0);
        }
        const auto* oneof = mahjong::TableEvent::descriptor()->oneof_decl(0);
        QCOMPARE(oneof->field_count(), 10);
        for (int i = 0; i < oneof->field_count(); ++i) QCOMPARE(oneof->field(i)->number(), 10 + i);
    }
};

QTEST_APPLESS_MAIN(SchemaTest)
#include "schema_test.moc"

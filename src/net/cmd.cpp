/*
 * Maps each numeric command id to its name, kind, body message and partner id, and creates empty
 * body messages from that mapping. Lookups by id go through one table, built on first use and then
 * left unchanged, and turn an unknown id into a neutral result instead of an error. Net reads the
 * same table to pair requests with waiting responses and to separate responses from notifications.
 * Messages can be made in two ways: by id through the stored prototype function, or by name
 * through protobuf's descriptor pool, which needs the generated descriptors registered first.
 */
#include "net/cmd.h"

#include "mahjong.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace Cmd {

namespace {

// Gives each generated message type a function of one common signature, so the table can store its
// address. Filling a row therefore does not touch the default instance; that happens when the
// stored function is called. The returned object belongs to protobuf and serves for New(), not for
// deletion by the caller.
template <class M>
const google::protobuf::Message* prototype_of() {
    return &M::default_instance();
}

}  // namespace

// A function-local static is built once, on the first call, even with concurrent callers, and is
// available to code running during static initialization of other files. Nothing changes the map
// afterwards, so references and pointers into it stay valid until static destruction.
const std::map<int, Entry>& entries() {
    // A request and its response name each other: LOGIN_REQ is 1001 with pair 1002, LOGIN_RESP is
    // 1002 with pair 1001. A new exchange needs both rows, since kind and pair decide how Net
    // routes it. A repeated id would not be reported, as std::map keeps just one of the rows. The
    // string views point at literals, so they need no owner.
    static const std::map<int, Entry> table{
    {PING_REQ, {"Ping", Kind::Req, "ReqPing", 2, &prototype_of<mahjong::ReqPing>}},
    {PING_RESP, {"Ping", Kind::Resp, "RespPing", 1, &prototype_of<mahjong::RespPing>}},
    {LOGIN_REQ, {"Login", Kind::Req, "ReqLogin", 1002, &prototype_of<mahjong::ReqLogin>}},
    {LOGIN_RESP, {"Login", Kind::Resp, "RespLogin", 1001, &prototype_of<mahjong::RespLogin>}},
    {KICK_NTF, {"Kick", Kind::Ntf, "NtfKick", 0, &prototype_of<mahjong::NtfKick>}},
    {REGISTER_REQ, {"Register", Kind::Req, "ReqRegister", 1006, &prototype_of<mahjong::ReqRegister>}},
    {REGISTER_RESP, {"Register", Kind::Resp, "RespRegister", 1005, &prototype_of<mahjong::RespRegister>}},
    {LOGOUT_REQ, {"Logout", Kind::Req, "ReqLogout", 1008, &prototype_of<mahjong::ReqLogout>}},
    {LOGOUT_RESP, {"Logout", Kind::Resp, "RespLogout", 1007, &prototype_of<mahjong::RespLogout>}},
    {USER_INFO_REQ, {"UserInfo", Kind::Req, "ReqUserInfo", 1012, &prototype_of<mahjong::ReqUserInfo>}},
    {USER_INFO_RESP, {"UserInfo", Kind::Resp, "RespUserInfo", 1011, &prototype_of<mahjong::RespUserInfo>}},
    {BIND_ACCOUNT_REQ, {"BindAccount", Kind::Req, "ReqBindAccount", 1014, &prototype_of<mahjong::ReqBindAccount>}},
    {BIND_ACCOUNT_RESP, {"BindAccount", Kind::Resp, "RespBindAccount", 1013, &prototype_of<mahjong::RespBindAccount>}},
    {CREATE_ROOM_REQ, {"CreateRoom", Kind::Req, "ReqCreateRoom", 2002, &prototype_of<mahjong::ReqCreateRoom>}},
    {CREATE_ROOM_RESP, {"CreateRoom", Kind::Resp, "RespCreateRoom", 2001, &prototype_of<mahjong::RespCreateRoom>}},
    {JOIN_ROOM_REQ, {"JoinRoom", Kind::Req, "ReqJoinRoom", 2004, &prototype_of<mahjong::ReqJoinRoom>}},
    {JOIN_ROOM_RESP, {"JoinRoom", Kind::Resp, "RespJoinRoom", 2003, &prototype_of<mahjong::RespJoinRoom>}},
    {LEAVE_ROOM_REQ, {"LeaveRoom", Kind::Req, "ReqLeaveRoom", 2006, &prototype_of<mahjong::ReqLeaveRoom>}},
    {LEAVE_ROOM_RESP, {"LeaveRoom", Kind::Resp, "RespLeaveRoom", 2005, &prototype_of<mahjong::RespLeaveRoom>}},
    {READY_REQ, {"Ready", Kind::Req, "ReqReady", 2008, &prototype_of<mahjong::ReqReady>}},
    {READY_RESP, {"Ready", Kind::Resp, "RespReady", 2007, &prototype_of<mahjong::RespReady>}},
    {ROOM_UPDATE_NTF, {"RoomUpdate", Kind::Ntf, "NtfRoomUpdate", 0, &prototype_of<mahjong::NtfRoomUpdate>}},
    {DISMISS_VOTE_REQ, {"DismissVote", Kind::Req, "ReqDismissVote", 2012, &prototype_of<mahjong::ReqDismissVote>}},
    {DISMISS_VOTE_RESP, {"DismissVote", Kind::Resp, "RespDismissVote", 2011, &prototype_of<mahjong::RespDismissVote>}},
    {DISMISS_PROGRESS_NTF, {"DismissProgress", Kind::Ntf, "NtfDismissProgress", 0, &prototype_of<mahjong::NtfDismissProgress>}},
    {GAME_LIST_REQ, {"GameList", Kind::Req, "ReqGameList", 2022, &prototype_of<mahjong::ReqGameList>}},
    {GAME_LIST_RESP, {"GameList", Kind::Resp, "RespGameList", 2021, &prototype_of<mahjong::RespGameList>}},
    {ROOM_LIST_REQ, {"RoomList", Kind::Req, "ReqRoomList", 2024, &prototype_of<mahjong::ReqRoomList>}},
    {ROOM_LIST_RESP, {"RoomList", Kind::Resp, "RespRoomList", 2023, &prototype_of<mahjong::RespRoomList>}},
    {TABLE_ACTION_REQ, {"TableAction", Kind::Req, "ReqTableAction", 3002, &prototype_of<mahjong::ReqTableAction>}},
    {TABLE_ACTION_RESP, {"TableAction", Kind::Resp, "RespTableAction", 3001, &prototype_of<mahjong::RespTableAction>}},
    {TABLE_EVENT_NTF, {"TableEvent", Kind::Ntf, "NtfTableEvent", 0, &prototype_of<mahjong::NtfTableEvent>}},
    {TABLE_SYNC_REQ, {"TableSync", Kind::Req, "ReqTableSync", 3006, &prototype_of<mahjong::ReqTableSync>}},
    {TABLE_SYNC_RESP, {"TableSync", Kind::Resp, "RespTableSync", 3005, &prototype_of<mahjong::RespTableSync>}},
    {AUTO_PLAY_REQ, {"AutoPlay", Kind::Req, "ReqAutoPlay", 3008, &prototype_of<mahjong::ReqAutoPlay>}},
    {AUTO_PLAY_RESP, {"AutoPlay", Kind::Resp, "RespAutoPlay", 3007, &prototype_of<mahjong::RespAutoPlay>}},
    {ROUND_SETTLE_NTF, {"RoundSettle", Kind::Ntf, "NtfRoundSettle", 0, &prototype_of<mahjong::NtfRoundSettle>}},
    {MATCH_SETTLE_NTF, {"MatchSettle", Kind::Ntf, "NtfMatchSettle", 0, &prototype_of<mahjong::NtfMatchSettle>}},
    {REPLAY_REQ, {"Replay", Kind::Req, "ReqReplay", 4006, &prototype_of<mahjong::ReqReplay>}},
    {REPLAY_RESP, {"Replay", Kind::Resp, "RespReplay", 4005, &prototype_of<mahjong::RespReplay>}},
    {EMOTE_REQ, {"Emote", Kind::Req, "ReqEmote", 5002, &prototype_of<mahjong::ReqEmote>}},
    {EMOTE_RESP, {"Emote", Kind::Resp, "RespEmote", 5001, &prototype_of<mahjong::RespEmote>}},
    {EMOTE_NTF, {"Emote", Kind::Ntf, "NtfEmote", 0, &prototype_of<mahjong::NtfEmote>}},
    {WALLET_REQ, {"Wallet", Kind::Req, "ReqWallet", 6002, &prototype_of<mahjong::ReqWallet>}},
    {WALLET_RESP, {"Wallet", Kind::Resp, "RespWallet", 6001, &prototype_of<mahjong::RespWallet>}},
    {DEPOSIT_ADDRESS_REQ, {"DepositAddress", Kind::Req, "ReqDepositAddress", 6004, &prototype_of<mahjong::ReqDepositAddress>}},
    {DEPOSIT_ADDRESS_RESP, {"DepositAddress", Kind::Resp, "RespDepositAddress", 6003, &prototype_of<mahjong::RespDepositAddress>}},
    {WALLET_CHANGED_NTF, {"WalletChanged", Kind::Ntf, "NtfWalletChanged", 0, &prototype_of<mahjong::NtfWalletChanged>}},
    {WITHDRAW_REQ, {"Withdraw", Kind::Req, "ReqWithdraw", 6008, &prototype_of<mahjong::ReqWithdraw>}},
    {WITHDRAW_RESP, {"Withdraw", Kind::Resp, "RespWithdraw", 6007, &prototype_of<mahjong::RespWithdraw>}},
    {WITHDRAW_LIST_REQ, {"WithdrawList", Kind::Req, "ReqWithdrawList", 6010, &prototype_of<mahjong::ReqWithdrawList>}},
    {WITHDRAW_LIST_RESP, {"WithdrawList", Kind::Resp, "RespWithdrawList", 6009, &prototype_of<mahjong::RespWithdrawList>}},
    {LEDGER_REQ, {"Ledger", Kind::Req, "ReqLedger", 6012, &prototype_of<mahjong::ReqLedger>}},
    {LEDGER_RESP, {"Ledger", Kind::Resp, "RespLedger", 6011, &prototype_of<mahjong::RespLedger>}},
    {BUY_VIP_REQ, {"BuyVip", Kind::Req, "ReqBuyVip", 6014, &prototype_of<mahjong::ReqBuyVip>}},
    {BUY_VIP_RESP, {"BuyVip", Kind::Resp, "RespBuyVip", 6013, &prototype_of<mahjong::RespBuyVip>}},
    {WALLET_CONFIG_REQ, {"WalletConfig", Kind::Req, "ReqWalletConfig", 6016, &prototype_of<mahjong::ReqWalletConfig>}},
    {WALLET_CONFIG_RESP, {"WalletConfig", Kind::Resp, "RespWalletConfig", 6015, &prototype_of<mahjong::RespWalletConfig>}},
    {MATCH_LIST_REQ, {"MatchList", Kind::Req, "ReqMatchList", 7002, &prototype_of<mahjong::ReqMatchList>}},
    {MATCH_LIST_RESP, {"MatchList", Kind::Resp, "RespMatchList", 7001, &prototype_of<mahjong::RespMatchList>}},
    {MATCH_REPLAY_REQ, {"MatchReplay", Kind::Req, "ReqMatchReplay", 7004, &prototype_of<mahjong::ReqMatchReplay>}},
    {MATCH_REPLAY_RESP, {"MatchReplay", Kind::Resp, "RespMatchReplay", 7003, &prototype_of<mahjong::RespMatchReplay>}},
    {GMLIST_REQ, {"GMList", Kind::Req, "ReqGMList", 9002, &prototype_of<mahjong::ReqGMList>}},
    {GMLIST_RESP, {"GMList", Kind::Resp, "RespGMList", 9001, &prototype_of<mahjong::RespGMList>}},
    {GM_REQ, {"GM", Kind::Req, "ReqGM", 9004, &prototype_of<mahjong::ReqGM>}},
    {GM_RESP, {"GM", Kind::Resp, "RespGM", 9003, &prototype_of<mahjong::RespGM>}},
    };
    return table;
}

// Uses find rather than operator[], so an unknown id adds no row. The pointer refers into the
// static table and must not be deleted.
const Entry* entry(int id) {
    const auto& table = entries();
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

int resp_of(int req_id) {
    const Entry* e = entry(req_id);
    // The kind test matters because responses carry a nonzero pair too: 1001 gives 1002, but 1002
    // gives 0 and not 1001. Net::request takes 0 to mean that nothing can be awaited.
    return e && e->kind == Kind::Req ? e->pair : 0;
}

QString body_class(int id) {
    const Entry* e = entry(id);
    // The explicit length is needed because a string_view does not promise a terminating zero.
    return e ? QString::fromLatin1(e->body.data(), qsizetype(e->body.size())) : QString();
}

QString name_of(int id) {
    const Entry* e = entry(id);
    if (!e) return QStringLiteral("Unknown(%1)").arg(id);
    // Indexed by the numeric value of Kind, so the order must follow the enum: Req 0, Resp 1, Ntf
    // 2. Id 5004 has base "Emote" and kind Ntf, giving "EmoteNtf".
    static constexpr const char* suffix[] = {"Req", "Resp", "Ntf"};
    return QString::fromLatin1(e->base.data(), qsizetype(e->base.size())) +
           QLatin1String(suffix[int(e->kind)]);
}

std::unique_ptr<google::protobuf::Message> new_message_named(std::string_view name) {
    // Touch the generated file so that its descriptors are registered in the pool.
    static const auto* file = mahjong::ReqPing::descriptor()->file();
    // The caller passes the name without its package: "ReqPing" becomes "mahjong.ReqPing". The
    // search covers the pool and not the command table, so a message without an id can be made as
    // well.
    const auto* desc = file->pool()->FindMessageTypeByName("mahjong." + std::string(name));
    if (!desc) return nullptr;
    const auto* proto = google::protobuf::MessageFactory::generated_factory()->GetPrototype(desc);
    // The prototype stays with the factory; New() allocates a separate message that the returned
    // pointer owns.
    return proto ? std::unique_ptr<google::protobuf::Message>(proto->New()) : nullptr;
}

std::unique_ptr<google::protobuf::Message> new_message(int id) {
    const Entry* e = entry(id);
    // The stored function yields the prototype directly, without a search by name, and the caller
    // owns the new message.
    return e ? std::unique_ptr<google::protobuf::Message>(e->prototype()->New()) : nullptr;
}

}  // namespace Cmd

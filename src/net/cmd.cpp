#include "net/cmd.h"

#include "mahjong.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace Cmd {

const std::map<int, Entry>& SPEC() {
    static const std::map<int, Entry> table{
    {PING_REQ, {"Ping", Kind::Req, "ReqPing", 2}},
    {PING_RESP, {"Ping", Kind::Resp, "RespPing", 1}},
    {LOGIN_REQ, {"Login", Kind::Req, "ReqLogin", 1002}},
    {LOGIN_RESP, {"Login", Kind::Resp, "RespLogin", 1001}},
    {KICK_NTF, {"Kick", Kind::Ntf, "NtfKick", 0}},
    {REGISTER_REQ, {"Register", Kind::Req, "ReqRegister", 1006}},
    {REGISTER_RESP, {"Register", Kind::Resp, "RespRegister", 1005}},
    {LOGOUT_REQ, {"Logout", Kind::Req, "ReqLogout", 1008}},
    {LOGOUT_RESP, {"Logout", Kind::Resp, "RespLogout", 1007}},
    {USER_INFO_REQ, {"UserInfo", Kind::Req, "ReqUserInfo", 1012}},
    {USER_INFO_RESP, {"UserInfo", Kind::Resp, "RespUserInfo", 1011}},
    {BIND_ACCOUNT_REQ, {"BindAccount", Kind::Req, "ReqBindAccount", 1014}},
    {BIND_ACCOUNT_RESP, {"BindAccount", Kind::Resp, "RespBindAccount", 1013}},
    {CREATE_ROOM_REQ, {"CreateRoom", Kind::Req, "ReqCreateRoom", 2002}},
    {CREATE_ROOM_RESP, {"CreateRoom", Kind::Resp, "RespCreateRoom", 2001}},
    {JOIN_ROOM_REQ, {"JoinRoom", Kind::Req, "ReqJoinRoom", 2004}},
    {JOIN_ROOM_RESP, {"JoinRoom", Kind::Resp, "RespJoinRoom", 2003}},
    {LEAVE_ROOM_REQ, {"LeaveRoom", Kind::Req, "ReqLeaveRoom", 2006}},
    {LEAVE_ROOM_RESP, {"LeaveRoom", Kind::Resp, "RespLeaveRoom", 2005}},
    {READY_REQ, {"Ready", Kind::Req, "ReqReady", 2008}},
    {READY_RESP, {"Ready", Kind::Resp, "RespReady", 2007}},
    {ROOM_UPDATE_NTF, {"RoomUpdate", Kind::Ntf, "NtfRoomUpdate", 0}},
    {DISMISS_VOTE_REQ, {"DismissVote", Kind::Req, "ReqDismissVote", 2012}},
    {DISMISS_VOTE_RESP, {"DismissVote", Kind::Resp, "RespDismissVote", 2011}},
    {DISMISS_PROGRESS_NTF, {"DismissProgress", Kind::Ntf, "NtfDismissProgress", 0}},
    {GAME_LIST_REQ, {"GameList", Kind::Req, "ReqGameList", 2022}},
    {GAME_LIST_RESP, {"GameList", Kind::Resp, "RespGameList", 2021}},
    {ROOM_LIST_REQ, {"RoomList", Kind::Req, "ReqRoomList", 2024}},
    {ROOM_LIST_RESP, {"RoomList", Kind::Resp, "RespRoomList", 2023}},
    {TABLE_ACTION_REQ, {"TableAction", Kind::Req, "ReqTableAction", 3002}},
    {TABLE_ACTION_RESP, {"TableAction", Kind::Resp, "RespTableAction", 3001}},
    {TABLE_EVENT_NTF, {"TableEvent", Kind::Ntf, "NtfTableEvent", 0}},
    {TABLE_SYNC_REQ, {"TableSync", Kind::Req, "ReqTableSync", 3006}},
    {TABLE_SYNC_RESP, {"TableSync", Kind::Resp, "RespTableSync", 3005}},
    {AUTO_PLAY_REQ, {"AutoPlay", Kind::Req, "ReqAutoPlay", 3008}},
    {AUTO_PLAY_RESP, {"AutoPlay", Kind::Resp, "RespAutoPlay", 3007}},
    {ROUND_SETTLE_NTF, {"RoundSettle", Kind::Ntf, "NtfRoundSettle", 0}},
    {MATCH_SETTLE_NTF, {"MatchSettle", Kind::Ntf, "NtfMatchSettle", 0}},
    {REPLAY_REQ, {"Replay", Kind::Req, "ReqReplay", 4006}},
    {REPLAY_RESP, {"Replay", Kind::Resp, "RespReplay", 4005}},
    {EMOTE_REQ, {"Emote", Kind::Req, "ReqEmote", 5002}},
    {EMOTE_RESP, {"Emote", Kind::Resp, "RespEmote", 5001}},
    {EMOTE_NTF, {"Emote", Kind::Ntf, "NtfEmote", 0}},
    {WALLET_REQ, {"Wallet", Kind::Req, "ReqWallet", 6002}},
    {WALLET_RESP, {"Wallet", Kind::Resp, "RespWallet", 6001}},
    {DEPOSIT_ADDRESS_REQ, {"DepositAddress", Kind::Req, "ReqDepositAddress", 6004}},
    {DEPOSIT_ADDRESS_RESP, {"DepositAddress", Kind::Resp, "RespDepositAddress", 6003}},
    {WALLET_CHANGED_NTF, {"WalletChanged", Kind::Ntf, "NtfWalletChanged", 0}},
    {WITHDRAW_REQ, {"Withdraw", Kind::Req, "ReqWithdraw", 6008}},
    {WITHDRAW_RESP, {"Withdraw", Kind::Resp, "RespWithdraw", 6007}},
    {WITHDRAW_LIST_REQ, {"WithdrawList", Kind::Req, "ReqWithdrawList", 6010}},
    {WITHDRAW_LIST_RESP, {"WithdrawList", Kind::Resp, "RespWithdrawList", 6009}},
    {LEDGER_REQ, {"Ledger", Kind::Req, "ReqLedger", 6012}},
    {LEDGER_RESP, {"Ledger", Kind::Resp, "RespLedger", 6011}},
    {BUY_VIP_REQ, {"BuyVip", Kind::Req, "ReqBuyVip", 6014}},
    {BUY_VIP_RESP, {"BuyVip", Kind::Resp, "RespBuyVip", 6013}},
    {WALLET_CONFIG_REQ, {"WalletConfig", Kind::Req, "ReqWalletConfig", 6016}},
    {WALLET_CONFIG_RESP, {"WalletConfig", Kind::Resp, "RespWalletConfig", 6015}},
    {MATCH_LIST_REQ, {"MatchList", Kind::Req, "ReqMatchList", 7002}},
    {MATCH_LIST_RESP, {"MatchList", Kind::Resp, "RespMatchList", 7001}},
    {MATCH_REPLAY_REQ, {"MatchReplay", Kind::Req, "ReqMatchReplay", 7004}},
    {MATCH_REPLAY_RESP, {"MatchReplay", Kind::Resp, "RespMatchReplay", 7003}},
    {GMLIST_REQ, {"GMList", Kind::Req, "ReqGMList", 9002}},
    {GMLIST_RESP, {"GMList", Kind::Resp, "RespGMList", 9001}},
    {GM_REQ, {"GM", Kind::Req, "ReqGM", 9004}},
    {GM_RESP, {"GM", Kind::Resp, "RespGM", 9003}},
    };
    return table;
}

const Entry* entry(int id) {
    const auto& table = SPEC();
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

int resp_of(int req_id) {
    const Entry* e = entry(req_id);
    return e && e->kind == Kind::Req ? e->pair : 0;
}

QString body_class(int id) {
    const Entry* e = entry(id);
    return e ? QString::fromLatin1(e->body.data(), qsizetype(e->body.size())) : QString();
}

QString name_of(int id) {
    const Entry* e = entry(id);
    if (!e) return QStringLiteral("Unknown(%1)").arg(id);
    static constexpr const char* suffix[] = {"Req", "Resp", "Ntf"};
    return QString::fromLatin1(e->base.data(), qsizetype(e->base.size())) +
           QLatin1String(suffix[int(e->kind)]);
}

std::unique_ptr<google::protobuf::Message> new_message_named(std::string_view name) {
    // Touch the generated file so that its descriptors are registered in the pool.
    static const auto* file = mahjong::ReqPing::descriptor()->file();
    const auto* desc = file->pool()->FindMessageTypeByName("mahjong." + std::string(name));
    if (!desc) return nullptr;
    const auto* proto = google::protobuf::MessageFactory::generated_factory()->GetPrototype(desc);
    return proto ? std::unique_ptr<google::protobuf::Message>(proto->New()) : nullptr;
}

std::unique_ptr<google::protobuf::Message> new_message(int id) {
    const Entry* e = entry(id);
    return e ? new_message_named(e->body) : nullptr;
}

}  // namespace Cmd

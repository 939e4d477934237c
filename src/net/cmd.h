#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string_view>

namespace google::protobuf {
class Message;
}

// The protocol's command ids: base name, kind, body message and the id each pairs with.
namespace Cmd {

enum class Kind { Req, Resp, Ntf };

struct Entry {
    std::string_view base;
    Kind kind;
    std::string_view body;
    int pair;  // a request's response, a response's request, 0 for a notification
    // The body's generated default instance: making bodies from it never builds the
    // descriptors, which costs milliseconds at start.
    const google::protobuf::Message* (*prototype)();
};

inline constexpr int PING_REQ = 1;
inline constexpr int PING_RESP = 2;
inline constexpr int LOGIN_REQ = 1001;
inline constexpr int LOGIN_RESP = 1002;
inline constexpr int KICK_NTF = 1004;
inline constexpr int REGISTER_REQ = 1005;
inline constexpr int REGISTER_RESP = 1006;
inline constexpr int LOGOUT_REQ = 1007;
inline constexpr int LOGOUT_RESP = 1008;
inline constexpr int USER_INFO_REQ = 1011;
inline constexpr int USER_INFO_RESP = 1012;
inline constexpr int BIND_ACCOUNT_REQ = 1013;
inline constexpr int BIND_ACCOUNT_RESP = 1014;
inline constexpr int CREATE_ROOM_REQ = 2001;
inline constexpr int CREATE_ROOM_RESP = 2002;
inline constexpr int JOIN_ROOM_REQ = 2003;
inline constexpr int JOIN_ROOM_RESP = 2004;
inline constexpr int LEAVE_ROOM_REQ = 2005;
inline constexpr int LEAVE_ROOM_RESP = 2006;
inline constexpr int READY_REQ = 2007;
inline constexpr int READY_RESP = 2008;
inline constexpr int ROOM_UPDATE_NTF = 2010;
inline constexpr int DISMISS_VOTE_REQ = 2011;
inline constexpr int DISMISS_VOTE_RESP = 2012;
inline constexpr int DISMISS_PROGRESS_NTF = 2014;
inline constexpr int GAME_LIST_REQ = 2021;
inline constexpr int GAME_LIST_RESP = 2022;
inline constexpr int ROOM_LIST_REQ = 2023;
inline constexpr int ROOM_LIST_RESP = 2024;
inline constexpr int TABLE_ACTION_REQ = 3001;
inline constexpr int TABLE_ACTION_RESP = 3002;
inline constexpr int TABLE_EVENT_NTF = 3004;
inline constexpr int TABLE_SYNC_REQ = 3005;
inline constexpr int TABLE_SYNC_RESP = 3006;
inline constexpr int AUTO_PLAY_REQ = 3007;
inline constexpr int AUTO_PLAY_RESP = 3008;
inline constexpr int ROUND_SETTLE_NTF = 4002;
inline constexpr int MATCH_SETTLE_NTF = 4004;
inline constexpr int REPLAY_REQ = 4005;
inline constexpr int REPLAY_RESP = 4006;
inline constexpr int EMOTE_REQ = 5001;
inline constexpr int EMOTE_RESP = 5002;
inline constexpr int EMOTE_NTF = 5004;
inline constexpr int WALLET_REQ = 6001;
inline constexpr int WALLET_RESP = 6002;
inline constexpr int DEPOSIT_ADDRESS_REQ = 6003;
inline constexpr int DEPOSIT_ADDRESS_RESP = 6004;
inline constexpr int WALLET_CHANGED_NTF = 6006;
inline constexpr int WITHDRAW_REQ = 6007;
inline constexpr int WITHDRAW_RESP = 6008;
inline constexpr int WITHDRAW_LIST_REQ = 6009;
inline constexpr int WITHDRAW_LIST_RESP = 6010;
inline constexpr int LEDGER_REQ = 6011;
inline constexpr int LEDGER_RESP = 6012;
inline constexpr int BUY_VIP_REQ = 6013;
inline constexpr int BUY_VIP_RESP = 6014;
inline constexpr int WALLET_CONFIG_REQ = 6015;
inline constexpr int WALLET_CONFIG_RESP = 6016;
inline constexpr int MATCH_LIST_REQ = 7001;
inline constexpr int MATCH_LIST_RESP = 7002;
inline constexpr int MATCH_REPLAY_REQ = 7003;
inline constexpr int MATCH_REPLAY_RESP = 7004;
inline constexpr int GMLIST_REQ = 9001;
inline constexpr int GMLIST_RESP = 9002;
inline constexpr int GM_REQ = 9003;
inline constexpr int GM_RESP = 9004;

// Every id of the protocol, in ascending order.
const std::map<int, Entry>& entries();

// The entry of an id, or nullptr when the protocol lacks it.
[[nodiscard]] const Entry* entry(int id);

// The response id of a request; 0 for responses, notifications and unknown ids.
[[nodiscard]] int resp_of(int req_id);

// The body message's name; empty for an unknown id.
[[nodiscard]] QString body_class(int id);

// "LoginReq", "PingResp", "KickNtf"; "Unknown(%d)" for an id the protocol lacks.
[[nodiscard]] QString name_of(int id);

// A fresh message, every field at its default; nullptr for an unknown id or name.
[[nodiscard]] std::unique_ptr<google::protobuf::Message> new_message(int id);
[[nodiscard]] std::unique_ptr<google::protobuf::Message> new_message_named(std::string_view name);

}  // namespace Cmd

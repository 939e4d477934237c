/*
 * Gives each known result code its player-facing text through a constant hash, with a fallback
 * sentence that carries the bare number for the others.
 */
#include "core/ret_text.h"

#include "mahjong.pb.h"

// The limits quoted in these texts are plain words, not derived from constants. The title text's
// 12 and the room password text's 4~8 match RoomBrief::TITLE_MAX, PWD_MIN and PWD_MAX, so a change
// there needs a change here too. The table is filled during static initialization, so a static
// object in another source file can't rely on it while being constructed.
const QHash<int, QString> RetText::TEXT{
    {mahjong::SUCCESS, QStringLiteral("成功")},
    {mahjong::SYSTEM_ERROR, QStringLiteral("服务器开小差了，请稍后再试")},
    {mahjong::INVALID_REQUEST_FORMAT, QStringLiteral("请求格式不对，请更新客户端")},
    {mahjong::RATE_LIMITED, QStringLiteral("操作太快了，歇一下")},
    {mahjong::AUTH_FAILED, QStringLiteral("登录失败，请检查账号")},
    {mahjong::AUTH_TOKEN_EXPIRED, QStringLiteral("登录已过期，请重新登录")},
    {mahjong::AUTH_BANNED, QStringLiteral("账号已被封禁")},
    {mahjong::AUTH_VERSION_TOO_OLD, QStringLiteral("客户端版本太旧，请更新")},
    {mahjong::ILLEGAL_OPERATE, QStringLiteral("现在不能这么操作")},
    {mahjong::PARAM_ERROR, QStringLiteral("参数有误")},
    {mahjong::NO_CONFIG, QStringLiteral("该功能暂未开放")},
    {mahjong::ACCOUNT_TAKEN, QStringLiteral("账号已被注册，换一个试试")},
    {mahjong::ACCOUNT_INVALID, QStringLiteral("账号需 4~20 位小写字母、数字或下划线")},
    {mahjong::PASSWORD_INVALID, QStringLiteral("密码需 6~32 位字符")},
    {mahjong::LOGIN_FAILED, QStringLiteral("账号或密码不对")},
    {mahjong::LOGIN_TOO_MANY, QStringLiteral("尝试次数太多，稍后再登录")},
    {mahjong::NICKNAME_INVALID, QStringLiteral("昵称需 1~12 个字")},
    {mahjong::ROOM_NOT_FOUND, QStringLiteral("房间不存在或已解散")},
    {mahjong::ROOM_FULL, QStringLiteral("房间已满")},
    {mahjong::ROOM_ALREADY_IN, QStringLiteral("你已经在房间里了")},
    {mahjong::ROOM_NOT_IN, QStringLiteral("你不在房间里")},
    {mahjong::ROOM_PLAYING, QStringLiteral("牌局进行中")},
    {mahjong::ROOM_OPTION_INVALID, QStringLiteral("房间设置不合法")},
    {mahjong::ROOM_PASSWORD_WRONG, QStringLiteral("密码不对")},
    {mahjong::ROOM_TITLE_INVALID, QStringLiteral("房间标题最多 12 个字，不能有特殊字符")},
    {mahjong::ROOM_PASSWORD_INVALID, QStringLiteral("密码要 4~8 位数字")},
    {mahjong::TABLE_NOT_YOUR_TURN, QStringLiteral("还没轮到你")},
    {mahjong::TABLE_ACTION_INVALID, QStringLiteral("这步不能这么打")},
    {mahjong::TABLE_TILE_NOT_IN_HAND, QStringLiteral("手里没有这张牌")},
    {mahjong::TABLE_ACTION_TIMEOUT, QStringLiteral("操作超时")},
    {mahjong::WALLET_INSUFFICIENT, QStringLiteral("余额不足")},
    {mahjong::WALLET_FROZEN, QStringLiteral("资产已冻结，请联系客服")},
    {mahjong::EMOTE_TOO_FAST, QStringLiteral("表情发得太快啦，慢一点")},
    {mahjong::EMOTE_VIP_ONLY, QStringLiteral("开通会员后可用")},
    {mahjong::EMOTE_INVALID, QStringLiteral("这个表情用不了")},
    {mahjong::WALLET_ADDRESS_INVALID, QStringLiteral("收款地址不合法")},
    {mahjong::WALLET_WITHDRAW_MIN, QStringLiteral("低于最小提现额")},
    {mahjong::WALLET_WITHDRAW_PENDING, QStringLiteral("已有一笔提现在处理中")},
    {mahjong::WALLET_NOT_CONFIGURED, QStringLiteral("充值提现暂未开放")},
    {mahjong::WALLET_BASE_TIER_INVALID, QStringLiteral("底注档位不对，重新选一下")},
    {mahjong::MATCH_NOT_FOUND, QStringLiteral("这场对局没有回放记录")},
    {mahjong::MATCH_NOT_PARTICIPANT, QStringLiteral("只能看自己参与过的对局")},
};

QString RetText::of(int code) {
    const auto it = TEXT.constFind(code);
    // The iterator lookup separates a missing code from a present one without inserting anything
    // or building the fallback for a hit. Code 99999, if absent, would read "未知错误（99999）", which
    // lets a player report the number even when the client has no words for it.
    if (it != TEXT.constEnd()) return *it;
    return QStringLiteral("未知错误（%1）").arg(code);
}

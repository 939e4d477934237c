#pragma once

#include "mahjong.pb.h"

#include <QHash>
#include <QMap>
#include <QRgb>
#include <QString>

#include <optional>

// What the record screens show of finished matches: ruleset names, win rate, local finish
// time, the local player's seat entry and money result, and the colour of a result's sign.
class MatchText {
public:
    MatchText() = delete;

    // Minutes east of UTC, asked at every call of local_time.

    static const QHash<QString, QString> RULESET_FALLBACK;

    // The game list's name for a ruleset, else the fallback's, else the id itself.
    [[nodiscard]] static QString ruleset_name(const QString& id,
                                              const QMap<QString, QString>& names = {});
    // The player's money result: the change less the platform fee.
    [[nodiscard]] static qint64 wallet_delta(qint64 delta_micro, qint64 rake_micro);
    // "58%", or "—" before the first match.
    [[nodiscard]] static QString win_rate(qint64 total, qint64 wins);
    // "YYYY-MM-DD hh:mm" of a Unix time in ms, shifted by bias_min minutes.
    [[nodiscard]] static QString fmt_time(qint64 ms, int bias_min);
    // fmt_time with the device's offset from UTC at this call.
    [[nodiscard]] static QString local_time(qint64 ms);
    // The first seat entry of the user, in the order received.
    [[nodiscard]] static std::optional<mahjong::MatchSeatSummary> seat_of(
        const mahjong::MatchSummary& summary, quint64 uid);
    // GREEN above 0, RED below, IVORY_DIM at 0.
    [[nodiscard]] static QRgb sign_color(qint64 v);

    // The felt palette's colours of a result's sign, opaque RGB; the screens make their
    // colours of them.
    static constexpr QRgb GREEN = 0xff3cb371;
    static constexpr QRgb RED = 0xffc8322b;
    static constexpr QRgb IVORY_DIM = 0xffb9c7bf;
};

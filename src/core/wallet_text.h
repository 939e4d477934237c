#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Texts of the wallet pages: ledger entry names and badges, withdraw statuses, rates and
// short local times. Amounts are Money's.
class WalletText {
public:
    WalletText() = delete;

    // Minutes east of UTC, asked at every call that shows a local time.
    using UtcOffsetSource = std::function<int()>;

    // The text of a wallet change kind, "动账" for an unknown one.
    [[nodiscard]] static QString kind(int k);
    // A ledger entry's text: trial credits and the two directions of kind 3 are told apart.
    [[nodiscard]] static QString entry_kind(int k, const QString& ref_key,
                                            qint64 delta_available = 0);
    // The one-character badge of an entry text, "账" for any other text.
    [[nodiscard]] static QString badge(const QString& kind_text);
    [[nodiscard]] static QString withdraw_status(int s);
    // Basis points as a percent without trailing zeros: 250 -> "2.5%", 300 -> "3%".
    [[nodiscard]] static QString bps_percent(qint64 bps);
    // "MM-DD hh:mm" in local time, with the offset from UTC in force at the call.
    [[nodiscard]] static QString short_time(qint64 ms);

    // The device's current offset from UTC in minutes.
    [[nodiscard]] static int system_utc_offset_min();
    // For tests: replaces where the offset comes from; an empty source restores the system's.
    static void set_utc_offset_source(UtcOffsetSource source);

private:
    static const QHash<int, QString> KIND;
    static const QHash<QString, QString> BADGE;
    static const QHash<int, QString> WITHDRAW_STATUS;
};

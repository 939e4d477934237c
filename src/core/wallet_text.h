#pragma once

#include <QHash>
#include <QString>


// Texts of the wallet pages: ledger entry names and badges, withdraw statuses, rates and
// short local times. Amounts are Money's.
class WalletText {
public:
    WalletText() = delete;

    // Minutes east of UTC, asked at every call that shows a local time.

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


private:
    static const QHash<int, QString> KIND;
    static const QHash<QString, QString> BADGE;
    static const QHash<int, QString> WITHDRAW_STATUS;
};

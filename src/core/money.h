#pragma once

#include <QString>
#include <QtGlobal>

// Amounts are whole counts of micro-U; this is where they become text and back.
class Money {
public:
    Money() = delete;

    static constexpr qint64 MICRO_PER_U = 1'000'000;
    static constexpr qint64 MICRO_PER_CENT = 10'000;

    // Grouped whole U, two to six decimals, " U": 1234567890 -> "1,234.56789 U".
    [[nodiscard]] static QString fmt(qint64 micro);
    // As fmt, with "+" before a positive amount.
    [[nodiscard]] static QString fmt_signed(qint64 micro);
    // As fmt without trailing zeros of the fraction: 1500000 -> "1.5 U", 1000000 -> "1 U".
    [[nodiscard]] static QString tier_label(qint64 micro);
    // A typed amount ("12", "0.5", "3.25") in micro-U, or -1 when the text is no amount.
    [[nodiscard]] static qint64 parse(const QString& text);

private:
    [[nodiscard]] static QString _group(quint64 whole);
};

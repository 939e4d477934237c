#include "core/money.h"

namespace {

constexpr int MAX_WHOLE_DIGITS = 12;
constexpr int MAX_FRACTION_DIGITS = 2;

bool is_ascii_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Removes leading and trailing code points 0 to 32 (spaces and control characters).
QStringView trim_controls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.sliced(begin, end - begin);
}

qint64 digits_value(QStringView digits) {
    qint64 value = 0;
    for (const QChar c : digits) value = value * 10 + (c.unicode() - u'0');
    return value;
}

}  // namespace

QString Money::_group(quint64 whole) {
    const QString digits = QString::number(whole);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
        out += digits[i];
    }
    return out;
}

QString Money::fmt(qint64 micro) {
    // Unsigned magnitude: the lowest 64-bit value has no positive counterpart.
    const quint64 magnitude = micro < 0 ? quint64(0) - quint64(micro) : quint64(micro);
    const quint64 whole = magnitude / quint64(MICRO_PER_U);
    QString fraction = QString::number(magnitude % quint64(MICRO_PER_U)).rightJustified(6, u'0');
    while (fraction.size() > 2 && fraction.endsWith(u'0')) fraction.chop(1);
    return (micro < 0 ? QStringLiteral("-") : QString()) + _group(whole) + u'.' + fraction +
           QStringLiteral(" U");
}

QString Money::fmt_signed(qint64 micro) {
    return micro > 0 ? QStringLiteral("+") + fmt(micro) : fmt(micro);
}

QString Money::tier_label(qint64 micro) {
    QString text = fmt(micro);
    text.chop(2);  // " U"
    if (text.endsWith(QLatin1String(".00"))) {
        text.chop(3);
    } else if (text.endsWith(u'0')) {
        text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text + QStringLiteral(" U");
}

qint64 Money::parse(const QString& text) {
    const QStringView s = trim_controls(text);
    qsizetype whole_len = 0;
    while (whole_len < s.size() && is_ascii_digit(s[whole_len])) ++whole_len;
    if (whole_len < 1 || whole_len > MAX_WHOLE_DIGITS) return -1;

    qint64 cents = 0;
    if (whole_len < s.size()) {
        if (s[whole_len] != u'.') return -1;
        const QStringView fraction = s.sliced(whole_len + 1);
        if (fraction.isEmpty() || fraction.size() > MAX_FRACTION_DIGITS) return -1;
        for (const QChar c : fraction)
            if (!is_ascii_digit(c)) return -1;
        cents = digits_value(fraction) * (fraction.size() == 1 ? 10 : 1);
    }
    // At most 12 digits: 999,999,999,999.99 U stays far inside the 64-bit range.
    return digits_value(s.first(whole_len)) * MICRO_PER_U + cents * MICRO_PER_CENT;
}

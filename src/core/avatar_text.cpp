#include "core/avatar_text.h"

#include <QList>

namespace {

const QString PLAYER_PREFIX = QStringLiteral("玩家");

// An optional single sign, then one or more ASCII digits, nothing else.
bool is_integer(const QList<uint>& cps) {
    qsizetype i = 0;
    if (i < cps.size() && (cps[i] == '+' || cps[i] == '-')) ++i;
    if (i == cps.size()) return false;
    for (; i < cps.size(); ++i)
        if (cps[i] < '0' || cps[i] > '9') return false;
    return true;
}

QString text_of(const QList<uint>& cps) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
}

}  // namespace

QString AvatarText::of(const QString& nick) {
    // Code points, so a character outside the BMP is never cut in half.
    QList<uint> cps = nick.toUcs4();
    qsizetype begin = 0;
    qsizetype end = cps.size();
    while (begin < end && cps[begin] <= 32) ++begin;
    while (end > begin && cps[end - 1] <= 32) --end;
    cps = cps.mid(begin, end - begin);
    if (cps.isEmpty()) return QStringLiteral("?");

    const QList<uint> prefix = PLAYER_PREFIX.toUcs4();
    if (cps.size() > prefix.size() && cps.mid(0, prefix.size()) == prefix) {
        const QList<uint> rest = cps.mid(prefix.size());
        if (is_integer(rest)) return text_of(rest.size() == 1 ? rest : rest.mid(rest.size() - 2));
        return text_of(rest.mid(0, 1));
    }
    return text_of(cps.mid(0, 1));
}

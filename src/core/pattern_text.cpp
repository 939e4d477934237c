/*
 * Turns pattern ids into the Chinese names a player reads by looking them up in one constant hash,
 * and joins several of them into one line.
 */
#include "core/pattern_text.h"

const QHash<QString, QString> PatternText::TEXT{
    {QStringLiteral("ping_hu"), QStringLiteral("平胡")},
    {QStringLiteral("seven_pairs"), QStringLiteral("小七对")},
    {QStringLiteral("dragon_seven"), QStringLiteral("龙七对")},
    {QStringLiteral("double_dragon"), QStringLiteral("双龙七对")},
    {QStringLiteral("triple_dragon"), QStringLiteral("三龙七对")},
    {QStringLiteral("lan_pai"), QStringLiteral("烂牌")},
    {QStringLiteral("seven_stars"), QStringLiteral("七星")},
    {QStringLiteral("yao_pai"), QStringLiteral("幺牌")},
    {QStringLiteral("pure_suit"), QStringLiteral("清一色")},
    {QStringLiteral("last_tile"), QStringLiteral("海底捞月")},
    {QStringLiteral("kong_flower"), QStringLiteral("杠上花")},
    {QStringLiteral("earth_win"), QStringLiteral("地胡")},
    {QStringLiteral("heaven_win"), QStringLiteral("天胡")},
    {QStringLiteral("self_drawn"), QStringLiteral("自摸")},
    {QStringLiteral("hard_hand"), QStringLiteral("硬功")},
    {QStringLiteral("rob_kong"), QStringLiteral("抢杠胡")},
    {QStringLiteral("kong_cannon"), QStringLiteral("杠上炮")},
};

QString PatternText::of(const QString& id) {
    // The id doubles as the default value, so an id without an entry stays visible in the line
    // instead of leaving a gap.
    return TEXT.value(id, id);
}

// Order and duplicates are kept, and an empty list gives an empty string: ping_hu, self_drawn
// becomes "平胡、自摸".
QString PatternText::names(const QStringList& ids) {
    QStringList out;
    out.reserve(ids.size());
    for (const QString& id : ids) out << of(id);
    return out.join(u'、');
}

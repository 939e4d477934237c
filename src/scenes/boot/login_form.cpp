/*
 * Decides from the typed texts alone whether a form may be sent and where Enter leads; neither
 * function keeps state.
 */
#include "scenes/boot/login_form.h"

#include "mahjong.pb.h"
#include "scenes/common/account_rules.h"

int LoginForm::check(const Texts& texts, bool register_mode) {
    if (!AccountRules::account_ok(texts.account.trimmed())) return mahjong::ACCOUNT_INVALID;
    if (!AccountRules::password_ok(texts.password)) return mahjong::PASSWORD_INVALID;
    if (register_mode && !AccountRules::nickname_ok(texts.nick.trimmed())) return mahjong::NICKNAME_INVALID;
    return mahjong::SUCCESS;
}

int LoginForm::enter_target(Field from, const Texts& texts, bool register_mode) {
    // Indexed by Field, so it must keep the enum's order. From PASSWORD without registering, the
    // loop body never runs.
    const QString* order[] = {&texts.account, &texts.password, &texts.nick};
    const int last = register_mode ? NICK : PASSWORD;
    for (int f = from + 1; f <= last; ++f)
        if (order[f]->trimmed().isEmpty()) return f;
    return SUBMIT;
}

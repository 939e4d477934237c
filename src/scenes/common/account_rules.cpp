/*
 * Checks account, password and nickname texts by form alone; the two length limits share one way
 * of counting.
 */
#include "scenes/common/account_rules.h"

#include <QRegularExpression>

bool AccountRules::account_ok(const QString& account) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]{4,20}")));
    return re.match(account).hasMatch();
}

bool AccountRules::password_ok(const QString& password) {
    const int n = length(password);
    return n >= PASSWORD_MIN && n <= PASSWORD_MAX;
}

bool AccountRules::nickname_ok(const QString& nickname) { return length(nickname) <= NICKNAME_MAX; }

// UCS-4 holds a surrogate pair as one value, so such a character adds 1 here but 2 to
// QString::size().
int AccountRules::length(const QString& text) { return int(text.toUcs4().size()); }

#pragma once

#include <QString>

// What the login screen and the binding dialog accept before anything is sent. Each check
// answers the result code whose text the player is shown, or SUCCESS.
class AccountRules {
public:
    AccountRules() = delete;

    // Shown to people and kept for reference; the match itself is anchored at both ends of
    // the text, so a trailing line feed does not slip through.
    static inline const QString ACCOUNT_PATTERN = QStringLiteral("^[a-z0-9_]{4,20}$");
    static constexpr int PASSWORD_MIN = 6;
    static constexpr int PASSWORD_MAX = 32;
    static constexpr int NICKNAME_MAX = 12;

    [[nodiscard]] static bool account_ok(const QString& account);
    // Counted in characters as typed; spaces count, nothing is trimmed.
    [[nodiscard]] static bool password_ok(const QString& password);
    [[nodiscard]] static bool nickname_ok(const QString& nickname);

    // Characters as a person counts them: a character outside the basic plane counts once.
    [[nodiscard]] static int length(const QString& text);
};

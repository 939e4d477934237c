#pragma once

#include <QString>

// The login form's rules, apart from its controls: the checks made before any connection
// is opened, and where Enter goes.
class LoginForm {
public:
    LoginForm() = delete;

    enum Field { ACCOUNT = 0, PASSWORD = 1, NICK = 2 };
    static constexpr int SUBMIT = -1;

    struct Texts {
        QString account;
        QString password;
        QString nick;
    };

    // The code of the first check that fails, in the order account, password and (when
    // registering) nickname; SUCCESS when the form may be sent. The account and nickname
    // are trimmed here, the password is taken as typed.
    [[nodiscard]] static int check(const Texts& texts, bool register_mode);

    // Enter in `from`: the first later field (Nick only when registering) whose trimmed
    // text is empty takes the focus; when there is none the form is submitted (SUBMIT).
    // Earlier fields are not looked at.
    [[nodiscard]] static int enter_target(Field from, const Texts& texts, bool register_mode);
};

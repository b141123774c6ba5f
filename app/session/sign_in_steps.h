#pragma once

#include "app/api/account_records.h"
#include "app/api/login_pending.h"
#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Session;

// The sign-in and sign-up steps that take more than one call, each ending as an Outcome (a session
// that could not be stored is a FailureKind::store failure), so a screen receives them through
// QCoro::connect. state outlives every screen: a step the person started still finishes when the
// screen that started it has been closed meanwhile; only its result is not shown.

// Password sign-in (Session::login): the second step still to do, or nullopt when signed in.
QCoro::Task<Outcome<std::optional<LoginPending>>> signInWithPassword(Session &state, QString account, QString password,
                                                                     std::optional<QString> authenticatorCode);

// The SMS code of a phone sign-in: the accounts to choose from when the phone has several (nothing is
// signed in yet), else an empty list once the sign-in is finished.
QCoro::Task<Outcome<QList<AccountChoice>>> signInWithPhoneCode(Session &state, QString challenge, QString code,
                                                               QString authenticatorCode);

// The account chosen from those of a phone sign-in, signed in.
QCoro::Task<Outcome<void>> signInAsChoice(Session &state, QString challenge, AccountChoice choice,
                                          QString authenticatorCode);

// The second step of a sign-in: the SMS code sent to the bound phone, or (pending.step "phone") the
// phone to bind with its code; then the sign-in is finished.
QCoro::Task<Outcome<void>> finishSecondStep(Session &state, LoginPending pending, QString phone, QString code);

// What the sign-up form sends.
struct SignupForm {
    QString phone;
    QString code;
    QString password;
    QString organization; // may be empty
};

// Makes the account and signs it in at once: the second step still to do, or nullopt when signed in.
QCoro::Task<Outcome<std::optional<LoginPending>>> signUpAndSignIn(Session &state, SignupForm form);

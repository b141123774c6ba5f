#include "app/session/sign_in_steps.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/session/session.h"

namespace {

QCoro::Task<std::optional<LoginPending>> passwordSteps(Session &state, QString account, QString password,
                                                       std::optional<QString> code)
{
    auto signingIn = state.login(std::move(account), std::move(password), std::move(code));
    std::optional<LoginPending> pending = co_await std::move(signingIn);
    co_return pending;
}

QCoro::Task<QList<AccountChoice>> phoneCodeSteps(Session &state, QString challenge, QString code, QString totp)
{
    auto verifying = state.api().phoneLoginVerify(std::move(challenge), std::move(code), std::move(totp));
    const QJsonObject reply = co_await std::move(verifying);
    const PhoneLoginReply verified = PhoneLoginReply::fromJson(reply);
    if (!verified.choices.isEmpty()) {
        QList<AccountChoice> choices = verified.choices;
        co_return choices;
    }
    LoginPending pending;
    pending.kind = verified.kind;
    auto finishing = state.finishLogin(pending, reply);
    co_await std::move(finishing);
    co_return QList<AccountChoice>();
}

QCoro::Task<> choiceSteps(Session &state, QString challenge, AccountChoice choice, QString totp)
{
    auto picking = state.api().phoneLoginPick(std::move(challenge), choice.account, std::move(totp));
    const QJsonObject reply = co_await std::move(picking);
    LoginPending pending;
    pending.kind = PhoneLoginReply::fromJson(reply).kind;
    if (pending.kind.isEmpty())
        pending.kind = choice.kind;
    auto finishing = state.finishLogin(pending, reply);
    co_await std::move(finishing);
}

QCoro::Task<> secondSteps(Session &state, LoginPending pending, QString phone, QString code)
{
    QJsonObject reply;
    if (pending.step == u"phone") {
        auto binding = state.api().phoneVerify(pending, std::move(phone), std::move(code));
        reply = co_await std::move(binding);
    } else {
        auto verifying = state.api().smsVerify(pending, std::move(code));
        reply = co_await std::move(verifying);
    }
    auto finishing = state.finishLogin(pending, reply);
    co_await std::move(finishing);
}

QCoro::Task<std::optional<LoginPending>> signupSteps(Session &state, SignupForm form)
{
    auto making = state.api().signup(form.code, form.organization, form.password, form.phone);
    co_await std::move(making);
    auto signingIn = state.login(form.phone, form.password);
    std::optional<LoginPending> pending = co_await std::move(signingIn);
    co_return pending;
}

} // namespace

QCoro::Task<Outcome<std::optional<LoginPending>>> signInWithPassword(Session &state, QString account, QString password,
                                                                     std::optional<QString> authenticatorCode)
{
    auto steps = attempt(passwordSteps(state, std::move(account), std::move(password), std::move(authenticatorCode)));
    Outcome<std::optional<LoginPending>> outcome = co_await std::move(steps);
    co_return outcome;
}

QCoro::Task<Outcome<QList<AccountChoice>>> signInWithPhoneCode(Session &state, QString challenge, QString code,
                                                               QString authenticatorCode)
{
    auto steps = attempt(phoneCodeSteps(state, std::move(challenge), std::move(code), std::move(authenticatorCode)));
    Outcome<QList<AccountChoice>> outcome = co_await std::move(steps);
    co_return outcome;
}

QCoro::Task<Outcome<void>> signInAsChoice(Session &state, QString challenge, AccountChoice choice,
                                          QString authenticatorCode)
{
    auto steps = attempt(choiceSteps(state, std::move(challenge), std::move(choice), std::move(authenticatorCode)));
    Outcome<void> outcome = co_await std::move(steps);
    co_return outcome;
}

QCoro::Task<Outcome<void>> finishSecondStep(Session &state, LoginPending pending, QString phone, QString code)
{
    auto steps = attempt(secondSteps(state, std::move(pending), std::move(phone), std::move(code)));
    Outcome<void> outcome = co_await std::move(steps);
    co_return outcome;
}

QCoro::Task<Outcome<std::optional<LoginPending>>> signUpAndSignIn(Session &state, SignupForm form)
{
    auto steps = attempt(signupSteps(state, std::move(form)));
    Outcome<std::optional<LoginPending>> outcome = co_await std::move(steps);
    co_return outcome;
}

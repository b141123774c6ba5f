/*
 * Changes a member's phone, resets a password or creates a member through forms, and shows
 * credentials to pass on. A form's constructor adds its fields and then its buttons; the primary
 * button runs submit(), which checks the input and hands an API task to the base class's call().
 * That locks the form, then accepts the dialog or shows the error and unlocks it. The static run()
 * coroutines open a dialog, wait for its end and return the outcome. The busy flag and the call
 * number decide whether Cancel works and whether a late answer still counts.
 */
#include "app/screens/console/member_dialogs.h"

#include "app/api/api_outcome.h"
#include "app/base/velmora_translator.h"
#include "app/console/member_credentials.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/confirm_dialog.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/plain_text.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPhoneLength = 11;

// A choice drawn like the form's fields (the theme styles line edits, not combo boxes), with a
// chevron of its own since a styled drop-down loses the native arrow.
class FieldCombo : public QComboBox {
public:
    explicit FieldCombo(QWidget *parent) : QComboBox(parent)
    {
        // Border plus padding stays the same with and without focus (1 + 8 = 2 + 7 on the left, 1
        // + 30 = 2 + 29 on the right), so the text doesn't shift when the field gains focus.
        setStyleSheet(u"QComboBox { background: palette(base); border: 1px solid palette(mid); border-radius: 10px;"
                      " padding: 8px 30px 8px 10px; }"
                      " QComboBox:focus { border: 2px solid palette(highlight); padding: 7px 29px 7px 9px; }"
                      " QComboBox::drop-down { border: none; width: 26px; }"
                      " QComboBox::down-arrow { image: none; }"_s);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, so the chevron ends up on top of the field's background.
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::PlaceholderText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Centred 16 px from the right edge, inside the 26 px drop-down area. Dividing by 2.0
        // keeps the half pixel: a height of 35 gives 18.5, not 18.
        const QPointF c(width() - 16, height() / 2.0 + 1);
        p.drawPolyline(QPolygonF({c + QPointF(-4, -2.5), c + QPointF(0, 1.5), c + QPointF(4, -2.5)}));
    }
};

} // namespace

MemberFormDialog::MemberFormDialog(Api api, const QString &objectName, QWidget *parent)
    : QDialog(parent), m_api(std::move(api))
{
    setObjectName(objectName);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 18, 20, 18);
    m_layout->setSpacing(8);
    // Created here but put into the layout by addButtons(), so that it appears under the fields,
    // which are added in between.
    m_error = makeLabel(QString(), u"error"_s, this);
    m_error->setObjectName(objectName + u"Error"_s);
    m_error->hide();
    setMinimumWidth(340);
}

QString MemberFormDialog::errorText() const
{
    return errorLineText(m_error);
}

void MemberFormDialog::reject()
{
    // Esc and the window's close button also end up here, so this one check covers them as well as
    // the Cancel button.
    if (m_busy && !m_cancelAborts)
        return;
    if (m_busy) {
        // The call's answer no longer decides anything: its requests are aborted, and whatever
        // comes back from it is dropped.
        ++m_call;
        // The call number has gone up before this delete, so if aborting the requests resumes the
        // handler in call() at once, it already sees itself as outdated.
        delete m_callScope;
        m_callScope = nullptr;
        m_abandoned = true;
        setCalling(false);
    }
    // Comes last because it emits finished(), and MemberPhoneDialog::run() reads abandonedCall()
    // in its handler for that signal.
    QDialog::reject();
}

QObject *MemberFormDialog::callScope()
{
    // Made on first use and kept for later attempts. It is a child of the dialog, so it goes away
    // with the dialog even when reject() doesn't delete it.
    if (!m_callScope)
        m_callScope = new QObject(this);
    return m_callScope;
}

void MemberFormDialog::setCalling(bool calling)
{
    // Needs m_ok, so addButtons() must have run before. The Cancel button is not among the locked
    // widgets; during a call reject() decides what a click on it does.
    m_busy = calling;
    m_ok->setEnabled(!calling);
    for (QWidget *w : std::as_const(m_inputs))
        w->setEnabled(!calling);
}

// Fields appear in the order of these calls. The returned edit belongs to the dialog and is also
// kept in m_inputs, which is how setCalling() finds it to lock it.
QLineEdit *MemberFormDialog::addField(const QString &label, const QString &name)
{
    auto *caption = makeLabel(label, u"small"_s, this);
    m_layout->addWidget(caption);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    caption->setBuddy(edit);
    m_layout->addWidget(edit);
    m_inputs.append(edit);
    return edit;
}

// Call once, after the last field: it places the error line and the buttons below what the layout
// already holds.
void MemberFormDialog::addButtons(const QString &okText, const QString &okName)
{
    m_layout->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(Velmora::tr("取消"), QString(), okName + u"Cancel"_s, this);
    m_ok = makeButton(okText, u"primary"_s, okName, this);
    // As the default button it is also pressed by Enter in a line edit, so Enter submits the form.
    m_ok->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_ok, 1);
    m_layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            submit();
    });
}

// For checks that fail before a call starts: the form was never locked, so there is nothing to
// unlock.
void MemberFormDialog::fail(const QString &text)
{
    showErrorLine(m_error, text);
}

// The prefix is kept as a bare pointer until the answer arrives, so it must outlive the call; the
// string literals passed here do.
void MemberFormDialog::call(QCoro::Task<Outcome<void>> calling, const char *prefix)
{
    // The lock and the call number are set before connecting, since a task that has already
    // finished may deliver its result straight away.
    setCalling(true);
    showErrorLine(m_error, QString());
    // Marks which attempt an answer belongs to. If this call is number 1 and Cancel raises m_call
    // to 2, the late answer still carries 1 and is ignored.
    const quint64 current = ++m_call;
    // With the dialog as context, the handler doesn't run once the dialog has been destroyed.
    QCoro::connect(std::move(calling), this, [this, prefix, current](const Outcome<void> &outcome) {
        if (current != m_call)
            return; // abandoned with Cancel
        // Unlocked before the outcome is looked at, so after a failure the typed values can be
        // corrected and sent again.
        setCalling(false);
        if (!outcome) {
            showErrorLine(m_error, prefixedErrorText(prefix, outcome.failure()));
            return;
        }
        accept();
    });
}

MemberPhoneDialog::MemberPhoneDialog(Api api, ClientUser user, const QString &name, QWidget *parent)
    : MemberFormDialog(std::move(api), u"memberPhoneDialog"_s, parent), m_user(std::move(user))
{
    // The name is reduced to one line because it goes into the window title as well as the
    // heading.
    const QString title = Velmora::tr("改手机") + u" · "_s + plaintext::oneLine(name);
    setWindowTitle(title);
    m_layout->addWidget(makeNameLabel(title, u"heading"_s, this));
    m_phone = addField(Velmora::tr("手机号（短信验证用）"), u"memberPhone"_s);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setMaxLength(kPhoneLength);
    // A stored number longer than 11 characters is shown cut to its first 11.
    m_phone->setText(m_user.phone.left(kPhoneLength));
    addButtons(Velmora::tr("保存"), u"memberPhoneSave"_s);
    // Works together with callScope() in submit(): the requests must hang on that object, or
    // deleting it in reject() would abort nothing.
    setCancelAborts(true);
}

void MemberPhoneDialog::submit()
{
    // Trimmed before the check, and the same trimmed value is sent.
    const QString phone = m_phone->text().trimmed();
    if (!isMainlandPhone(phone)) {
        fail(Velmora::tr("请输入 11 位大陆手机号"));
        m_phone->setFocus();
        return;
    }
    MemberFormDialog::call(attemptCall(m_api.scopedTo(callScope()), &Api::setClientUserPhone, m_user.id, phone),
                           "操作失败：");
}

// The arguments are taken by value because the coroutine suspends, and references could dangle by
// the time it resumes.
QCoro::Task<MemberPhoneDialog::Ended> MemberPhoneDialog::run(QWidget *parent, Api api, ClientUser user, QString name)
{
    auto *dialog = new MemberPhoneDialog(std::move(api), std::move(user), name, parent);
    // Shared by the handler and the coroutine, so the result can be read after runDialog() without
    // touching the dialog. It starts as cancelled, which the handler leaves alone when no call was
    // abandoned.
    auto ended = std::make_shared<Ended>(Ended::cancelled);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, ended](int result) {
        if (result == QDialog::Accepted)
            *ended = Ended::changed;
        else if (dialog->abandonedCall())
            *ended = Ended::abandoned;
    });
    co_await runDialog(dialog);
    co_return *ended;
}

ResetPasswordDialog::ResetPasswordDialog(Api api, ClientUser user, QWidget *parent)
    : MemberFormDialog(std::move(api), u"resetPasswordDialog"_s, parent), m_user(std::move(user))
{
    setWindowTitle(Velmora::tr("重置密码"));
    m_layout->addWidget(makeLabel(Velmora::tr("重置密码"), u"heading"_s, this));
    m_password = addField(Velmora::tr("新密码"), u"resetPassword"_s);
    m_password->setEchoMode(QLineEdit::Password);
    addButtons(Velmora::tr("确定"), u"resetPasswordOk"_s);
}

// Inputs are locked while a call runs and the dialog is accepted as soon as it succeeds, so the
// field still holds exactly the password that was sent.
QString ResetPasswordDialog::password() const
{
    return m_password->text();
}

void ResetPasswordDialog::submit()
{
    // Sent as typed: spaces may be part of a password.
    if (m_password->text().trimmed().isEmpty()) {
        // Trimming is used for this test alone: three spaces are refused, while " ab " goes out
        // with both of its spaces.
        fail(Velmora::tr("请输入新密码"));
        m_password->setFocus();
        return;
    }
    // Scoped to the dialog itself, as Cancel doesn't abort here: reject() is ignored until the
    // answer arrives, so the caller learns whether the password was changed.
    MemberFormDialog::call(
        attemptCall(m_api.scopedTo(this), &Api::resetClientUserPassword, m_user.id, m_password->text()), "操作失败：");
}

QCoro::Task<std::optional<QString>> ResetPasswordDialog::run(QWidget *parent, Api api, ClientUser user)
{
    co_return co_await runDialog(new ResetPasswordDialog(std::move(api), std::move(user), parent),
                                 &ResetPasswordDialog::password);
}

AddMemberSheet::AddMemberSheet(Api api, QList<Site> sites, QWidget *parent)
    : MemberFormDialog(std::move(api), u"addMemberSheet"_s, parent), m_sites(std::move(sites))
{
    setWindowTitle(Velmora::tr("添加员工"));
    m_layout->addWidget(makeLabel(Velmora::tr("添加员工"), u"heading"_s, this));
    m_name = addField(Velmora::tr("姓名 / 备注"), u"memberName"_s);
    m_name->setMaxLength(64);
    m_account = addField(Velmora::tr("登录账号"), u"memberAccount"_s);
    m_account->setMaxLength(64);
    m_password = addField(Velmora::tr("初始密码（至少 8 位）"), u"memberPassword"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_phone = addField(Velmora::tr("手机号（短信验证用，必填）"), u"memberNewPhone"_s);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setMaxLength(kPhoneLength);
    // Without sites there is no choice to show; m_site stays null and submit() sends an empty site
    // id.
    if (!m_sites.isEmpty()) {
        auto *caption = makeLabel(Velmora::tr("归属站点（决定可访问网段）"), u"small"_s, this);
        m_layout->addWidget(caption);
        m_site = new FieldCombo(this);
        m_site->setObjectName(u"memberSite"_s);
        m_site->setAccessibleName(Velmora::tr("归属站点（决定可访问网段）"));
        // The site's name is what the user sees; its id travels as item data, which submit() reads
        // back with currentData().
        for (const Site &s : std::as_const(m_sites))
            m_site->addItem(s.name, s.id);
        m_site->setCurrentIndex(0);
        caption->setBuddy(m_site);
        m_layout->addWidget(m_site);
        // Added by hand because addField() makes line edits only; otherwise the site could still
        // be changed while the call runs.
        m_inputs.append(m_site);
    }
    addButtons(Velmora::tr("创建"), u"memberCreate"_s);
    m_name->setFocus();
}

AddMemberSheet::Created AddMemberSheet::created() const
{
    // Trims the account just as submit() does, so the credentials handed on match what was sent.
    // The password is left as typed.
    return {m_account->text().trimmed(), m_password->text()};
}

void AddMemberSheet::submit()
{
    const QString account = m_account->text().trimmed();
    const QString password = m_password->text();
    // One message covers both fields; the focus goes to the account if that is empty, otherwise to
    // the password.
    if (account.isEmpty() || password.isEmpty()) {
        fail(Velmora::tr("账号和密码必填"));
        (account.isEmpty() ? m_account : m_password)->setFocus();
        return;
    }
    const QString phone = m_phone->text().trimmed();
    if (!isMainlandPhone(phone)) {
        fail(Velmora::tr("请填写 11 位手机号（短信验证用）"));
        m_phone->setFocus();
        return;
    }
    const QString name = m_name->text().trimmed();
    const QString siteId = m_site ? m_site->currentData().toString() : QString();
    // The five values are all strings, so a swapped pair would still compile. With no name and
    // account "li01", "li01" goes out both first and last.
    MemberFormDialog::call(attemptCall(m_api.scopedTo(this), &Api::createClientUser, name.isEmpty() ? account : name,
                                       password, phone, siteId, account),
                           "创建失败：");
}

QCoro::Task<std::optional<AddMemberSheet::Created>> AddMemberSheet::run(QWidget *parent, Api api, QList<Site> sites)
{
    co_return co_await runDialog(new AddMemberSheet(std::move(api), std::move(sites), parent),
                                 &AddMemberSheet::created);
}

CredentialsDialog::CredentialsDialog(const QString &title, const QString &account, const QString &password,
                                     bool chinese, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"credentialsDialog"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(8);
    layout->addWidget(makeLabel(title, u"heading"_s, this));
    layout->addWidget(
        makeLabel(Velmora::tr("把下面信息发给员工，他在 App 里用此账号登录即可接入："), u"muted"_s, this));
    const auto line = [&](const QString &name, const QString &value, const QString &objectName) {
        auto *row = new QHBoxLayout;
        auto *caption = makeLabel(name, u"muted"_s, this);
        caption->setWordWrap(false);
        auto *text = makeLabel(value, QString(), this);
        text->setObjectName(objectName);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Must follow the interaction flags, because setting those on a QLabel also changes its
        // focus policy. Strong focus lets Tab reach the value.
        text->setFocusPolicy(Qt::StrongFocus);
        text->setAccessibleName(name);
        row->addWidget(caption);
        row->addWidget(text, 1);
        layout->addLayout(row);
    };
    line(Velmora::tr("账号"), account, u"credentialsAccount"_s);
    line(Velmora::tr("密码"), password, u"credentialsPassword"_s);
    auto *buttons = new QHBoxLayout;
    auto *copy = makeButton(Velmora::tr("复制全部"), QString(), u"credentialsCopy"_s, this);
    auto *done = makeButton(Velmora::tr("完成"), u"primary"_s, u"credentialsDone"_s, this);
    done->setDefault(true);
    buttons->addWidget(copy, 1);
    buttons->addWidget(done, 1);
    layout->addLayout(buttons);
    // Built once and captured by value: account and password are references that may be gone by
    // the time the button is clicked.
    const QString text = clipboardText(account, password, chinese);
    connect(copy, &QPushButton::clicked, this, [this, text] {
        QGuiApplication::clipboard()->setText(text);
        showNotice(this, Velmora::tr("已复制"));
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(340);
}

QString CredentialsDialog::clipboardText(const QString &account, const QString &password, bool chinese)
{
    return credentialsClipboardText(account, password, chinese);
}

// Gives no result: the caller simply continues once the dialog is closed, whichever way that
// happened.
QCoro::Task<> CredentialsDialog::present(QWidget *parent, QString title, QString account, QString password,
                                         bool chinese)
{
    co_await runDialog(new CredentialsDialog(title, account, password, chinese, parent));
}

QCoro::Task<bool> confirmDestructive(QWidget *parent, QString title, QString text, QString objectName)
{
    // Not a coroutine itself; the task from ask() goes straight to the caller. The confirm button
    // is fixed to "删除", so this suits deletions, not other risky actions.
    return ConfirmDialog::ask(parent, title, text, Velmora::tr("取消"), Velmora::tr("删除"), objectName,
                              u"destructive"_s);
}

/*
 * Takes a serial number and a check code, claims the device over the API and gives the reply to
 * whoever opened the dialog. submit checks the fields and starts the call, _claimed handles the
 * answer, and m_claimed keeps the reply for result(). m_pages changes from the form to the success
 * view when the device has yet to come online. m_busy spans the call and blocks both a second
 * submit and closing. offer wraps run for callers that need just a notice and a callback.
 */
#include "app/screens/console/add_device_dialog.h"

#include "app/api/api_outcome.h"
#include "app/base/velmora_translator.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/prebind_checklist.h"
#include "app/screens/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QString deviceAddedNotice(const ClaimResult &result)
{
    if (result.site.isEmpty())
        return Velmora::tr("设备已添加");
    // The site is put in after translation, so the translated sentence is looked up by its fixed
    // text and may place the name where it likes. A site "HQ" gives "设备已添加到站点「HQ」".
    return Velmora::tr("设备已添加到站点「{site}」").replace(QStringLiteral("{site}"), result.site);
}

AddDeviceDialog::AddDeviceDialog(Api api, QWidget *parent) : QDialog(parent), m_api(std::move(api))
{
    setObjectName(QStringLiteral("addDeviceDialog"));
    setWindowTitle(tr("添加设备"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    auto *form = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    layout->addWidget(makeLabel(tr("添加设备"), QStringLiteral("heading"), form));
    layout->addWidget(makeLabel(tr("序列号和校验码在设备背面标签上，输入或扫码均可。设备需已通电联网；已被其他企业绑定"
                                   "的设备，需原企业解绑后才能加入。"),
                                QStringLiteral("muted"), form));
    m_serial = new QLineEdit(form);
    m_serial->setObjectName(QStringLiteral("addDeviceSerial"));
    m_serial->setPlaceholderText(tr("设备序列号"));
    m_serial->setAccessibleName(tr("设备序列号"));
    m_serial->setMaxLength(64);
    layout->addWidget(m_serial);
    m_code = new QLineEdit(form);
    m_code->setObjectName(QStringLiteral("addDeviceCode"));
    m_code->setPlaceholderText(tr("设备标签上的 8 位校验码"));
    m_code->setAccessibleName(tr("设备标签上的 8 位校验码"));
    m_code->setMaxLength(32);
    layout->addWidget(m_code);
    m_error = makeLabel(QString(), QStringLiteral("error"), form);
    m_error->setObjectName(QStringLiteral("addDeviceError"));
    m_error->hide();
    layout->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    m_cancel = makeButton(tr("取消"), QString(), QStringLiteral("addDeviceCancel"), form);
    m_cancel->setAccessibleName(tr("取消"));
    m_ok = makeButton(tr("添加"), QStringLiteral("primary"), QStringLiteral("addDeviceOk"), form);
    m_ok->setAccessibleName(tr("添加"));
    m_spinner = new Spinner(16, form);
    m_spinner->setObjectName(QStringLiteral("addDeviceBusy"));
    m_spinner->hide();
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_spinner, 0, Qt::AlignVCenter);
    buttons->addWidget(m_ok, 1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    m_pages->addWidget(form);

    // Added empty: its content needs the serial number, so showSuccess() fills it. The form was
    // added first and is therefore the page shown at the start.
    m_success = new QWidget(m_pages);
    m_success->setObjectName(QStringLiteral("addDeviceSuccess"));
    m_pages->addWidget(m_success);

    // reject is virtual, so this connection reaches the override below with its checks, although
    // it names QDialog's.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &AddDeviceDialog::submit);
    // Enter in either field submits: what is missing is said and gets the focus, nothing typed is lost.
    m_ok->setDefault(true);
    m_serial->setFocus();
    setMinimumWidth(340);
}

void AddDeviceDialog::reject()
{
    // Closing now would lose the reply of a claim that may still succeed.
    if (m_busy)
        return;
    // The device is already claimed in this view, so closing counts as accepted and not as
    // cancelled.
    if (showsSuccess()) {
        accept();
        return;
    }
    QDialog::reject();
}

QString AddDeviceDialog::errorText() const
{
    return errorLineText(m_error);
}

bool AddDeviceDialog::showsSuccess() const
{
    return m_pages->currentWidget() == m_success;
}

// The flag is needed besides the disabled widgets: submit() is public and Esc reaches reject()
// without any button.
void AddDeviceDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_serial->setEnabled(!busy);
    m_code->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_ok->setEnabled(!busy);
    m_spinner->setVisible(busy);
}

void AddDeviceDialog::submit()
{
    if (m_busy || showsSuccess())
        return;
    // Both values are trimmed before the check and the call, so " SN1 " is sent as "SN1" and
    // spaces alone count as blank. With both fields blank only the serial number is asked for.
    const QString sn = m_serial->text().trimmed();
    const QString code = m_code->text().trimmed();
    if (sn.isEmpty()) {
        showErrorLine(m_error, tr("请输入设备序列号"));
        m_serial->setFocus();
        return;
    }
    if (code.isEmpty()) {
        showErrorLine(m_error, tr("请输入校验码"));
        m_code->setFocus();
        return;
    }
    setBusy(true);
    showErrorLine(m_error, QString());
    auto claiming = attemptCall(m_api.scopedTo(this), &Api::claimDevice, sn, code);
    // The serial number travels with the reply, so the success view shows exactly what was sent.
    QCoro::connect(std::move(claiming), this,
                   [this, sn](const Outcome<QJsonObject> &outcome) { _claimed(outcome, sn); });
}

void AddDeviceDialog::_claimed(const Outcome<QJsonObject> &outcome, const QString &sn)
{
    // Comes first for all outcomes: after an error the form must be usable again, and in the
    // success view reject() would otherwise still refuse to close.
    setBusy(false);
    if (!outcome) {
        const Failure &f = outcome.failure();
        // Only a service failure has its own text shown; the other kinds get the general network
        // message. The typed values stay for another try.
        showErrorLine(m_error, f.kind == FailureKind::service ? velmoraTr(f.text) : tr("网络错误，请稍后重试"));
        return;
    }
    // Stored before the dialog closes or changes view, because result() reads it afterwards.
    m_claimed = ClaimResult::fromJson(outcome.value());
    if (m_claimed->awaitingFirstOnline) {
        showSuccess(sn);
        return;
    }
    accept();
}

// May run only once per dialog, since it gives m_success its layout and a widget takes just one.
// The check for the success view in submit() ensures that.
void AddDeviceDialog::showSuccess(const QString &sn)
{
    auto *layout = new QVBoxLayout(m_success);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    auto *title = makeLabel(tr("已添加，等待设备首次上线"), QStringLiteral("heading"), m_success);
    title->setObjectName(QStringLiteral("addDeviceSuccessTitle"));
    layout->addWidget(title);
    auto *serial = makeLabel(tr("序列号 {sn}").replace(QStringLiteral("{sn}"), sn), QStringLiteral("muted"), m_success);
    serial->setObjectName(QStringLiteral("addDeviceSuccessSerial"));
    makeSelectableByMouse(serial);
    layout->addWidget(serial);
    layout->addWidget(new PrebindChecklist(sn, {}, m_success));
    auto *done = makeButton(tr("知道了"), QStringLiteral("primary"), QStringLiteral("addDeviceDone"), m_success);
    done->setAccessibleName(tr("知道了"));
    // Takes the default role over from the form's add button, so Enter now closes the dialog.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done);
    layout->addStretch(1);
    m_pages->setCurrentWidget(m_success);
    done->setFocus();
    // The checklist needs a different size than the form, so the window is fitted again.
    adjustSize();
}

QCoro::Task<std::optional<ClaimResult>> AddDeviceDialog::run(QWidget *parent, Api api)
{
    // This names the class's own result(), which hides QDialog's integer result() and gives the
    // claim's reply.
    co_return co_await runDialog(new AddDeviceDialog(std::move(api), parent), &AddDeviceDialog::result);
}

void AddDeviceDialog::offer(QWidget *owner, Api api, std::function<void()> added)
{
    auto adding = attempt(run(owner, std::move(api)));
    QCoro::connect(std::move(adding), owner,
                   [owner, added = std::move(added)](const Outcome<std::optional<ClaimResult>> &claimed) {
                       // Two cases end here without a word: the outer outcome failed, or the
                       // dialog was cancelled and the inner optional is empty.
                       if (!claimed || !claimed.value())
                           return;
                       showNotice(owner, deviceAddedNotice(*claimed.value()));
                       added();
                   });
}

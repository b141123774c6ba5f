#pragma once

#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Spinner;

// "添加设备": claims a gateway by its serial number and the 8-digit check code on its label.
// Blank fields are refused before any call. A claim that leaves the device awaiting its first
// online turns the dialog into its success view ("已添加，等待设备首次上线", the serial number and
// the on-site checklist) until "知道了"; any other reply closes it at once. While a claim runs the
// fields and buttons are disabled, so nothing is sent twice.
class AddDeviceDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddDeviceDialog(Api api, QWidget *parent = nullptr);

    // The claim's reply, or nullopt when the dialog was cancelled.
    static QCoro::Task<std::optional<ClaimResult>> run(QWidget *parent, Api api);
    // Opens the dialog over owner; once a device was added, its notice shows on owner and added
    // runs (owner reloads what it lists). Nothing happens after owner is gone.
    static void offer(QWidget *owner, Api api, std::function<void()> added);

    std::optional<ClaimResult> result() const { return m_claimed; }
    bool busy() const { return m_busy; }
    QString errorText() const;
    bool showsSuccess() const;

    void submit();
    // Esc or closing the window: nothing while a claim runs; from the success view it is "知道了".
    void reject() override;

private:
    void setBusy(bool busy);
    void _claimed(const Outcome<QJsonObject> &outcome, const QString &sn);
    void showSuccess(const QString &sn);

    Api m_api;
    bool m_busy = false;
    std::optional<ClaimResult> m_claimed;
    QStackedWidget *m_pages;
    QLineEdit *m_serial;
    QLineEdit *m_code;
    QLabel *m_error;
    QPushButton *m_cancel;
    QPushButton *m_ok;
    Spinner *m_spinner;
    QWidget *m_success;
};

// The notice after a device was added: "设备已添加到站点「{site}」", or "设备已添加" without a site.
QString deviceAddedNotice(const ClaimResult &result);

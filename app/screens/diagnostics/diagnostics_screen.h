#pragma once

#include "app/api/business_resource.h"
#include "app/api/probe_result.h"
#include "app/diagnostics/diagnostics_test.h"

#include <QWidget>

#include <optional>

class AppServices;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class Spinner;

// "业务访问测试": tests from this computer whether a host's TCP port, a web address or a ping gets
// an answer, explains the outcome and, when opened for a business resource, records it with the
// cloud. Further sections (opened by other features) go into sectionSlot(), below the result.
class DiagnosticsScreen : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsScreen(AppServices &services, std::optional<BusinessResource> resource = std::nullopt,
                               QWidget *parent = nullptr);

    // Opens a diagnostics screen on the page stack that anchor is shown in (the home's, from the
    // overview or a resource tile). Null when anchor is in no page stack.
    static DiagnosticsScreen *open(QWidget *anchor, AppServices &services,
                                   std::optional<BusinessResource> resource = std::nullopt);

    const std::optional<BusinessResource> &resource() const { return m_resource; }
    // The test as the fields hold it now.
    DiagnosticsForm form() const;
    bool running() const { return m_running; }
    // The result shown, none before the first test and while a test runs.
    const std::optional<ProbeResult> &result() const { return m_result; }
    QVBoxLayout *sectionSlot() const { return m_sections; }

    // "开始测试": clears the previous result and runs the chosen test.
    void start();

Q_SIGNALS:
    void resultShown(const ProbeResult &result);
    // The cloud accepted a check of the resource this screen was opened for.
    void checkRecorded(const QString &resourceId);

private:
    void showType();
    void setRunning(bool running);
    // The result of test. A failure at a destination the organization's rules close is said as
    // such (the access node refused it, whether or not the service runs), not as the probe reads it.
    void showResult(const ProbeResult &result, const DiagnosticsForm &test);
    void record(const DiagnosticsForm &form, const ProbeResult &result);

    AppServices &m_services;
    std::optional<BusinessResource> m_resource;
    bool m_running = false;
    std::optional<ProbeResult> m_result;

    QButtonGroup *m_types;
    QRadioButton *m_tcp;
    QRadioButton *m_web;
    QRadioButton *m_ping;
    QWidget *m_hostRow;
    QWidget *m_portRow;
    QWidget *m_urlRow;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_url;
    QPushButton *m_start;
    Spinner *m_spinner;
    QWidget *m_resultCard;
    QLabel *m_status;
    QLabel *m_figures;
    QLabel *m_message;
    QLabel *m_advice;
    QVBoxLayout *m_sections;
};

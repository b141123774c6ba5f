#pragma once

#include "app/api/business_resource.h"
#include "app/diagnostics/diagnostics_test.h"
#include "app/diagnostics/reach_ladder.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppServices;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Spinner;

// The diagnostics screen's "why can't I reach it?" card and its support bundle card: the ladder
// for the screen's resource (run at once when the screen was opened for one, from its "打不开？")
// or for what the form holds once changed, every link with its state, figure and advice, and "导出诊断信息",
// which asks for a file and writes the bundle there.
class ReachLadderSection : public QWidget {
    Q_OBJECT
public:
    // form gives the screen's fields as they are now.
    ReachLadderSection(AppServices &services, std::optional<BusinessResource> resource,
                       std::function<DiagnosticsForm()> form, QWidget *parent = nullptr);

    // What the ladder checks: the resource while the form shows it as it was filled in for it, else
    // the form's host and port (for a web address its host, port and address). nullopt with *problem (translated) when
    // the form names no target.
    static std::optional<LadderTarget> targetFor(const std::optional<BusinessResource> &resource,
                                                 const DiagnosticsForm &form, QString *problem);

    // Asks for the bundle's file name; "" when the person cancelled. A file dialog by default.
    void setFileChooser(std::function<QString(const QString &suggested)> chooser);

    bool running() const { return m_running; }
    const std::optional<LadderReport> &report() const { return m_report; }

    // "逐项检查".
    void run();
    // "导出诊断信息".
    void exportBundle();

Q_SIGNALS:
    void reportShown(const LadderReport &report);
    // The bundle was written to path (empty when it was not, with the reason shown).
    void bundleWritten(const QString &path);

private:
    struct Row {
        QWidget *box;
        QLabel *state;
        QLabel *title;
        QLabel *figure;
        QLabel *detail;
        QLabel *advice;
    };
    void setRunning(bool running);
    void showReport(const LadderReport &report);

    AppServices &m_services;
    std::optional<BusinessResource> m_resource;
    std::function<DiagnosticsForm()> m_form;
    std::function<QString(const QString &)> m_chooser;
    bool m_running = false;
    bool m_exporting = false;
    std::optional<LadderReport> m_report;

    QPushButton *m_run;
    Spinner *m_spinner;
    QLabel *m_problem;
    QWidget *m_steps;
    QList<Row> m_rows;
    QLabel *m_verdict;
    QPushButton *m_export;
};

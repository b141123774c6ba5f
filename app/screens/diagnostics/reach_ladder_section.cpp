/*
 * Finds the first step at which a target stops being reachable, and exports a support archive.
 * run() turns the form or the opened resource into a target with targetFor(), passes it to the
 * runLadder() coroutine and fills the prepared rows through showReport(). exportBundle() asks for
 * a path, then lets writeBundle() collect, pack and write. The coroutines work on the services and
 * not on the section, whose widgets are touched in callbacks bound to its lifetime. A flag for
 * each action stops it from overlapping itself, but a run and an export may overlap each other.
 */
#include "app/screens/diagnostics/reach_ladder_section.h"

#include "app/access/stored_tunnel_routes.h"
#include "app/base/probe_input.h"
#include "app/diagnostics/diagnostics_journal.h"
#include "app/diagnostics/session_ladder_sources.h"
#include "app/diagnostics/support_bundle.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &role, const QString &name, QWidget *parent)
{
    QLabel *label = makeLabel(QString(), role, parent);
    // Details carry addresses, error texts and names from the cloud: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(name);
    return label;
}

void setOutcome(QLabel *label, const QString &outcome)
{
    // The rules of a style sheet are matched against a dynamic property when the widget is
    // polished, so the label has to be polished again for the new outcome to show.
    label->setProperty("outcome", outcome);
    label->style()->unpolish(label);
    label->style()->polish(label);
}

QString figureText(const LadderStepResult &s)
{
    // No figure gives an empty text, and showReport() then hides the label. A unit other than "s"
    // is worded as milliseconds, so 12 with unit "s" at the handshake step reads "12 秒前握手".
    if (!s.figure)
        return {};
    if (s.figureUnit == QLatin1String("s")) {
        // Said with what the seconds are, so they do not read as the time the check took.
        if (s.step == LadderStep::tunnel)
            return QCoreApplication::translate("ReachLadderSection", "已连接 %1 秒").arg(*s.figure);
        if (s.step == LadderStep::handshake)
            return QCoreApplication::translate("ReachLadderSection", "%1 秒前握手").arg(*s.figure);
        return QCoreApplication::translate("ReachLadderSection", "%1 秒").arg(*s.figure);
    }
    return QCoreApplication::translate("ReachLadderSection", "%1 毫秒").arg(*s.figure);
}

// The ladder with the services of this program; the sources live as long as the run.
QCoro::Task<LadderReport> runLadder(AppServices &services, LadderTarget target)
{
    // The coroutine holds services by reference across the wait, so the services have to outlive
    // the run.
    Session &state = services.session();
    SessionLadderSources sources(state, services.tunnelService(), services.tunnelProbe(), services.clock(),
                                 storedTunnelRoutes(state, services.secureStore()), state.appVersion());
    auto running = runReachLadder(sources, std::move(target));
    LadderReport report = co_await std::move(running);
    // Written here rather than in the section's callback, so that the journal entry does not
    // depend on the section still being there when the run ends.
    DiagnosticsJournal(services.settings().dataDir).recordLadder(report);
    co_return report;
}

// Starts out as failed, so an outcome counts as written once support_bundle::write() has said so.
struct BundleWrite {
    support_bundle::WriteResult result = support_bundle::WriteResult::failed;
    QString error;
};

// The path is taken by value because it is used after the wait, when the caller's own string may
// be gone.
QCoro::Task<BundleWrite> writeBundle(AppServices &services, QString path)
{
    Session &state = services.session();
    auto collecting = support_bundle::collectSummary(state, services.tunnelService(), services.tunnelProbe(),
                                                     services.clock(), state.appVersion());
    const QJsonObject summary = co_await std::move(collecting);
    // Packed after the summary has arrived, so the archive is stamped with the time at the end of
    // the collecting.
    const QByteArray bytes = support_bundle::archiveFor(services.settings().dataDir, summary, services.clock().now());
    BundleWrite w;
    // The file dialog asked before a file was replaced.
    w.result = support_bundle::write(path, bytes, true, &w.error);
    co_return w;
}

// Whether form holds what it was filled with for resource (blanks around a value aside).
bool showsResource(const DiagnosticsForm &form, const BusinessResource &resource)
{
    // Builds what the form was first filled with and compares against that, so no separate
    // "edited" flag is needed. Host names ignore case, so " PLC-1 " still matches "plc-1"; the web
    // address has to match in case as well.
    const DiagnosticsForm own = DiagnosticsForm::forResource(resource);
    if (form.type != own.type)
        return false;
    if (form.type == DiagnosticsTestType::web)
        return form.url.trimmed() == own.url.trimmed();
    return form.host.trimmed().compare(own.host.trimmed(), Qt::CaseInsensitive) == 0 &&
           form.port.trimmed() == own.port.trimmed();
}

} // namespace

ReachLadderSection::ReachLadderSection(AppServices &services, std::optional<BusinessResource> resource,
                                       std::function<DiagnosticsForm()> form, QWidget *parent)
    : QWidget(parent), m_services(services), m_resource(std::move(resource)), m_form(std::move(form))
{
    setObjectName(QStringLiteral("diagnostics-ladder-section"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);

    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("diagnostics-ladder"));
    QVBoxLayout *body = card->body();
    body->setSpacing(8);
    body->addWidget(makeLabel(tr("逐项排查"), QStringLiteral("heading"), card));
    body->addWidget(makeLabel(tr("从登录到端口逐项检查，停在第一个出问题的环节。"), QStringLiteral("muted"), card));

    m_run = makeButton(tr("逐项检查"), QString(), QStringLiteral("diagnostics-ladder-run"), card);
    m_run->setAccessibleName(tr("逐项检查"));
    m_run->setMinimumHeight(40);
    // The spinner is a child placed over the button's left edge; the button still paints its own
    // text.
    auto *runRow = new QHBoxLayout(m_run);
    runRow->setContentsMargins(12, 0, 12, 0);
    m_spinner = new Spinner(16, m_run);
    m_spinner->hide();
    runRow->addWidget(m_spinner);
    runRow->addStretch();
    body->addWidget(m_run);

    m_problem = plainLabel(QStringLiteral("error"), QStringLiteral("diagnostics-ladder-problem"), card);
    m_problem->hide();
    body->addWidget(m_problem);

    m_steps = new QWidget(card);
    m_steps->setObjectName(QStringLiteral("diagnostics-ladder-steps"));
    auto *steps = new QVBoxLayout(m_steps);
    steps->setContentsMargins(0, 4, 0, 0);
    steps->setSpacing(8);
    // Makes one row per step, from value 0 up to and including http. This relies on the steps
    // being numbered without gaps and on http being the last; a step added after it would get no
    // row.
    for (int i = 0; i <= int(LadderStep::http); ++i) {
        const QString name = ladderStepName(LadderStep(i));
        Row row{};
        row.box = new QWidget(m_steps);
        row.box->setObjectName(QStringLiteral("ladder-step-") + name);
        auto *v = new QVBoxLayout(row.box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        row.state = plainLabel(QStringLiteral("tag"), QStringLiteral("ladder-state-") + name, row.box);
        // plainLabel() turns wrapping on. The tag and the figure at the two ends stay on one line,
        // and the title between them takes the remaining width and wraps.
        row.state->setWordWrap(false);
        row.title = plainLabel(QString(), QStringLiteral("ladder-title-") + name, row.box);
        row.title->setText(ladderStepTitle(LadderStep(i)));
        row.figure = plainLabel(QStringLiteral("small"), QStringLiteral("ladder-figure-") + name, row.box);
        row.figure->setWordWrap(false);
        head->addWidget(row.state);
        head->addWidget(row.title, 1);
        head->addWidget(row.figure);
        v->addLayout(head);
        row.detail = plainLabel(QStringLiteral("muted"), QStringLiteral("ladder-detail-") + name, row.box);
        row.advice = plainLabel(QStringLiteral("small"), QStringLiteral("ladder-advice-") + name, row.box);
        v->addWidget(row.detail);
        v->addWidget(row.advice);
        steps->addWidget(row.box);
        // The position in m_rows equals the step's number, and showReport() pairs rows and results
        // by position.
        m_rows.append(row);
    }
    // The rows exist from the start but carry no results yet, so they stay hidden until the first
    // report.
    m_steps->hide();
    body->addWidget(m_steps);
    m_verdict = plainLabel(QStringLiteral("heading"), QStringLiteral("diagnostics-ladder-verdict"), card);
    m_verdict->hide();
    body->addWidget(m_verdict);
    outer->addWidget(card);

    auto *bundle = new Card(this);
    bundle->setObjectName(QStringLiteral("diagnostics-bundle"));
    bundle->body()->addWidget(makeLabel(tr("诊断信息"), QStringLiteral("heading"), bundle));
    QLabel *what = makeLabel(tr("导出本机版本、会话、隧道状态、最近的检查结果和日志，发给技术支持；"
                                "不含令牌、密钥、配置、密码和手机号。"),
                             QStringLiteral("muted"), bundle);
    what->setWordWrap(true);
    bundle->body()->addWidget(what);
    m_export = makeButton(tr("导出诊断信息"), QString(), QStringLiteral("diagnostics-export"), bundle);
    m_export->setAccessibleName(tr("导出诊断信息"));
    bundle->body()->addWidget(m_export);
    outer->addWidget(bundle);

    // The default way to ask for a path, which setFileChooser() can replace. An empty string means
    // that the person cancelled, and a replacement has to keep to that.
    m_chooser = [this](const QString &suggested) {
        // Modal to the window only: the tray icon, a window of its own, stays usable meanwhile.
        QFileDialog dialog(this, tr("导出诊断信息"), suggested, tr("ZIP 压缩包 (*.zip)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowModality(Qt::WindowModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    connect(m_run, &QPushButton::clicked, this, &ReachLadderSection::run);
    connect(m_export, &QPushButton::clicked, this, &ReachLadderSection::exportBundle);

    // Opened from a resource's "打不开？": the person asked exactly this question.
    if (m_resource)
        QTimer::singleShot(0, this, &ReachLadderSection::run);
}

// Decides what is checked: the resource itself, or the typed values. An empty result means the
// input cannot be used. The web branch accepts a null problem, which it tests before writing the
// reason.
std::optional<LadderTarget> ReachLadderSection::targetFor(const std::optional<BusinessResource> &resource,
                                                          const DiagnosticsForm &form, QString *problem)
{
    // The resource while the form still shows it; what the person typed once it shows another.
    if (resource && showsResource(form, *resource))
        return LadderTarget::forResource(*resource);
    if (form.type == DiagnosticsTestType::web) {
        const std::optional<QUrl> url = parseProbeHttpUrl(form.url.trimmed());
        if (!url) {
            if (problem)
                *problem =
                    QCoreApplication::translate("ReachLadderSection", "请输入不带账号信息的 http:// 或 https:// 地址");
            return std::nullopt;
        }
        const int port = url->port(url->scheme() == QLatin1String("https") ? 443 : 80);
        std::optional<LadderTarget> t = LadderTarget::forHostPort(url->host(), QString::number(port), problem);
        // The target is built from host and port; the full address is added so that its path is
        // not lost.
        if (t)
            t->webUrl = url->toString();
        return t;
    }
    // TCP and ping forms both end here, with the texts as typed.
    return LadderTarget::forHostPort(form.host, form.port, problem);
}

void ReachLadderSection::setFileChooser(std::function<QString(const QString &)> chooser)
{
    m_chooser = std::move(chooser);
}

void ReachLadderSection::setRunning(bool running)
{
    m_running = running;
    m_run->setEnabled(!running);
    m_run->setText(running ? tr("检查中…") : tr("逐项检查"));
    m_spinner->setVisible(running);
}

void ReachLadderSection::run()
{
    // run() is reached from the button and from the timer in the constructor, so the flag is what
    // keeps a second run from starting.
    if (m_running)
        return;
    QString problem;
    const std::optional<LadderTarget> target =
        targetFor(m_resource, m_form ? m_form() : DiagnosticsForm::forResource(m_resource), &problem);
    // Set on each attempt, so the message from an earlier bad input disappears once a target is
    // found.
    m_problem->setText(problem);
    m_problem->setVisible(!target);
    // Leaves before anything is cleared: an unusable input keeps the previous report on screen,
    // with the problem shown above it.
    if (!target)
        return;
    m_report.reset();
    m_steps->hide();
    m_verdict->hide();
    setRunning(true);
    auto running = runLadder(m_services, *target);
    // The section is the context, so the callback is dropped once it is destroyed. The flag is
    // cleared and the report stored before the signal, so a handler sees the finished state.
    QCoro::connect(std::move(running), this, [this](const LadderReport &report) {
        setRunning(false);
        showReport(report);
        Q_EMIT reportShown(report);
    });
}

void ReachLadderSection::showReport(const LadderReport &report)
{
    m_report = report;
    // Stops at the shorter of the two lists, so neither index can run past its end.
    for (int i = 0; i < m_rows.size() && i < report.steps.size(); ++i) {
        const LadderStepResult &s = report.steps.at(i);
        const Row &row = m_rows.at(i);
        row.state->setText(ladderStateText(s.state));
        setOutcome(row.state, ladderStateName(s.state));
        row.figure->setText(figureText(s));
        // Empty parts are hidden rather than left blank, so a step without figure, detail or
        // advice takes up no room for them.
        row.figure->setVisible(s.figure.has_value());
        row.detail->setText(s.detail);
        row.detail->setVisible(!s.detail.isEmpty());
        row.advice->setText(s.advice);
        row.advice->setVisible(!s.advice.isEmpty());
        // Joins title and state, so that a screen reader announces the outcome together with the
        // step it belongs to.
        row.box->setAccessibleName(ladderStepTitle(s.step) + QStringLiteral(", ") + ladderStateText(s.state));
    }
    m_verdict->setText(report.verdict());
    setOutcome(m_verdict, report.passed() ? QStringLiteral("passed") : QStringLiteral("failed"));
    m_steps->show();
    m_verdict->show();
}

void ReachLadderSection::exportBundle()
{
    if (m_exporting)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be unknown to the system or not exist on disk; the home folder
    // stands in for it in both cases.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The name carries the time to the minute, so two exports within one minute suggest the same
    // file.
    const QString suggested =
        QDir(folder).filePath(QStringLiteral("velmora-support-%1.zip")
                                  .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"))));
    const QString path = m_chooser ? m_chooser(suggested) : QString();
    // Once the file dialog is gone the window system activates a window of its choice, or none:
    // the keyboard is back on this button, saved or not.
    if (isVisible()) {
        if (!window()->isActiveWindow())
            window()->activateWindow();
        m_export->setFocus(Qt::OtherFocusReason);
    }
    // Cancelling, or having no chooser, ends here without a notice and without bundleWritten.
    if (path.isEmpty())
        return;
    m_exporting = true;
    // While the bundle is written the focus waits where Qt moves it from the disabled button, and
    // comes back unless the person moved it meanwhile.
    const bool focused = window()->focusWidget() == m_export;
    m_export->setEnabled(false);
    // Remembers where the focus went. The guarded pointer turns null if that widget is deleted
    // during the writing, so the comparison below does not use a dangling address.
    const QPointer<QWidget> waiting = focused ? window()->focusWidget() : nullptr;
    auto writing = writeBundle(m_services, path);
    QCoro::connect(std::move(writing), this, [this, path, focused, waiting](const BundleWrite &w) {
        // Released before the outcome is examined, so that a failed export can be tried again as
        // well.
        m_exporting = false;
        m_export->setEnabled(true);
        // The test of focused comes first because two null pointers would also compare equal:
        // without it, a button that did not have the focus could take it.
        if (focused && window()->focusWidget() == waiting.data())
            m_export->setFocus(Qt::OtherFocusReason);
        // Anything but written counts as a failure: the notice then gives the error, and
        // bundleWritten carries an empty path so that listeners can tell the two apart.
        if (w.result == support_bundle::WriteResult::written) {
            showNotice(this, tr("诊断信息已导出：%1").arg(QDir::toNativeSeparators(path)));
            Q_EMIT bundleWritten(path);
            return;
        }
        showNotice(this, tr("诊断信息没有写入：%1").arg(w.error));
        Q_EMIT bundleWritten(QString());
    });
}

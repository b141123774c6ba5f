/*
 * Lets a person test from this computer whether a TCP port, a web address or a ping target
 * answers. The chosen type decides which fields show. start() takes a snapshot of them with form()
 * and runs the probe asynchronously; its callback unlocks the form, shows the result, reports it
 * to the cloud if it concerns the opened resource, and writes it to the local journal. m_running
 * admits one test at a time, and m_result stays empty from the start of a test until its answer.
 * The sections below work on their own, though the step-by-step check reads the same fields
 * through a callback.
 */
#include "app/screens/diagnostics/diagnostics_screen.h"

#include "app/access/stored_tunnel_routes.h"
#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/diagnostics/diagnostics_journal.h"
#include "app/diagnostics/probes.h"
#include "app/screens/diagnostics/line_quality_section.h"
#include "app/screens/diagnostics/reach_ladder_section.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A field with its label above it; the label names the field for assistive technology too.
QWidget *fieldRow(const QString &label, QLineEdit *edit, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *v = new QVBoxLayout(row);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    QLabel *name = makeLabel(label, QStringLiteral("muted"), row);
    // The buddy ties the label to the field for Qt, while the accessible name set below gives
    // screen readers the same text directly.
    name->setBuddy(edit);
    v->addWidget(name);
    // The callers create the edit without a parent; from here the row owns it, and hiding the row
    // hides label and field together, which showType() relies on.
    edit->setParent(row);
    edit->setAccessibleName(label);
    v->addWidget(edit);
    return row;
}

QLabel *plainLabel(const QString &role, const QString &name, QWidget *parent)
{
    QLabel *label = makeLabel(QString(), role, parent);
    // Probe messages carry error texts and typed addresses: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

} // namespace

DiagnosticsScreen::DiagnosticsScreen(AppServices &services, std::optional<BusinessResource> resource, QWidget *parent)
    : QWidget(parent), m_services(services), m_resource(std::move(resource))
{
    setObjectName(QStringLiteral("diagnosticsScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new PageHeader(tr("业务访问测试"), this);
    outer->addWidget(header);
    connect(header, &PageHeader::backRequested, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
    });
    // Everything below goes into the scrolling body, so the cards take the widget behind that
    // layout as parent rather than the screen itself.
    QVBoxLayout *layout = addScrollBody(outer, 1);
    QWidget *content = layout->parentWidget();
    layout->setContentsMargins(14, 0, 14, 16);
    layout->setSpacing(12);

    auto *noteCard = new Card(content);
    noteCard->setObjectName(QStringLiteral("diagnostics-note"));
    noteCard->body()->addWidget(
        makeLabel(tr("测试来源：本机经当前网络/隧道。设备在线或 VPN 已连接，不代表业务一定可访问。"),
                  QStringLiteral("muted"), noteCard));
    layout->addWidget(noteCard);

    auto *formCard = new Card(content);
    formCard->setObjectName(QStringLiteral("diagnostics-form"));
    QVBoxLayout *form = formCard->body();
    form->setSpacing(10);
    QLabel *typeLabel = makeLabel(tr("测试类型"), QStringLiteral("heading"), formCard);
    form->addWidget(typeLabel);
    m_types = new QButtonGroup(this);
    m_tcp = new QRadioButton(tr("TCP 端口"), formCard);
    m_tcp->setObjectName(QStringLiteral("diagnostics-type-tcp"));
    m_web = new QRadioButton(tr("网页地址"), formCard);
    m_web->setObjectName(QStringLiteral("diagnostics-type-web"));
    m_ping = new QRadioButton(tr("Ping（系统支持时）"), formCard);
    m_ping->setObjectName(QStringLiteral("diagnostics-type-ping"));
    auto *types = new QVBoxLayout;
    types->setSpacing(2);
    int id = 0;
    // The ids 0, 1 and 2 just follow the order of this list. The slot on the group ignores them
    // and form() asks the buttons themselves, so the order can change without touching either.
    for (QRadioButton *b : {m_tcp, m_web, m_ping}) {
        b->setAccessibleDescription(tr("测试类型"));
        m_types->addButton(b, id++);
        types->addWidget(b);
    }
    form->addLayout(types);

    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("diagnostics-host"));
    m_host->setPlaceholderText(QStringLiteral("192.168.1.10"));
    m_hostRow = fieldRow(tr("服务器内网 IP 或主机名"), m_host, formCard);
    form->addWidget(m_hostRow);
    m_port = new QLineEdit;
    m_port->setObjectName(QStringLiteral("diagnostics-port"));
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    m_port->setMaxLength(5);
    m_portRow = fieldRow(tr("端口"), m_port, formCard);
    form->addWidget(m_portRow);
    m_url = new QLineEdit;
    m_url->setObjectName(QStringLiteral("diagnostics-url"));
    m_url->setPlaceholderText(QStringLiteral("https://192.168.1.10/"));
    m_url->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_urlRow = fieldRow(tr("业务网址"), m_url, formCard);
    form->addWidget(m_urlRow);

    m_start = makeButton(tr("开始测试"), QStringLiteral("primary"), QStringLiteral("diagnostics-start"), formCard);
    m_start->setMinimumHeight(42);
    // The layout sits on the button itself: the spinner is a child placed over it and the stretch
    // keeps it at the left edge, while the button goes on painting its own text.
    auto *startRow = new QHBoxLayout(m_start);
    startRow->setContentsMargins(12, 0, 12, 0);
    m_spinner = new Spinner(18, m_start);
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    startRow->addWidget(m_spinner);
    startRow->addStretch();
    form->addWidget(m_start);
    layout->addWidget(formCard);

    auto *resultCard = new Card(content);
    resultCard->setObjectName(QStringLiteral("diagnostics-result"));
    m_resultCard = resultCard;
    m_status = plainLabel(QStringLiteral("heading"), QStringLiteral("diagnostics-status"), resultCard);
    m_figures = plainLabel(QStringLiteral("muted"), QStringLiteral("diagnostics-figures"), resultCard);
    m_message = plainLabel(QString(), QStringLiteral("diagnostics-message"), resultCard);
    m_advice = plainLabel(QStringLiteral("muted"), QStringLiteral("diagnostics-advice"), resultCard);
    for (QLabel *l : {m_status, m_figures, m_message, m_advice})
        resultCard->body()->addWidget(l);
    // Hidden until showResult() has something to say; start() hides it again so that an old answer
    // does not stand beside a running test.
    resultCard->hide();
    layout->addWidget(resultCard);

    auto *sections = new QWidget(content);
    sections->setObjectName(QStringLiteral("diagnostics-sections"));
    // This layout is what sectionSlot() hands out, so widgets added there later land below the two
    // sections added at the end of this constructor.
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(12);
    layout->addWidget(sections);

    layout->addWidget(makeLabel(tr("TCP 通只表示端口可连接；HTTP 4xx/5xx 表示服务有响应但应用异常。Ping "
                                   "不通时可继续用 TCP 或网页测试。"),
                                QStringLiteral("small"), content));
    layout->addStretch(1);

    // The fields are filled and the type is checked before the signals are connected, so none of
    // this reaches the slots. That is why showType() has to be called by hand once.
    const DiagnosticsForm start = DiagnosticsForm::forResource(m_resource);
    m_host->setText(start.host);
    m_port->setText(start.port);
    m_url->setText(start.url);
    // A type other than web or ping falls to TCP, the same default form() uses, so the buttons and
    // the form agree from the start.
    QRadioButton *chosen = start.type == DiagnosticsTestType::web    ? m_web
                           : start.type == DiagnosticsTestType::ping ? m_ping
                                                                     : m_tcp;
    chosen->setChecked(true);
    showType();

    // Changing the type toggles two buttons, the one left and the one chosen, and the group
    // signals both. Reacting to the checked one alone runs showType() once, after the new choice
    // holds.
    connect(m_types, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            showType();
    });
    connect(m_start, &QPushButton::clicked, this, &DiagnosticsScreen::start);
    for (QLineEdit *edit : {m_host, m_port, m_url})
        connect(edit, &QLineEdit::returnPressed, this, &DiagnosticsScreen::start);

    // "Why can't I reach it?" and the support bundle, below the single test.
    m_sections->addWidget(new ReachLadderSection(
        services, m_resource, [this] { return this->form(); }, sections));
    // The line to the serving gateway over the last hour.
    m_sections->addWidget(new LineQualitySection(services, services.lineQuality(), sections));

    // With a resource the step-by-step section also starts its own run by itself, while the single
    // test still waits for the button or the Enter key.
    if (m_resource) {
        // Told once the screen is in its window, where notices are shown.
        QTimer::singleShot(0, this, [this] { showNotice(this, tr("已自动填入业务地址，直接开始检查即可")); });
    }
}

DiagnosticsScreen *DiagnosticsScreen::open(QWidget *anchor, AppServices &services,
                                           std::optional<BusinessResource> resource)
{
    PageStack *stack = PageStack::of(anchor);
    // Checked before the screen is built, so a failed call leaves no widget without an owner
    // behind.
    if (!stack)
        return nullptr;
    auto *screen = new DiagnosticsScreen(services, std::move(resource));
    stack->push(screen);
    return screen;
}

// Returns the texts as typed, blanks included, and also those of hidden fields. TCP is the answer
// when neither of the other two buttons is checked.
DiagnosticsForm DiagnosticsScreen::form() const
{
    DiagnosticsForm f;
    f.type = m_web->isChecked()    ? DiagnosticsTestType::web
             : m_ping->isChecked() ? DiagnosticsTestType::ping
                                   : DiagnosticsTestType::tcp;
    f.host = m_host->text();
    f.port = m_port->text();
    f.url = m_url->text();
    return f;
}

// TCP shows host and port, ping the host alone, web the address alone. Hidden fields keep their
// text, so switching from TCP to web and back brings the host and port back unchanged.
void DiagnosticsScreen::showType()
{
    const DiagnosticsTestType type = form().type;
    m_hostRow->setVisible(type != DiagnosticsTestType::web);
    m_portRow->setVisible(type == DiagnosticsTestType::tcp);
    m_urlRow->setVisible(type == DiagnosticsTestType::web);
}

// The one place that changes m_running, so the flag, the button and the fields cannot drift apart.
void DiagnosticsScreen::setRunning(bool running)
{
    m_running = running;
    m_start->setEnabled(!running);
    m_start->setText(running ? tr("测试中…") : tr("开始测试"));
    m_spinner->setVisible(running);
    // The casts give the braced list a single element type, without which the loop would not
    // compile. Locking the inputs keeps what is on screen equal to what is being tested.
    for (QWidget *w : {static_cast<QWidget *>(m_tcp), static_cast<QWidget *>(m_web), static_cast<QWidget *>(m_ping),
                       static_cast<QWidget *>(m_host), static_cast<QWidget *>(m_port), static_cast<QWidget *>(m_url)})
        w->setEnabled(!running);
}

void DiagnosticsScreen::start()
{
    // The disabled button stops clicks, but start() is public too; a second call must leave before
    // it clears anything or starts a second probe.
    if (m_running)
        return;
    m_result.reset();
    m_resultCard->hide();
    setRunning(true);
    // The callback keeps this copy, so the result is explained, journalled and recorded against
    // the values that were tested, not against what the fields hold later.
    const DiagnosticsForm test = form();
    auto testing = runDiagnosticsTest(test, m_services.processRunner(), m_services.session().appVersion());
    // With this as context the callback is dropped if the screen is destroyed before the probe
    // ends, so it does not touch deleted widgets.
    QCoro::connect(std::move(testing), this, [this, test](const ProbeResult &result) {
        // Unlocking comes first and the signal last: whoever handles resultShown finds running()
        // false and result() filled, and may start another test at once.
        setRunning(false);
        showResult(result, test);
        record(test, result);
        // Kept for the support bundle.
        const QString target = test.type == DiagnosticsTestType::web    ? test.url
                               : test.type == DiagnosticsTestType::ping ? test.host
                                                                        : test.host + u':' + test.port;
        DiagnosticsJournal(m_services.settings().dataDir).recordProbe(result, target, m_services.clock().now());
        Q_EMIT resultShown(result);
    });
}

void DiagnosticsScreen::showResult(const ProbeResult &result, const DiagnosticsForm &test)
{
    // Looked up for failures alone, so a probe that got through is shown as a success whatever the
    // stored rules say. Without stored routes, or without a matching restriction, this stays empty
    // and the probe's own wording is used.
    std::optional<RestrictedDst> blocked;
    if (result.status != ProbeStatus::success) {
        if (const std::optional<TunnelRoutes> routes =
                storedTunnelRoutes(m_services.session(), m_services.secureStore()))
            blocked = blockingRestriction(test, *routes);
    }
    // The result is kept as the probe gave it; a blocking rule changes the texts on screen, not
    // what result() returns.
    m_result = result;
    m_status->setText(blocked ? tr("被企业的访问规则禁止") : probeStatusText(result.kind, result.status));
    m_status->setProperty("outcome",
                          result.status == ProbeStatus::success ? QStringLiteral("passed") : QStringLiteral("failed"));
    // A style sheet rule that selects on a dynamic property is not evaluated again when the
    // property changes. Taking the style off and putting it on again makes the new outcome
    // visible.
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    m_figures->setText(probeFiguresText(result));
    const QString message =
        blocked ? tr("{ip} 被访问规则 {rule} 禁止")
                      .replace(QStringLiteral("{ip}"),
                               test.type == DiagnosticsTestType::web ? test.url.trimmed() : test.host.trimmed())
                      .replace(QStringLiteral("{rule}"), blocked->label())
                : result.message;
    m_message->setText(message);
    // An empty message would otherwise leave a blank line between the figures and the advice.
    m_message->setVisible(!message.isEmpty());
    m_advice->setText(blocked ? tr("企业的访问规则禁止这台电脑访问这个地址，请联系管理员。")
                              : probeAdvice(result.status));
    m_resultCard->show();
}

void DiagnosticsScreen::record(const DiagnosticsForm &form, const ProbeResult &result)
{
    // Without a resource there is nothing to record. With one, the form may have been edited
    // since, so the check must still count as one of that resource before it is sent.
    if (!m_resource || !isResourceCheck(form, result, *m_resource))
        return;
    Session &state = m_services.session();
    const Api api = state.api();
    // Not scoped to the screen: a check made is recorded even when the person leaves at once.
    auto recording = attemptCall(api, &Api::recordBusinessResourceCheck, *m_resource, result, api.deviceName(),
                                 state.membershipId().value_or(QString()));
    // Copied by value, so the signal names the resource this call was made for.
    const QString id = m_resource->id;
    QCoro::connect(std::move(recording), this, [this, id](const Outcome<void> &outcome) {
        // A failed recording changes nothing for the person testing.
        if (outcome)
            Q_EMIT checkRecorded(id);
    });
}

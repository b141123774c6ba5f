/*
 * Lists networks with an allow switch each, for one device or, with an empty device id, for the
 * organization, and sends each change through the API. load fetches a page, _loaded turns it into
 * m_networks and m_labels, and render matches the rows in m_rows to them. setAllowed sends a
 * change and _saved starts another load, so the switches show the fetched rules and not the click.
 * A network stays in m_pending from the click until a load after its save has ended. m_loading
 * keeps loads from overlapping, and m_reloadAgain asks for one more.
 */
#include "app/screens/console/access_rules_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_translator.h"
#include "app/console/access_rules.h"
#include "app/screens/console/console_row_paint.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// "禁止访问自定义网段": one network, not checked for its form here (the cloud does).
class CustomNetworkDialog : public QDialog {
public:
    explicit CustomNetworkDialog(QWidget *parent) : QDialog(parent)
    {
        setObjectName(u"customNetworkDialog"_s);
        setWindowTitle(Velmora::tr("禁止访问自定义网段"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 18, 20, 18);
        layout->addWidget(makeLabel(Velmora::tr("禁止访问自定义网段"), u"heading"_s, this));
        auto *label = makeLabel(Velmora::tr("网段 CIDR"), u"small"_s, this);
        layout->addWidget(label);
        m_cidr = new QLineEdit(this);
        m_cidr->setObjectName(u"customCidr"_s);
        m_cidr->setPlaceholderText(Velmora::tr("例如 10.0.5.0/24"));
        m_cidr->setAccessibleName(Velmora::tr("网段 CIDR"));
        m_cidr->setMaxLength(64);
        label->setBuddy(m_cidr);
        layout->addWidget(m_cidr);
        m_error = makeLabel(QString(), u"error"_s, this);
        m_error->setObjectName(u"customError"_s);
        m_error->hide();
        layout->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        auto *cancel = makeButton(Velmora::tr("取消"), QString(), u"customCancel"_s, this);
        auto *add = makeButton(Velmora::tr("添加"), u"primary"_s, u"customAdd"_s, this);
        // Enter in the field presses the default button and so passes the same check for empty
        // input as a click.
        add->setDefault(true);
        buttons->addWidget(cancel, 1);
        buttons->addWidget(add, 1);
        layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(add, &QPushButton::clicked, this, [this] {
            // Spaces alone count as empty because value() trims; the dialog then stays open with
            // the message and the focus back in the field.
            if (value().isEmpty()) {
                showErrorLine(m_error, Velmora::tr("请输入网段 CIDR"));
                m_cidr->setFocus();
                return;
            }
            accept();
        });
        setMinimumWidth(320);
    }

    QString value() const { return m_cidr->text().trimmed(); }

private:
    QLineEdit *m_cidr;
    QLabel *m_error;
};

// The answer is optional because the dialog can be closed without one; addCustomNetwork then does
// nothing.
QCoro::Task<std::optional<QString>> askCustomNetwork(QWidget *parent)
{
    co_return co_await runDialog(new CustomNetworkDialog(parent), &CustomNetworkDialog::value);
}

// Qt evaluates style sheet rules that select on a property when it polishes a widget. After a
// change of "role" the widget therefore has to be polished anew, or it keeps its old look.
void repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

} // namespace

// The arguments are moved into the members, so the body has to read m_deviceId (through
// organizationWide()) and m_title, not the emptied parameters.
AccessRulesScreen::AccessRulesScreen(AppServices &services, QString deviceId, QString title, QWidget *parent)
    : QWidget(parent), m_services(services), m_deviceId(std::move(deviceId)), m_title(std::move(title))
{
    setObjectName(u"accessRulesScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PageHeader(
        organizationWide() ? Velmora::tr("全企业访问策略") : Velmora::tr("访问权限") + u" · "_s + m_title, this);
    outer->addWidget(header);
    connect(header, &PageHeader::backRequested, this, &AccessRulesScreen::back);

    QVBoxLayout *layout = addScrollBody(outer, 1);
    QWidget *content = layout->parentWidget();
    layout->setContentsMargins(14, 0, 14, 16);
    layout->setSpacing(10);
    auto *note =
        makeLabel(organizationWide()
                      ? Velmora::tr("这里关掉的网段对全企业所有成员生效。默认全部允许。")
                      : Velmora::tr("勾选该成员允许访问的网段（含各站点 LAN 与已放行的上报网段）。默认全部放行；关掉"
                                    "的网段在中心网关拦截，成员改本地配置也绕不过。"),
                  u"muted"_s, content);
    note->setObjectName(u"accessRulesNote"_s);
    layout->addWidget(note);

    auto *statusRow = new QHBoxLayout;
    m_spinner = new Spinner(16, content);
    m_status = makeLabel(QString(), u"muted"_s, content);
    m_status->setObjectName(u"accessRulesStatus"_s);
    m_refresh = makeButton(Velmora::tr("刷新"), u"link"_s, u"accessRulesRefresh"_s, content);
    statusRow->addWidget(m_spinner);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_refresh, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(statusRow);
    connect(m_refresh, &QPushButton::clicked, this, &AccessRulesScreen::load);

    m_empty = makeLabel(Velmora::tr("企业还没有配置站点网段"), u"muted"_s, content);
    m_empty->setObjectName(u"accessRulesEmpty"_s);
    m_empty->hide();
    layout->addWidget(m_empty);
    auto *card = new Card(content);
    card->setObjectName(u"accessRulesCard"_s);
    card->body()->setContentsMargins(0, 4, 0, 4);
    card->body()->setSpacing(0);
    // render() empties and refills this layout on each call, so it must hold nothing but rows and
    // dividers; another widget put here would drop out of the layout.
    m_rowsLayout = card->body();
    layout->addWidget(card);
    layout->addStretch(1);

    // This row belongs to the outer layout, not to the scrolled content, so the add button stays
    // in place however long the list is.
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(14, 6, 14, 14);
    bottom->addStretch(1);
    auto *add = makeButton(u"＋ "_s + Velmora::tr("禁止访问自定义网段"), u"primary"_s, u"accessRulesAdd"_s, this);
    add->setAccessibleName(Velmora::tr("禁止访问自定义网段"));
    bottom->addWidget(add);
    outer->addLayout(bottom);
    connect(add, &QPushButton::clicked, this, &AccessRulesScreen::addCustomNetwork);

    // Both calls use the widgets made above, so they come last. load() renders again with
    // m_loading set, which replaces the empty message with the spinner.
    render();
    load();
}

QStringList AccessRulesScreen::networks() const
{
    return m_networks;
}

// Calls during a running load collapse into one flag: three of them lead to a single further load.
void AccessRulesScreen::load()
{
    if (m_loading) {
        // A save finished while a load was under way: its state comes with one more load.
        m_reloadAgain = true;
        return;
    }
    // Set before render(), which reads it to disable the refresh button and, while no network is
    // known, to show the spinner.
    m_loading = true;
    render();
    auto loading = attempt(fetchAccessRulesPage(m_services.session().api().scopedTo(this)));
    QCoro::connect(std::move(loading), this, [this](const Outcome<AccessRulesPage> &outcome) { _loaded(outcome); });
}

void AccessRulesScreen::_loaded(const Outcome<AccessRulesPage> &outcome)
{
    // Cleared before load() is called again below; otherwise that call would only set the flag and
    // return, and no load would ever run again.
    m_loading = false;
    // This result is dropped, even a good one, since it may be older than the save that asked for
    // the reload. The pending networks stay pending and loaded() is not emitted until a load ends
    // with no further one requested.
    if (m_reloadAgain) {
        m_reloadAgain = false;
        load();
        return;
    }
    if (outcome) {
        m_error.clear();
        m_page = outcome.value();
        const QList<accessrules::Network> list = accessrules::networks(
            m_page.sites, m_page.routes, m_page.rules, m_deviceId, Velmora::tr("上报网段"), Velmora::tr("自定义"));
        m_networks.clear();
        m_labels.clear();
        for (const accessrules::Network &n : list) {
            m_networks.append(n.cidr);
            m_labels.insert(n.cidr, n.label);
        }
    } else {
        // Only the error changes here: the page, networks and labels of the last good load stay,
        // so the rows remain usable below the message.
        m_error = prefixedErrorText("加载失败：", outcome.failure());
    }
    // Saves that were waiting for this load are over, whether it brought their state or not.
    for (const QString &cidr : std::as_const(m_awaitingLoad))
        m_pending.remove(cidr);
    // A network whose save is still running is not in this set, so it stays pending through this
    // load; its own _saved() adds it later and asks for another.
    m_awaitingLoad.clear();
    render();
    Q_EMIT loaded();
}

// Builds the parts of a row that stay the same for its network; updateRow fills in the rest. The
// widget has no parent until render() adds it to the card's layout.
AccessRulesScreen::Row AccessRulesScreen::makeRow(const QString &cidr)
{
    Row row;
    row.widget = new QWidget;
    row.widget->setObjectName(u"network:"_s + cidr);
    auto *h = new QHBoxLayout(row.widget);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(10);
    row.icon = new QLabel(row.widget);
    row.icon->setFixedWidth(20);
    row.icon->setAlignment(Qt::AlignCenter);
    row.spinner = new Spinner(16, row.widget);
    row.spinner->hide();
    h->addWidget(row.icon);
    h->addWidget(row.spinner);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = makeLabel(cidr, QString(), row.widget);
    title->setObjectName(u"networkCidr"_s);
    row.subtitle = makeNameLabel(QString(), u"muted"_s, row.widget);
    row.subtitle->setObjectName(u"networkLabel"_s);
    texts->addWidget(title);
    texts->addWidget(row.subtitle);
    h->addLayout(texts, 1);
    row.toggle = new QCheckBox(row.widget);
    row.toggle->setObjectName(u"networkAllowed"_s);
    row.toggle->setText(Velmora::tr("允许"));
    h->addWidget(row.toggle);
    // clicked is sent for user action and not for setChecked(), so updateRow can set the box
    // without starting a save; toggled would fire for both. The lambda keeps its own copy of cidr
    // because the row outlives this call.
    connect(row.toggle, &QCheckBox::clicked, this, [this, cidr](bool checked) { setAllowed(cidr, checked); });
    return row;
}

// Derives the whole look of a row from the last loaded rules and m_pending, so it can be repeated
// at any time and holds no state of its own.
void AccessRulesScreen::updateRow(const QString &cidr, Row &row)
{
    const QString label = m_labels.value(cidr);
    const bool inherited = accessrules::inheritedBlock(m_page.rules, cidr, m_deviceId);
    const bool isBlocked = accessrules::blocked(m_page.rules, cidr, m_deviceId);
    const bool pending = m_pending.contains(cidr);
    row.subtitle->setFullText(inherited ? label + u" · "_s + Velmora::tr("全企业已禁止") : label);
    row.subtitle->setStyleSheet(inherited ? u"color: %1;"_s.arg(consolepaint::amber().name()) : QString());
    row.icon->setVisible(!pending);
    row.spinner->setVisible(pending);
    row.icon->setText(isBlocked ? u"✕"_s : u"✓"_s);
    row.icon->setStyleSheet(u"color: %1; font-size: 16px; font-weight: 700;"_s.arg(
        (isBlocked ? consolepaint::danger() : consolepaint::online()).name()));
    // While a save is pending the rules are still the old ones, so the box goes back to its former
    // state. Switching off an allowed network shows it checked and disabled with a spinner, then
    // unchecked once the reload brings the new rule.
    row.toggle->setChecked(!isBlocked);
    // A block of the whole organization cannot be lifted here, and a second change during a save
    // would be worked out from outdated rules.
    row.toggle->setEnabled(!inherited && !pending);
    // The visible text is the same in each row, so the spoken name has to carry the network.
    row.toggle->setAccessibleName(cidr + u" "_s + label);
    row.toggle->setAccessibleDescription(isBlocked ? Velmora::tr("已禁止") : Velmora::tr("允许"));
    row.toggle->setToolTip(inherited ? Velmora::tr("全企业已禁止") : QString());
}

void AccessRulesScreen::render()
{
    // True only while nothing can be listed yet. A reload over existing rows leaves them in view
    // and merely disables the refresh button.
    const bool firstLoad = m_loading && m_networks.isEmpty();
    m_spinner->setVisible(firstLoad);
    m_refresh->setEnabled(!m_loading);
    QString status;
    if (firstLoad)
        status = Velmora::tr("加载中…");
    else if (!m_error.isEmpty())
        status = m_error;
    m_status->setText(status);
    m_status->setProperty("role", firstLoad || m_error.isEmpty() ? u"muted"_s : u"error"_s);
    repolish(m_status);
    m_status->setVisible(!status.isEmpty());
    // An empty list counts as an answer only when no load is running and the last one did not
    // fail; m_error stays set until a load succeeds.
    m_empty->setVisible(!m_loading && m_error.isEmpty() && m_networks.isEmpty());

    // Rows are kept by network, so focus and the scroll position stay across a reload.
    const QSet<QString> shown(m_networks.cbegin(), m_networks.cend());
    // erase() returns the next entry, so the iterator is advanced by hand only for rows that are
    // kept.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // deleteLater() takes effect only back in the event loop; hide() takes the row off the
        // screen at once.
        it->widget->hide();
        it->widget->deleteLater();
        it = m_rows.erase(it);
    }
    // takeAt() hands over the layout item but not its widget. Deleting the item thus leaves the
    // row widgets alive, to be added again below in the new order, while dividers belong to no map
    // entry and are made afresh.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget(); w && w->objectName() == u"networkDivider")
            w->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < m_networks.size(); ++i) {
        const QString &cidr = m_networks[i];
        if (i > 0) {
            auto *line = new QFrame;
            line->setObjectName(u"networkDivider"_s);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(u"color: rgba(128,128,128,60);"_s);
            m_rowsLayout->addWidget(line);
        }
        auto it = m_rows.find(cidr);
        if (it == m_rows.end())
            it = m_rows.insert(cidr, makeRow(cidr));
        m_rowsLayout->addWidget(it->widget);
        it->widget->show();
        updateRow(cidr, *it);
    }
    m_rowsLayout->parentWidget()->setVisible(!m_networks.isEmpty());
}

void AccessRulesScreen::setAllowed(const QString &cidr, bool allowed)
{
    if (m_pending.contains(cidr))
        return;
    // The custom network dialog can name a network that is already blocked for the organization,
    // so the disabled switch is not enough and the case is checked here. render() brings any row
    // back in line with the rules.
    if (accessrules::inheritedBlock(m_page.rules, cidr, m_deviceId)) {
        render();
        return;
    }
    const accessrules::Change change = accessrules::changeFor(m_page.rules, cidr, m_deviceId, allowed);
    // Goes in before updateRow(), which reads it to show the spinner, and before the call, so a
    // repeated request for the same network returns at the top.
    m_pending.insert(cidr);
    // A network just typed in may have no row yet; its mark in m_pending applies as soon as
    // render() makes one.
    if (auto it = m_rows.find(cidr); it != m_rows.end())
        updateRow(cidr, *it);
    // Without a title the cloud gives the rule its own name.
    const QString name = m_title.isEmpty() ? QString() : accessrules::ruleName(m_title, cidr);
    auto saving =
        attempt(applyAccessRuleChange(m_services.session().api().scopedTo(this), change, cidr, name, m_deviceId));
    // cidr is copied into the lambda because the caller's string may be gone when the save ends.
    QCoro::connect(std::move(saving), this, [this, cidr](const Outcome<void> &outcome) { _saved(cidr, outcome); });
}

// Reloads after a failed save too: only _loaded() takes a network out of m_pending, and the
// fetched rules settle what the switch shows.
void AccessRulesScreen::_saved(const QString &cidr, const Outcome<void> &outcome)
{
    if (!outcome)
        showNotice(this, prefixedErrorText("保存失败：", outcome.failure()));
    // Has to precede load(). If a load is already running, load() only requests another, and the
    // network waits for that one: the running load is discarded without touching this set.
    m_awaitingLoad.insert(cidr);
    load();
}

// A cancelled dialog gives no value and changes nothing. An entered network takes the same path as
// a switch turned off, with the same checks for pending and inherited blocks.
void AccessRulesScreen::addCustomNetwork()
{
    auto asking = askCustomNetwork(this);
    QCoro::connect(std::move(asking), this, [this](const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            setAllowed(*value, false);
    });
}

// Handles keys that the focused child did not consume. Other keys go to the base class, which lets
// them travel on to the parent.
void AccessRulesScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        load();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Back)) {
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Does nothing when the screen is not inside a page stack.
void AccessRulesScreen::back()
{
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}

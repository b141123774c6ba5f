/*
 * Loads a catalog of business resources and shows it as tiles, with one state string choosing
 * between spinner, error card, empty card and tiles. Both kinds of load end in received(), which
 * stores the catalog or the error, sets the state and renders before loaded() goes out. One flag
 * keeps the two from overlapping. Rendering reuses the tiles when the resources are unchanged, and
 * the tiles' signals come back here to be opened, tested or copied. The tunnel hint is separate
 * and follows the tunnel service alone.
 */
#include "app/screens/resources/business_resource_list.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_translator.h"
#include "app/resources/resource_launcher.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/resources/business_resource_tile.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Everything a tile shows or acts on.
bool sameResource(const BusinessResource &a, const BusinessResource &b)
{
    // render() keeps the present tiles when this holds for each pair, and a kept tile goes on
    // using its own copy of the resource. A field added to what a tile shows or opens must be
    // compared here too, or a change to it would stay unseen.
    return a.id == b.id && a.name == b.name && a.protocol == b.protocol && a.host == b.host && a.port == b.port &&
           a.path == b.path && a.siteName == b.siteName;
}

} // namespace

BusinessResourceList::BusinessResourceList(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("business-resources"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->addWidget(makeLabel(tr("我的业务"), QStringLiteral("heading"), this), 1);
    m_refresh = makeButton(tr("刷新业务目录"), QStringLiteral("link"), QStringLiteral("business-refresh"), this);
    head->addWidget(m_refresh, 0, Qt::AlignVCenter);
    layout->addLayout(head);
    m_hint = makeLabel(QString(), QStringLiteral("muted"), this);
    m_hint->setObjectName(QStringLiteral("business-hint"));
    layout->addWidget(m_hint);

    m_spinner = new Spinner(22, this);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_errorCard = new Card(this);
    m_errorCard->setObjectName(QStringLiteral("business-error"));
    m_errorCard->body()->addWidget(makeLabel(tr("业务目录读取失败"), QStringLiteral("heading"), m_errorCard));
    m_errorText = makeLabel(QString(), QStringLiteral("muted"), m_errorCard);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setObjectName(QStringLiteral("business-error-text"));
    m_errorCard->body()->addWidget(m_errorText);
    QPushButton *retry =
        makeButton(tr("重试"), QStringLiteral("primary"), QStringLiteral("business-retry"), m_errorCard);
    m_errorCard->body()->addWidget(retry);
    m_errorCard->hide();
    layout->addWidget(m_errorCard);

    auto *emptyCard = new Card(this);
    m_empty = makeLabel(tr("当前企业还没有分配业务入口，请联系管理员添加。"), QStringLiteral("muted"), emptyCard);
    m_empty->setObjectName(QStringLiteral("business-empty"));
    emptyCard->body()->addWidget(m_empty);
    emptyCard->hide();
    layout->addWidget(emptyCard);

    m_tiles = new QVBoxLayout;
    m_tiles->setSpacing(10);
    layout->addLayout(m_tiles);

    connect(m_refresh, &QPushButton::clicked, this, &BusinessResourceList::reload);
    connect(retry, &QPushButton::clicked, this, &BusinessResourceList::reload);
    connect(&services.tunnelService(), &TunnelService::changed, this, &BusinessResourceList::renderHint);
    renderHint();
    render();
}

QList<BusinessResourceTile *> BusinessResourceList::tiles() const
{
    QList<BusinessResourceTile *> list;
    // Walks the layout, so the order is the one on screen; render() relies on that when it pairs
    // tiles with resources.
    for (int i = 0; i < m_tiles->count(); ++i) {
        if (auto *tile = qobject_cast<BusinessResourceTile *>(m_tiles->itemAt(i)->widget()))
            list << tile;
    }
    return list;
}

QString BusinessResourceList::hintText() const
{
    return m_hint->text();
}

void BusinessResourceList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a list that was never loaded loads by itself. The state does not return to idle, so
    // coming back to the page keeps what it had, an error included, until a load is asked for.
    if (m_state == QLatin1String("idle"))
        reload();
}

void BusinessResourceList::reload()
{
    // A press during a load is dropped, not queued, so two replies cannot arrive out of order and
    // overwrite each other.
    if (m_loading)
        return;
    m_loading = true;
    m_state = QStringLiteral("loading");
    render();
    Session &state = m_services.session();
    auto fetching = attempt(fetchBusinessCatalog(state.api().scopedTo(this), state.membershipId().value_or(QString())));
    // With this as the context, the reply is not delivered to a list that has been destroyed
    // meanwhile.
    QCoro::connect(std::move(fetching), this, [this](const Outcome<BusinessCatalog> &outcome) { received(outcome); });
}

void BusinessResourceList::reloadChecks()
{
    // Checks need a loaded catalog to be attached to, so idle and error are refused. The state is
    // left alone, unlike in reload(), so no spinner appears and the tiles stay untouched until the
    // reply.
    if (m_loading || (m_state != QLatin1String("list") && m_state != QLatin1String("empty")))
        return;
    m_loading = true;
    Session &state = m_services.session();
    auto fetching =
        attempt(refreshBusinessChecks(state.api().scopedTo(this), state.membershipId().value_or(QString()), m_catalog));
    QCoro::connect(std::move(fetching), this, [this](const Outcome<BusinessCatalog> &outcome) { received(outcome); });
}

void BusinessResourceList::received(const Outcome<BusinessCatalog> &outcome)
{
    // Cleared before loaded() is emitted, so that a slot on it can start the next load.
    m_loading = false;
    if (outcome) {
        m_catalog = outcome.value();
        m_error.clear();
        m_state = m_catalog.resources.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    } else {
        // A failed reading of the checks ends here as well: the catalog is dropped, and render()
        // replaces the tiles with the error card.
        m_catalog = {};
        m_error = outcome.errorText();
        m_state = QStringLiteral("error");
    }
    render();
    Q_EMIT loaded();
}

void BusinessResourceList::renderHint()
{
    const bool connected = m_services.tunnelService().status() == TunnelStatus::connected;
    m_hint->setText(connected ? tr("当前设备已连接公司网络；业务是否可用以实际打开为准。")
                              : tr("先连接公司网络，再打开业务。"));
}

void BusinessResourceList::clearTiles()
{
    // takeAt() gives up the layout item only; the widget still belongs to its parent and needs its
    // own removal.
    while (QLayoutItem *item = m_tiles->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree at once; deleted later, since one of its buttons may be the caller.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

void BusinessResourceList::render()
{
    const bool loading = m_state == QLatin1String("loading");
    m_spinner->setVisible(loading);
    m_errorCard->setVisible(m_state == QLatin1String("error"));
    m_errorText->setText(velmoraTr(m_error));
    m_errorText->setVisible(!m_error.isEmpty());
    // The label's parent is the card around it, so the whole card is shown or hidden.
    m_empty->parentWidget()->setVisible(m_state == QLatin1String("empty"));

    // While the list is read again the tiles stay, so the page does not jump and focus stays put.
    if (loading)
        return;
    const QList<BusinessResourceTile *> shown = tiles();
    // The four-iterator std::equal also compares lengths, and pairs by position: two tiles against
    // three resources, or the same two in swapped order, count as different and are built anew.
    const bool sameResources =
        m_state == QLatin1String("list") &&
        std::equal(
            shown.cbegin(), shown.cend(), m_catalog.resources.cbegin(), m_catalog.resources.cend(),
            [](const BusinessResourceTile *t, const BusinessResource &r) { return sameResource(t->resource(), r); });
    if (sameResources) {
        // Only the checks changed: keep the tiles (and the focus on one of their buttons).
        for (BusinessResourceTile *tile : shown)
            tile->setCheckText(businessCheckText(m_catalog, tile->resource().id));
        return;
    }
    clearTiles();
    // In the error and empty states the old tiles are gone by now and none replace them.
    if (m_state != QLatin1String("list"))
        return;
    for (const BusinessResource &resource : std::as_const(m_catalog.resources)) {
        auto *tile = new BusinessResourceTile(resource, businessCheckText(m_catalog, resource.id), this);
        connect(tile, &BusinessResourceTile::openRequested, this, &BusinessResourceList::open);
        connect(tile, &BusinessResourceTile::diagnoseRequested, this, &BusinessResourceList::diagnose);
        connect(tile, &BusinessResourceTile::copyRequested, this, &BusinessResourceList::copy);
        m_tiles->addWidget(tile);
    }
}

void BusinessResourceList::open(const BusinessResource &resource)
{
    const ResourceLaunchResult result = launchBusinessResource(resource, m_services.urlOpener());
    if (!result.opened())
        showNotice(this, result.message);
}

void BusinessResourceList::diagnose(const BusinessResource &resource)
{
    DiagnosticsScreen *screen = DiagnosticsScreen::open(this, m_services, resource);
    if (screen)
        connect(screen, &DiagnosticsScreen::checkRecorded, this, &BusinessResourceList::reloadChecks);
}

void BusinessResourceList::copy(const BusinessResource &resource)
{
    QGuiApplication::clipboard()->setText(businessResourceAddress(resource));
    showNotice(this, tr("访问地址已复制"));
}

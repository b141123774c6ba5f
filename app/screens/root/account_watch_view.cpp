/*
 * Hosts a home widget and links it to the account watch: notices from the watch are shown over
 * this view, and the application becoming active is passed to the watch.
 */
#include "app/screens/root/account_watch_view.h"

#include "app/base/velmora_translator.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/notice.h"
#include "app/services/app_services.h"
#include "app/session/account_watch.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

AccountWatchView::AccountWatchView(AppServices &services, QWidget *home, QWidget *parent)
    : QWidget(parent), m_home(home), m_watch(services.accountWatch())
{
    setObjectName(QStringLiteral("accountWatchView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    home->setParent(this);
    layout->addWidget(home);
    connect(&m_watch, &AccountWatch::noticeRequested, this,
            [this](const QString &text) { showNotice(this, velmoraTr(text)); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
        // Activation is reported for the whole application, so a view that is not showing ignores
        // it.
        if (st == Qt::ApplicationActive && isVisible())
            m_watch.onForeground();
    });
}

AccountWatchView::~AccountWatchView() = default;

void AccountWatchView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_bannerShown)
        return;
    // Set before the timer fires, so later show events cannot queue the banner a second time.
    m_bannerShown = true;
    // After the home's first frame.
    QTimer::singleShot(0, this, [this] { m_watch.showPendingBanner(); });
}

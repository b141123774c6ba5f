/*
 * Requests a console link from the session, hands it to the URL opener and shows one notice for
 * both a failed link and a failed opening.
 */
#include "app/screens/console/cloud_console.h"

#include "app/api/api_outcome.h"
#include "app/base/url_opener.h"
#include "app/base/velmora_translator.h"
#include "app/screens/widgets/notice.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUrl>
#include <QWidget>

void openCloudConsole(QWidget *screen, AppServices &services, const QString &query, QAbstractButton *button)
{
    // Tracked weakly, since the button may be destroyed before the link arrives. Its disabled
    // state doubles as the guard against a second request.
    const QPointer<QAbstractButton> busy(button);
    if (busy) {
        if (!busy->isEnabled())
            return;
        busy->setEnabled(false);
    }
    auto linking = attempt(services.session().consoleLink(query));
    QCoro::connect(std::move(linking), screen, [screen, &services, busy](const Outcome<QUrl> &link) {
        if (busy)
            busy->setEnabled(true);
        bool opened = false;
        if (link) {
            // An exception from the opener counts as not opened, so the person still gets the
            // notice.
            try {
                opened = services.urlOpener().open(link.value());
            } catch (...) {
                opened = false;
            }
        }
        if (!opened)
            showNotice(screen, Velmora::tr("无法打开管理后台，请使用浏览器访问"));
    });
}

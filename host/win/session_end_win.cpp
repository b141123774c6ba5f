#include "host/session_end.h"
#include "host/win/tunnel_service_stop_win.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <windows.h>

namespace {

// Sees WM_ENDSESSION before Qt does. Windows may end the process as soon as the message has been
// handled, so the tunnel's service is stopped right here, not through the event loop.
class SessionEndFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    SessionEndFilter(QObject *parent, std::function<void()> onEnd) : QObject(parent), m_onEnd(std::move(onEnd))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SessionEndFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam != 0 && !m_ended) {
            m_ended = true;
            stopTunnelServiceNow();
            m_onEnd();
        }
        return false;
    }

private:
    std::function<void()> m_onEnd;
    bool m_ended = false;
};

} // namespace

void watchSessionEnd(QObject *context, std::function<void()> onEnd)
{
    new SessionEndFilter(context, std::move(onEnd));
}

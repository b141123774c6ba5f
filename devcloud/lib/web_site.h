#pragma once

#include <QByteArray>
#include <QString>

class CloudRouter;
struct CloudContext;

// The product web site on the same origin: the version manifest and the download it points at,
// the user licence agreement, the privacy policy and the web console page.
class WebSite {
public:
    explicit WebSite(CloudContext &ctx) : m_ctx(ctx) {}
    void registerRoutes(CloudRouter &router);

    // The file served for a version ("1.3.51+70" -> velmora-1.3.51-70.exe) and its bytes.
    static QString packageName(const QString &version);
    static QByteArray packageBytes(const QString &version);

private:
    CloudContext &m_ctx;
};

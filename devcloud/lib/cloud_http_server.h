#pragma once

#include <QAbstractHttpServer>

class CloudService;

// Feeds Qt HttpServer requests to the service and writes its answers back.
class CloudHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit CloudHttpServer(CloudService &service, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    CloudService &m_service;
};

// Feeds arbitrary requests to the local cloud's router. Input: the first line is
// "METHOD /path?query" (a "!" at its start sends an administrator's token, "~" an employee's),
// the rest is the body.
#include "devcloud/lib/cloud_service.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

struct World {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CloudService> service;
    QString adminToken;
    QString employeeToken;
};

// Set once by LLVMFuzzerInitialize and shared by every run, so whatever one input changes in the
// service is still there for the next.
World *world = nullptr;

// Posts the body through the router itself and takes "token" from the JSON reply. A refused
// sign-in raises nothing: a reply without that field gives an empty string. Needs world->service
// to be open already.
QString signIn(const QString &path, const QByteArray &body)
{
    CloudRequest req;
    req.method = QStringLiteral("POST");
    req.path = path;
    req.body = body;
    req.headers.insert("x-device-id", "fuzz-device");
    return QJsonDocument::fromJson(world->service->handle(req).body).object().value(QStringLiteral("token")).toString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    world = new World;
    world->app = std::make_unique<QCoreApplication>(*argc, *argv);
    world->dir = std::make_unique<QTemporaryDir>();
    CloudOptions options;
    options.dataDir = world->dir->path();
    options.devControls = true;
    // The two sign-in bodies below repeat this password, so they must change together with it.
    options.demoPassword = QStringLiteral("fuzz-password");
    options.prepSeconds = 0;
    world->service = std::make_unique<CloudService>(options);
    world->service->open();
    world->service->setPublicOrigin(QStringLiteral("https://127.0.0.1:8443"));
    // Both accounts trust "fuzz-device" before the sign-ins, which send the same id in their
    // x-device-id header; the fuzzed requests send it too.
    for (const char *account : {"admin@velmora.demo", "demo-employee"}) {
        CloudRequest trust;
        trust.method = QStringLiteral("POST");
        trust.path = QStringLiteral("/_dev/trust-device");
        trust.body = QByteArray(R"({"account": ")") + account + R"(", "device_id": "fuzz-device"})";
        world->service->handle(trust);
    }
    world->adminToken = signIn(QStringLiteral("/api/v1/console/login"),
                               R"({"email": "admin@velmora.demo", "password": "fuzz-password"})");
    world->employeeToken =
        signIn(QStringLiteral("/api/v1/auth/login"), R"({"username": "demo-employee", "password": "fuzz-password"})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // Without a newline the whole input is the request line and the body stays empty.
    const qsizetype nl = input.indexOf('\n');
    QByteArray line = nl < 0 ? input : input.left(nl);
    CloudRequest req;
    req.body = nl < 0 ? QByteArray() : input.mid(nl + 1);
    req.headers.insert("x-device-id", "fuzz-device");
    if (line.startsWith('!') || line.startsWith('~')) {
        const QString &token = line.startsWith('!') ? world->adminToken : world->employeeToken;
        req.headers.insert("authorization", "Bearer " + token.toLatin1());
        line = line.mid(1);
    }
    const qsizetype space = line.indexOf(' ');
    // "!post /a?b=1" has lost its mark by now and becomes POST, path /a, query b=1. A line without
    // a space is taken as the address of a GET.
    req.method = QString::fromLatin1(space < 0 ? QByteArray("GET") : line.left(space)).toUpper();
    const QUrl url(QString::fromUtf8(space < 0 ? line : line.mid(space + 1)));
    // Percent escapes are resolved here, so the router is given the decoded path, with the query
    // apart from it.
    req.path = url.path(QUrl::FullyDecoded);
    req.query = QUrlQuery(url);
    const CloudResponse res = world->service->handle(req);
    // Whatever came in, the answer is a status and, unless it is a page or a file, JSON.
    if (res.status < 200 || res.status > 599)
        __builtin_trap();
    // isObject() is false for text that does not parse and for a top-level array, so both trap.
    if (res.contentType.startsWith("application/json") && !QJsonDocument::fromJson(res.body).isObject())
        __builtin_trap();
    return 0;
}

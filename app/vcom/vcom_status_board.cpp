/*
 * Publishes the status of the service's mappings as small JSON files and turns marker files back
 * into restarts. Service changes and the heartbeat both lead to _publish(), while a second timer
 * runs _poll(). The static read() and requestRestart() are the other end and need no board object.
 * A file's age is the sign of life between the two ends, so the heartbeat must stay shorter than
 * kStaleMs.
 */
#include "app/vcom/vcom_status_board.h"

#include "app/base/detach.h"
#include "app/vcom/byte_count.h"
#include "app/vcom/vcom_log.h"
#include "app/vcom/vcom_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

namespace {

constexpr int kHeartbeatMs = 2000;
// Three heartbeats of 2000 ms, so two late or failed writes in a row do not make a live host look
// gone.
constexpr qint64 kStaleMs = 6000;

} // namespace

VcomStatusBoard::VcomStatusBoard(VcomService &service, QString dataDir, QObject *parent)
    : QObject(parent), _service(service), _dataDir(std::move(dataDir)), _heartbeat(new QTimer(this)),
      _poller(new QTimer(this))
{
    QDir().mkpath(_dir(_dataDir));
    QFile::setPermissions(_dir(_dataDir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    connect(&_service, &VcomService::changed, this, &VcomStatusBoard::_publish);
    connect(_heartbeat, &QTimer::timeout, this, &VcomStatusBoard::_publish);
    connect(_poller, &QTimer::timeout, this, &VcomStatusBoard::_poll);
    _heartbeat->start(kHeartbeatMs);
    _poller->start(1000);
    _publish();
}

VcomStatusBoard::~VcomStatusBoard()
{
    // Removes what this object wrote, so readers see the host as gone at once and not only after
    // kStaleMs.
    for (const QString &com : std::as_const(_written))
        QFile::remove(QDir(_dir(_dataDir)).filePath(com + QStringLiteral(".json")));
}

QString VcomStatusBoard::_dir(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("vcom-status"));
}

QString VcomStatusBoard::byteCount(qint64 n)
{
    return vcomByteCount(n);
}

void VcomStatusBoard::_publish()
{
    const QDir dir(_dir(_dataDir));
    QStringList now;
    const QList<VcomMapping> mappings = _service.mappings();
    for (const VcomMapping &m : mappings) {
        // A mapping skipped here stays out of now, so a file written for it earlier is removed
        // below.
        const auto status = _service.statusOf(m.com);
        if (!status || !VcomMapping::isComName(m.com))
            continue;
        QJsonObject json{{QStringLiteral("state"), status->state},
                         {QStringLiteral("detail"), status->detail},
                         {QStringLiteral("rx"), status->rx},
                         {QStringLiteral("tx"), status->tx},
                         {QStringLiteral("since"), _service.statusSince(m.com).toString(Qt::ISODateWithMs)}};
        // QSaveFile writes a temporary file and renames it on commit(), so a reader gets the old
        // or the new status but no half-written one.
        QSaveFile file(dir.filePath(m.com + QStringLiteral(".json")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
            file.commit();
        }
        // Listed even when the write failed: an older file then stays and ages out in read().
        now << m.com;
    }
    for (const QString &gone : std::as_const(_written)) {
        if (!now.contains(gone))
            QFile::remove(dir.filePath(gone + QStringLiteral(".json")));
    }
    _written = now;
}

void VcomStatusBoard::_poll()
{
    const QDir dir(_dir(_dataDir));
    const QStringList requests = dir.entryList({QStringLiteral("*.restart")}, QDir::Files);
    for (const QString &name : requests) {
        // Removed before the restart, so one request gives one restart, and a request made
        // meanwhile creates a new file for the next round.
        QFile::remove(dir.filePath(name));
        // ".restart" has 8 characters: "COM7.restart" becomes "COM7".
        const QString com = name.chopped(8);
        if (!VcomMapping::isComName(com))
            continue;
        qCDebug(lcVcom) << "restart asked for" << com;
        detach(_service.restart(com), "serial bridge restart");
    }
    detach(_service.reloadStored(), "serial mappings reload");
}

std::optional<VcomStatusBoard::Entry> VcomStatusBoard::read(const QString &dataDir, const QString &com)
{
    if (!VcomMapping::isComName(com))
        return std::nullopt;
    const QString path = QDir(_dir(dataDir)).filePath(com + QStringLiteral(".json"));
    const QFileInfo info(path);
    if (!info.exists() || info.lastModified().msecsTo(QDateTime::currentDateTime()) > kStaleMs)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    if (json.isEmpty())
        return std::nullopt;
    Entry entry;
    entry.status = {json.value(QStringLiteral("state")).toString(), json.value(QStringLiteral("detail")).toString(),
                    json.value(QStringLiteral("rx")).toInteger(), json.value(QStringLiteral("tx")).toInteger()};
    entry.since = QDateTime::fromString(json.value(QStringLiteral("since")).toString(), Qt::ISODateWithMs);
    return entry;
}

bool VcomStatusBoard::requestRestart(const QString &dataDir, const QString &com)
{
    if (!read(dataDir, com))
        return false;
    // The name carries the whole request and the file stays empty; two requests before the next
    // poll are one file and so one restart.
    QFile request(QDir(_dir(dataDir)).filePath(com + QStringLiteral(".restart")));
    return request.open(QIODevice::WriteOnly);
}

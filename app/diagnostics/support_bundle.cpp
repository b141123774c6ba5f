#include "app/diagnostics/support_bundle.h"

#include "app/api/api.h"
#include "app/base/client_log.h"
#include "app/base/clock.h"
#include "app/base/data_dir_guard.h"
#include "app/base/secret_redaction.h"
#include "app/base/velmora_translator.h"
#include "app/base/zip_writer.h"
#include "app/diagnostics/diagnostics_journal.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_probe.h"
#include "app/tunnel/tunnel_service.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(redactSecrets(*v)) : QJsonValue(QJsonValue::Null);
}

// A text of ours (a Chinese source text) as the person sees it, and in English for support.
void insertShown(QJsonObject &object, const QString &name, const std::optional<QString> &source)
{
    const VelmoraLocalizations english{QLocale(QLocale::English)};
    object.insert(name, source ? orNull(velmoraTr(*source)) : QJsonValue(QJsonValue::Null));
    object.insert(name + u"English"_s, source ? orNull(english.text(*source)) : QJsonValue(QJsonValue::Null));
}

} // namespace

namespace support_bundle {

QJsonValue redacted(const QJsonValue &value)
{
    if (value.isString())
        return redactSecrets(value.toString());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(redacted(v));
        return out;
    }
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), redacted(it.value()));
        return out;
    }
    return value;
}

QCoro::Task<QJsonObject> collectSummary(Session &state, TunnelService &tunnel, TunnelProbe &probe, Clock &clock,
                                        QString version)
{
    const QDateTime now = clock.now();
    const bool signedIn = state.isLoggedIn();
    QJsonObject session{{u"signedIn"_s, signedIn}, {u"userType"_s, userTypeName(state.userType())}};
    if (signedIn) {
        session.insert(u"role"_s, state.role());
        // The home identity of an administrator keeps no organization id, only its name.
        session.insert(u"orgId"_s, state.orgId() ? QJsonValue(*state.orgId()) : QJsonValue(QJsonValue::Null));
        // A name people choose: the organization of a sign-up account can be named after its phone.
        session.insert(u"orgName"_s, orNull(state.orgName()));
        session.insert(u"membershipId"_s,
                       state.membershipId() ? QJsonValue(*state.membershipId()) : QJsonValue(QJsonValue::Null));
        // The cloud the session belongs to. Nothing derived from the account goes in (the context
        // key is its Base64, and the account can be a phone number), not even a hash of it: phone
        // numbers are few enough to try them all.
        session.insert(u"cloud"_s, redactSecrets(state.api().baseUrl()));
    }
    insertShown(session, u"accessRevokedNotice"_s, state.notices().accessRevoked());

    auto reading = probe.lastHandshake();
    const std::optional<QDateTime> handshake = co_await std::move(reading);
    const std::optional<QDateTime> connectedAt = tunnel.connectedAt();
    QJsonObject tunnelFacts{
        {u"status"_s, tunnelStatusName(tunnel.status())},
        {u"connectedAt"_s,
         connectedAt ? QJsonValue(connectedAt->toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)},
        {u"handshakeAgeS"_s, handshake ? QJsonValue(qint64(handshake->secsTo(now))) : QJsonValue(QJsonValue::Null)},
        {u"staleAfterS"_s, qint64(TunnelService::kStaleAfter.count())},
        {u"stale"_s, tunnel.handshakeStale()},
        {u"stopUnconfirmed"_s, tunnel.stopUnconfirmed()},
    };
    insertShown(tunnelFacts, u"lastError"_s, tunnel.lastError());
    const QJsonObject client{
        {u"version"_s, version},
        {u"platform"_s, QSysInfo::prettyProductName()},
        {u"kernel"_s, QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion()},
        {u"architecture"_s, QSysInfo::currentCpuArchitecture()},
        {u"qt"_s, QString::fromLatin1(qVersion())},
    };
    co_return QJsonObject{
        {u"format"_s, u"velmora-support-bundle"_s},
        {u"version"_s, 1},
        {u"madeAt"_s, now.toUTC().toString(Qt::ISODate)},
        {u"client"_s, client},
        {u"session"_s, session},
        {u"tunnel"_s, tunnelFacts},
    };
}

QByteArray archive(const QJsonObject &summary, const QList<QJsonObject> &diagnostics, const QString &log,
                   const QDateTime &madeAt)
{
    QJsonArray results;
    for (const QJsonObject &entry : diagnostics)
        results.append(redacted(entry));
    ZipWriter zip;
    zip.add(u"velmora-support/summary.json"_s, QJsonDocument(summary).toJson(QJsonDocument::Indented), madeAt);
    zip.add(u"velmora-support/diagnostics.json"_s,
            QJsonDocument(QJsonObject{{u"results"_s, results}}).toJson(QJsonDocument::Indented), madeAt);
    zip.add(u"velmora-support/client.log"_s, redactSecrets(log).toUtf8(), madeAt);
    return zip.finish();
}

QByteArray archiveFor(const QString &dataDir, const QJsonObject &summary, const QDateTime &madeAt)
{
    return archive(summary, DiagnosticsJournal(dataDir).recent(), client_log::recent(dataDir, kLogBytes), madeAt);
}

WriteResult write(const QString &path, const QByteArray &bytes, bool overwrite, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return WriteResult::failed;
    };
    if (path.trimmed().isEmpty())
        return failed(Velmora::tr("请指定要写入的文件"));
    if (!overwrite && data_dir_guard::entryExists(path))
        return WriteResult::exists;
    const QFileInfo info(path);
    if (info.isDir())
        return failed(Velmora::tr("这是一个文件夹，请指定文件名"));
    if (!info.absoluteDir().exists())
        return failed(Velmora::tr("文件夹不存在：%1").arg(info.absolutePath()));

    // Made beside the target and renamed into place, so that the file appears whole or not at all.
    // Without overwrite the rename refuses an existing name (renameat2 RENAME_NOREPLACE, or link and
    // unlink; MoveFileEx without replacing on Windows), so a file that appeared meanwhile stays. With
    // it, the rename replaces the entry itself: a link there is replaced, never written through.
    QTemporaryFile temp(info.absoluteDir().filePath(u".velmora-support-XXXXXX"_s));
    if (!temp.open())
        return failed(temp.errorString());
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return failed(temp.errorString());
    temp.close();
    if (overwrite) {
        std::error_code code;
        std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), code);
        if (code)
            return failed(QString::fromLocal8Bit(code.message().c_str()));
    } else if (!temp.rename(path)) {
        if (data_dir_guard::entryExists(path))
            return WriteResult::exists;
        return failed(temp.errorString());
    }
    temp.setAutoRemove(false);
    return WriteResult::written;
}

} // namespace support_bundle

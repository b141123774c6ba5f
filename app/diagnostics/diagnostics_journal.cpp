/*
 * Keeps a short history of diagnostics results in one JSON file. Both record functions wrap their
 * result with a kind and a UTC time, and record() rewrites the whole file with the new entry in
 * front. recent() serves readers and is also the read half of record(). Writers hold a lock file
 * beside the results, while a plain reader takes no lock and relies on the file being replaced
 * whole. A StoreError on either path ends as a log warning.
 */
#include "app/diagnostics/diagnostics_journal.h"

#include "app/base/data_dir_guard.h"
#include "app/base/secure_store.h"
#include "app/diagnostics/probes.h"
#include "app/diagnostics/reach_ladder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcJournal, "velmora.diagnostics")

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// Bytes that are not valid JSON give a null document, whose object and array are empty, so the
// result is an empty list. Array elements that are not objects are dropped.
QList<QJsonObject> entriesOf(const QByteArray &bytes)
{
    QList<QJsonObject> entries;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    for (const QJsonValue &v : doc.object().value(u"results"_s).toArray()) {
        if (v.isObject())
            entries.append(v.toObject());
    }
    return entries;
}

} // namespace

DiagnosticsJournal::DiagnosticsJournal(QString dataDir) : m_dataDir(std::move(dataDir)) {}

QString DiagnosticsJournal::filePath() const
{
    return QDir(m_dataDir).filePath(QString::fromLatin1(kFileName));
}

void DiagnosticsJournal::recordLadder(const LadderReport &report)
{
    record(QJsonObject{{u"kind"_s, u"ladder"_s},
                       {u"at"_s, report.startedAt.toUTC().toString(Qt::ISODate)},
                       {u"report"_s, report.toJson()}});
}

void DiagnosticsJournal::recordProbe(const ProbeResult &result, const QString &target, const QDateTime &at)
{
    // An optional figure without a value is written as JSON null, so the keys are the same for
    // each kind of probe.
    record(QJsonObject{
        {u"kind"_s, u"probe"_s},
        {u"at"_s, at.toUTC().toString(Qt::ISODate)},
        {u"target"_s, target},
        {u"probe"_s, QJsonObject{{u"kind"_s, probeKindName(result.kind)},
                                 {u"status"_s, probeStatusName(result.status)},
                                 {u"statusCode"_s, result.statusCode ? QJsonValue(*result.statusCode) : QJsonValue()},
                                 {u"sent"_s, result.sent ? QJsonValue(*result.sent) : QJsonValue()},
                                 {u"received"_s, result.received ? QJsonValue(*result.received) : QJsonValue()},
                                 {u"elapsedMs"_s, qint64(result.elapsed.count())},
                                 {u"message"_s, result.message}}},
    });
}

QList<QJsonObject> DiagnosticsJournal::recent() const
{
    try {
        // A directory that does not exist yet is no error here: nothing has been recorded.
        if (data_dir_guard::entryExists(m_dataDir))
            data_dir_guard::requirePrivateDirectory(m_dataDir);
        const data_dir_guard::FileRead file = data_dir_guard::readWithoutFollowing(filePath(), kMaxFileSize);
        if (file.kind != data_dir_guard::FileRead::Kind::bytes)
            return {};
        return entriesOf(file.bytes);
    } catch (const StoreError &e) {
        qCWarning(lcJournal) << "diagnostics results unreadable:" << e.what();
        return {};
    }
}

void DiagnosticsJournal::record(QJsonObject entry)
{
    try {
        QDir dir(m_dataDir);
        if (!dir.exists()) {
            if (!dir.mkpath(u"."_s))
                throw StoreError("the data directory cannot be made");
            // A new directory is narrowed to its owner before the privacy check below looks at it.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        data_dir_guard::requirePrivateDirectory(dir.path());
        // Two programs recording at once must not drop each other's result.
        QLockFile lock(filePath() + u".lock"_s);
        // A lock left by a crashed program counts as stale after five seconds, about as long as
        // tryLock() waits.
        lock.setStaleLockTime(5000);
        if (!lock.tryLock(5000))
            throw StoreError("the diagnostics results are locked by another program");

        // Read under the lock, so that reading, prepending and writing form one step between
        // programs.
        QList<QJsonObject> entries = recent();
        entries.prepend(std::move(entry));
        QJsonArray kept;
        // With 20 entries stored the list now has 21, and index 20, the oldest, is left out.
        for (qsizetype i = 0; i < entries.size() && i < kKept; ++i)
            kept.append(entries.at(i));
        // QSaveFile writes through a symbolic link to its target, so the link check must come
        // before it.
        data_dir_guard::refuseLink(filePath());
        QSaveFile out(filePath());
        if (!out.open(QIODevice::WriteOnly))
            throw StoreError(out.errorString().toStdString());
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(QJsonDocument(QJsonObject{{u"results"_s, kept}}).toJson(QJsonDocument::Indented));
        // commit() also fails after an earlier write error, which is why write() is not checked by
        // itself.
        if (!out.commit())
            throw StoreError(out.errorString().toStdString());
    } catch (const StoreError &e) {
        qCWarning(lcJournal) << "diagnostics result not kept:" << e.what();
    }
}

#pragma once

#include "app/api/probe_result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

struct LadderReport;

// The latest diagnostics this computer ran (ladder runs and single probes), kept in the data
// directory so that a support bundle made later, by either program, can tell what they found.
// The file holds only results: no session value, token or configuration.
class DiagnosticsJournal {
public:
    static constexpr int kKept = 20;
    static constexpr const char *kFileName = "diagnostics-recent.json";

    explicit DiagnosticsJournal(QString dataDir);

    // Adds a result as the newest, keeping the kKept newest. Failures are logged, never thrown:
    // a diagnosis is not lost for its record.
    void recordLadder(const LadderReport &report);
    void recordProbe(const ProbeResult &result, const QString &target, const QDateTime &at);
    // Newest first; an unreadable file gives none.
    QList<QJsonObject> recent() const;

    QString filePath() const;

private:
    void record(QJsonObject entry);

    QString m_dataDir;
};

#pragma once

#include "app/tunnel/connectivity_watcher.h"

// A connectivity watcher the test moves between networks with setKind().
class FakeConnectivityWatcher final : public ConnectivityWatcher {
public:
    explicit FakeConnectivityWatcher(QString initial = QStringLiteral("wifi")) : kind(std::move(initial)) {}

    void start() override { ++starts; }
    QString currentKind() const override { return kind; }

    // Moves to kind and reports it, even when it is the same kind again.
    void setKind(const QString &next)
    {
        kind = next;
        Q_EMIT kindChanged(next);
    }

    QString kind;
    int starts = 0;
};

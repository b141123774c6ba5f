#pragma once

#include "app/vcom/com0com.h"

#include <QDir>

// Port pairs kept in memory: the setup tool "runs" by changing the lists, or fails with toolExit.
class FakePortPairs final : public Com0com {
public:
    explicit FakePortPairs(Clock &clock) : Com0com(environment(clock)) {}

    std::optional<QString> locatePairctl() override
    {
        return toolPresent ? std::optional<QString>(QStringLiteral("/opt/velmora/pairctl")) : std::nullopt;
    }
    QCoro::Task<bool> driverInstalled() override { co_return installed; }
    QCoro::Task<QSet<QString>> busyComNames() override
    {
        QSet<QString> names = otherBusy;
        for (const auto &p : pairs)
            names.insert(p.com.toUpper());
        co_return names;
    }
    QCoro::Task<QList<Com0comPair>> listPairs() override
    {
        // A copy: g++ 12 moves a member named in co_return.
        QList<Com0comPair> listed = pairs;
        co_return listed;
    }

    QStringList runs; // each tool run's arguments after the output options
    int toolExit = 0;
    bool toolPresent = true;
    bool installed = true;
    QSet<QString> otherBusy;
    QList<Com0comPair> pairs;

protected:
    QCoro::Task<int> _launchTool(QString, QStringList arguments) override
    {
        const QStringList own = arguments.mid(5);
        runs << own.join(QLatin1Char(' '));
        if (toolExit != 0)
            co_return toolExit;
        if (own.value(0) == QLatin1String("install"))
            pairs.append({own.value(1).toInt(), own.value(2).mid(9)});
        if (own.value(0) == QLatin1String("remove"))
            pairs.removeIf([n = own.value(1).toInt()](const Com0comPair &p) { return p.n == n; });
        co_return 0;
    }

private:
    static Environment environment(Clock &clock)
    {
        Environment e;
        e.clock = &clock;
        e.tempDir = QDir::tempPath();
        return e;
    }
};

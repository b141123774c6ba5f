#pragma once

#include "app/vcom/com0com.h"

// The Windows backend: the registry read with `reg query`, changes made by the setup tool
// (pairctl.exe) started elevated through PowerShell.
class RegistryCom0com final : public Com0com {
public:
    using Com0com::Com0com;

    std::optional<QString> locatePairctl() override;
    QCoro::Task<bool> driverInstalled() override;
    QCoro::Task<QSet<QString>> busyComNames() override;
    QCoro::Task<QList<Com0comPair>> listPairs() override;

protected:
    QCoro::Task<int> _launchTool(QString toolPath, QStringList fullArguments) override;

private:
    // reg query with these arguments; none when it could not be run.
    QCoro::Task<std::optional<ProcessResult>> _query(QStringList arguments);
};
